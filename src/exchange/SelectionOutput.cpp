// SPDX-License-Identifier: MIT
#include "receiver-selector/exchange/SelectionOutput.h"

#include "receiver-selector/exchange/ProcessContract.h"
#include "receiver-selector/records/JsonDocument.h"

#include <unistd.h>

#include <csignal>
#include <string_view>

namespace selector {

void writeSelection(const ReceiverSelection& selection)
{
    WriteResult<std::string> document = encodeJson(selection);
    if (!document)
        exitWithFailure(Failure::encodeOutput);

    // A host that has closed its end of the pipe must get a failure status, not a silent death
    // by SIGPIPE: with the signal ignored the write reports EPIPE instead.
    std::signal(SIGPIPE, SIG_IGN);
    document->push_back('\n');
    // The line goes out in one write call, never through a stream buffer that would split a long
    // line into several: a host that ends the process right after a write then never holds half a
    // line. Nothing else is ever written to standard output, so nothing is buffered before it.
    // A blocking pipe takes the whole line in that one call, waiting for room if need be; only a
    // host that made its end non-blocking can get it in parts.
    std::string_view rest = *document;
    while (!rest.empty()) {
        const ssize_t count = write(STDOUT_FILENO, rest.data(), rest.size());
        if (count <= 0)
            exitWithFailure(Failure::writeOutput);
        rest.remove_prefix(static_cast<std::size_t>(count));
    }
}

} // namespace selector
