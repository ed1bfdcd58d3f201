#include "SelectionOutput.h"

#include "ProcessContract.h"
#include "records/JsonDocument.h"

#include <csignal>
#include <cstdio>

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
    const bool written = std::fwrite(document->data(), 1, document->size(), stdout) == document->size();
    if (std::fflush(stdout) != 0 || !written)
        exitWithFailure(Failure::writeOutput);
}

} // namespace selector
