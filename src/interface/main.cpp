// receiver-selector: shows the receivers and media types of the input document in a panel and
// writes the user's choice to standard output. See README.md for the host contract.

#include "AppDelegate.h"
#include "exchange/InputAcquisition.h"
#include "platform/Application.h"
#include "platform/QuietMessages.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    // The document is decoded before Qt exists: a refusal then costs about a millisecond and needs
    // no display. It is read from the arguments exactly as the process received them.
    const std::vector<std::string> arguments(argv, argv + argc);
    selector::InitData initData = selector::acquireInitData(arguments);

    // Qt is given the program's name alone: it would take arguments such as -reverse or -style as
    // its own options, while this program has no options at all.
    char programName[] = "receiver-selector";
    char* qtArgv[] = {programName, nullptr};
    int qtArgc = 1;

    selector::platform::installQuietMessageHandler();
    QApplication qtApplication(qtArgc, qtArgv);
    selector::AppDelegate delegate(std::move(initData));
    selector::platform::Application application(qtApplication, delegate);
    return application.run();
}
