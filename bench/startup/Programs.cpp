#include "Programs.h"

#include "Receivers.h"

#include <algorithm>
#include <unistd.h>

namespace selector::bench {
namespace {

std::optional<std::string> findOnPath(const std::string& name, const std::string& searchPath)
{
    std::size_t start = 0;
    while (start <= searchPath.size()) {
        const std::size_t colon = std::min(searchPath.find(':', start), searchPath.size());
        const std::string directory = searchPath.substr(start, colon - start);
        const std::string candidate = (directory.empty() ? "." : directory) + '/' + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = colon + 1;
    }
    return std::nullopt;
}

std::vector<std::string> theDocument(const Rows& rows)
{
    return {rows.document};
}

// What the dialog tools show for a receiver in one line of text.
std::string lineFor(const Receiver& receiver)
{
    return receiver.friendlyName() + "  " + addressOf(receiver);
}

} // namespace

std::vector<Program> programsToMeasure(const std::string& selectorPath, const std::string& bareQtListPath,
                                       const std::string& searchPath)
{
    const auto nameAndAddressColumns = [](const Rows& rows) {
        std::vector<std::string> arguments{"--list", "--column=Name", "--column=Address"};
        for (const Receiver& receiver : rows.receivers) {
            arguments.push_back(receiver.friendlyName());
            arguments.push_back(addressOf(receiver));
        }
        return arguments;
    };
    const auto radioList = [](const Rows& rows) {
        std::vector<std::string> arguments{"--radiolist", "Cast to"};
        for (const Receiver& receiver : rows.receivers) {
            arguments.push_back(receiver.id());
            arguments.push_back(lineFor(receiver));
            arguments.push_back("off");
        }
        return arguments;
    };
    const auto linesOnStandardInput = [](const Rows& rows) {
        std::string lines;
        for (const Receiver& receiver : rows.receivers)
            lines += lineFor(receiver) + '\n';
        return lines;
    };

    return {
        {"receiver-selector", selectorPath, true, theDocument, {}},
        {"bare-qt-list", bareQtListPath, true, theDocument, {}},
        {"zenity", findOnPath("zenity", searchPath), false, nameAndAddressColumns, {}},
        {"yad", findOnPath("yad", searchPath), false, nameAndAddressColumns, {}},
        {"kdialog", findOnPath("kdialog", searchPath), false, radioList, {}},
        {"rofi", findOnPath("rofi", searchPath), false, [](const Rows&) { return std::vector<std::string>{"-dmenu"}; },
         linesOnStandardInput},
    };
}

} // namespace selector::bench
