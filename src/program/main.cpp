// SPDX-License-Identifier: MIT
// receiver-selector: shows the receivers and media types of the input document in a panel and
// writes the user's choice to standard output. See README.md for the host contract.

#include "PanelModule.h"
#include "exchange/InputAcquisition.h"
#include "exchange/ProcessContract.h"
#include "resident/ResidentClient.h"

#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    receiver_selector::guardProcessBoundary();

    // The document is decoded before anything of the desktop is loaded: a refusal then costs about
    // a millisecond and needs no display. It is read from the arguments exactly as the process
    // received them, and Qt never sees them.
    const std::vector<std::string> arguments(argv, argv + argc);
    receiver_selector::InitData initData = receiver_selector::acquireInitData(arguments);
    // Where the user runs the resident panel, it shows this document, and this process only waits
    // for it to end; otherwise, or where it turns the document away, the panel is shown here.
    receiver_selector::resident::offerToResidentPanel(arguments[1], receiver_selector::panelModuleIdentity());
    return receiver_selector::runPanelModule(std::move(initData));
}
