// SPDX-License-Identifier: MIT
// Writes the selection line that the selector writes when the cast button of one row is pressed
// while the pop-up still shows the document's default media type, through the very code the panel
// calls: the document read from the first argument as the selector reads it, and the line written
// to standard output as the selector writes it.
//
//     selection-line DOCUMENT ROW
//
// A document the selector refuses ends it as the selector ends, with its message and status.
#include "exchange/InputAcquisition.h"
#include "exchange/SelectionOutput.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fputs("usage: selection-line DOCUMENT ROW\n", stderr);
        return 2;
    }
    const std::vector<std::string> arguments(argv, argv + 2);
    const receiver_selector::InitData initData = receiver_selector::acquireInitData(arguments);
    char* end = nullptr;
    const unsigned long row = std::strtoul(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0' || row >= initData.receivers.size()) {
        std::fprintf(stderr, "selection-line: the document has no row %s\n", argv[2]);
        return 2;
    }
    receiver_selector::writeSelection(receiver_selector::ReceiverSelection{.receiver = initData.receivers[row],
                                                                           .mediaType = initData.defaultMediaType});
    return 0;
}
