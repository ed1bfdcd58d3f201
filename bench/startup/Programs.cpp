// SPDX-License-Identifier: MIT
#include "Programs.h"

#include "Receivers.h"

#include <algorithm>
#include <unistd.h>
#include <utility>

namespace receiver_selector::bench {
namespace {

// Tries the directories in order and returns the first executable match, as a shell would.
std::optional<std::string> findOnPath(const std::string& name, const std::string& searchPath)
{
    std::size_t start = 0;
    // The bound includes the size itself, so that a trailing colon counts as a last, empty entry:
    // for "/a:" the second round starts at 3, tries the current directory, and the next start of 4
    // ends the loop.
    while (start <= searchPath.size()) {
        const std::size_t colon = std::min(searchPath.find(':', start), searchPath.size());
        const std::string directory = searchPath.substr(start, colon - start);
        std::string candidate = (directory.empty() ? "." : directory) + '/' + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = colon + 1;
    }
    return std::nullopt;
}

// The whole document is one argument, which bare-qt-list parses from argv[1].
std::vector<std::string> theDocument(const Rows& rows)
{
    return {rows.document};
}

// What the dialog tools show for a receiver in one line of text.
std::string lineFor(const Receiver& receiver)
{
    return receiver.friendlyName + "  " + addressOf(receiver);
}

} // namespace

// An installed program that is not found stays in the list with no path, so the caller has to
// check `path` before starting it. The names are also the keys that onlyTheNamed matches, so they
// must differ from each other.
std::vector<Program> programsToMeasure(const std::string& selectorPath, const std::string& bareQtListPath,
                                       const std::string& bareQtWindowPath, const std::string& searchPath)
{
    // The tools fill the table cell by cell, so each receiver must add exactly one argument per
    // column, in column order: three receivers make 3 + 6 = 9 arguments.
    const auto nameAndAddressColumns = [](const Rows& rows) {
        std::vector<std::string> arguments{"--list", "--column=Name", "--column=Address"};
        for (const Receiver& receiver : rows.receivers) {
            arguments.push_back(receiver.friendlyName);
            arguments.push_back(addressOf(receiver));
        }
        return arguments;
    };
    // After the text, kdialog reads groups of three: a tag, the label shown and the initial state.
    // With "off" throughout no row is preselected; three receivers make 2 + 9 = 11 arguments.
    const auto radioList = [](const Rows& rows) {
        std::vector<std::string> arguments{"--radiolist", "Cast to"};
        for (const Receiver& receiver : rows.receivers) {
            arguments.push_back(receiver.id);
            arguments.push_back(lineFor(receiver));
            arguments.emplace_back("off");
        }
        return arguments;
    };
    // These menus take one entry per line, so the receivers go through standard input and the
    // arguments hold options only.
    const auto linesOnStandardInput = [](const Rows& rows) {
        std::string lines;
        for (const Receiver& receiver : rows.receivers)
            lines += lineFor(receiver) + '\n';
        return lines;
    };

    // bare-qt-window reads no document, so it gets no arguments and is marked as listing no rows.
    const auto nothing = [](const Rows&) { return std::vector<std::string>(); };
    // The selector sets these two for itself before Qt starts; on bare-qt-window they show what
    // each one saves any Qt program, apart from what the selector does of its own.
    const std::pair<const std::string, std::string> noInputMethod{"QT_IM_MODULE", "none"};
    const std::pair<const std::string, std::string> noGlibLoop{"QT_NO_GLIB", "1"};
    // What each desktop's session sets, by which Qt chooses the desktop's own platform theme.
    const std::map<std::string, std::string> gnome{{"XDG_CURRENT_DESKTOP", "GNOME"}, {"XDG_SESSION_DESKTOP", "gnome"}};
    const std::map<std::string, std::string> kde{
        {"XDG_CURRENT_DESKTOP", "KDE"}, {"KDE_SESSION_VERSION", "5"}, {"KDE_FULL_SESSION", "true"}};

    const auto builtHere = [](std::string name, const std::string& path, bool listsRows,
                              std::function<std::vector<std::string>(const Rows&)> arguments,
                              std::map<std::string, std::string> environment = {},
                              std::optional<std::string> desktop = std::nullopt) {
        return Program{.name = std::move(name),
                       .path = path,
                       .builtHere = true,
                       .listsRows = listsRows,
                       .arguments = std::move(arguments),
                       .standardInput = {},
                       .environment = std::move(environment),
                       .desktop = std::move(desktop),
                       .resident = false};
    };
    const auto installed = [&searchPath](std::string name,
                                         std::function<std::vector<std::string>(const Rows&)> arguments,
                                         std::function<std::string(const Rows&)> standardInput = {}) {
        // The search must come before the name is moved into the Program below, or it would look
        // for a moved-from string.
        std::optional<std::string> path = findOnPath(name, searchPath);
        return Program{.name = std::move(name),
                       .path = std::move(path),
                       .builtHere = false,
                       .listsRows = true,
                       .arguments = std::move(arguments),
                       .standardInput = std::move(standardInput),
                       .environment = {},
                       .desktop = std::nullopt,
                       .resident = false};
    };
    // Differs from the first entry only in its name and in the flag set next; builtHere itself
    // leaves that flag false.
    Program resident = builtHere("receiver-selector, resident", selectorPath, true, theDocument);
    resident.resident = true;

    // The order matters: onlyTheNamed keeps the first entry whatever is asked for, and returns the
    // others in this order.
    return {
        builtHere("receiver-selector", selectorPath, true, theDocument),
        builtHere("receiver-selector, GNOME", selectorPath, true, theDocument, gnome, "GNOME"),
        builtHere("receiver-selector, KDE", selectorPath, true, theDocument, kde, "KDE Plasma"),
        resident,
        builtHere("bare-qt-list", bareQtListPath, true, theDocument),
        builtHere("bare-qt-window", bareQtWindowPath, false, nothing),
        builtHere("bare-qt-window, no input method", bareQtWindowPath, false, nothing, {noInputMethod}),
        builtHere("bare-qt-window, no GLib loop", bareQtWindowPath, false, nothing, {noGlibLoop}),
        builtHere("bare-qt-window, both", bareQtWindowPath, false, nothing, {noInputMethod, noGlibLoop}),
        installed("zenity", nameAndAddressColumns),
        installed("yad", nameAndAddressColumns),
        installed("kdialog", radioList),
        installed(
            "rofi", [](const Rows&) { return std::vector<std::string>{"-dmenu"}; }, linesOnStandardInput),
        // Twenty lines, a list as tall as the panel's with a long list.
        installed(
            "dmenu", [](const Rows&) { return std::vector<std::string>{"-l", "20"}; }, linesOnStandardInput),
    };
}

// Splitting at commas would not do, because some names contain one; instead each round matches a
// known name at the current position. The result is the chosen programs, or the first piece of
// text that matched none.
std::expected<std::vector<Program>, std::string> onlyTheNamed(std::vector<Program> all, std::string_view names)
{
    // Flags instead of a list of matches keep the order of `all`, and a name given twice still
    // counts once.
    std::vector<bool> named(all.size(), false);
    if (!all.empty())
        named.front() = true;
    std::size_t position = 0;
    while (true) {
        const std::string_view rest = names.substr(position);
        // The longest name that the rest begins with and that a comma or the end follows: with
        // "bare-qt-window" and "bare-qt-window, both" both known, that keeps the second whole.
        std::optional<std::size_t> match;
        // For "bare-qt-window, both,zenity" two names fit at position 0, of 14 and 20 characters;
        // the longer wins, and the next round starts at 21 with "zenity".
        for (std::size_t p = 0; p < all.size(); ++p) {
            const std::string& name = all[p].name;
            // Without the test of the next character, a known name would also match the start of a
            // longer, unknown one.
            if (!rest.starts_with(name) || (rest.size() > name.size() && rest[name.size()] != ','))
                continue;
            if (!match || name.size() > all[*match].name.size())
                match = p;
        }
        // The error holds the text up to the next comma: "bare-qt-window, bot" matches its first
        // part and then reports " bot", with the blank. An empty `names` or a trailing comma ends
        // here too, with an empty string.
        if (!match)
            return std::unexpected(std::string(rest.substr(0, rest.find(','))));
        named[*match] = true;
        position += all[*match].name.size();
        if (position == names.size())
            break;
        ++position; // the comma
    }

    std::vector<Program> chosen;
    // `all` is this function's own copy, so its programs can be moved out; each index is visited
    // once.
    for (std::size_t p = 0; p < all.size(); ++p) {
        if (named[p])
            chosen.push_back(std::move(all[p]));
    }
    return chosen;
}

} // namespace receiver_selector::bench
