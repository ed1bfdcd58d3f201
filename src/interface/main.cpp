// receiver-selector: shows the receivers and media types of the input document in a panel and
// writes the user's choice to standard output. See README.md for the host contract.

#include "AppDelegate.h"
#include "platform/Application.h"
#include "platform/QuietMessages.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    // The document is read from the arguments exactly as the process received them. Qt is given
    // the program's name alone: it would take arguments such as -reverse or -style as its own
    // options and remove them, while this program has no options at all.
    std::vector<std::string> arguments(argv, argv + argc);
    char programName[] = "receiver-selector";
    char* qtArgv[] = {programName, nullptr};
    int qtArgc = 1;

    selector::platform::installQuietMessageHandler();
    QApplication qtApplication(qtArgc, qtArgv);
    selector::AppDelegate delegate(std::move(arguments));
    selector::platform::Application application(qtApplication, delegate);
    return application.run();
}
