// SPDX-License-Identifier: MIT
// The programs whose start-up is measured, and how each is handed the same rows.
#pragma once

#include "receiver-selector/records/MediaType.h"
#include "receiver-selector/records/Receiver.h"

#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace receiver_selector::bench {

// One size of the list: the receivers, and the input document that carries them.
struct Rows {
    std::vector<Receiver> receivers;
    std::string document;
    // What the tables print for this list: the number of its receivers, or the name of the example
    // document it was read from.
    std::string label;
    // The media type the document preselects, and so the one a selection made without touching
    // the pop-up carries.
    MediaType mediaType;
};

struct Program {
    std::string name;
    // nullopt: not installed.
    std::optional<std::string> path;
    // The programs of this tree, whose failure fails the benchmark; the others are only reported.
    bool builtHere;
    // False for a program that shows no rows at all: what it costs does not depend on the size of
    // the list, so it is measured at the smallest size only.
    bool listsRows;
    // The arguments after the program's path that make it list these rows.
    std::function<std::vector<std::string>(const Rows&)> arguments;
    // What the program reads on its standard input; without it, the program reads /dev/null.
    std::function<std::string(const Rows&)> standardInput;
    // Variables this program gets on top of the environment common to all, each replacing the
    // common one of its name.
    std::map<std::string, std::string> environment;
    // The desktop whose session `environment` imitates, for the selector started as that desktop
    // starts it; nullopt for every other program.
    std::optional<std::string> desktop;
    // The selector served by the resident panel, whose server the benchmark runs for it alone.
    bool resident = false;
};

// The selector first, then the selector again as each desktop that Qt knows starts it and as the
// resident panel serves it, then the bare Qt programs, then the generic dialog tools and dmenu, each
// looked up on `searchPath` (a PATH value).
std::vector<Program> programsToMeasure(const std::string& selectorPath, const std::string& bareQtListPath,
                                       const std::string& bareQtWindowPath, const std::string& searchPath);

// The programs of `all` that `names` names, in the order of `all`, and always the first of `all`,
// the selector, since every ratio is taken to it. `names` is a comma-separated list of names as
// `Program::name` spells them; since a name may itself hold a comma, each is matched against the
// names there are rather than split blindly. The error is the first part that names no program.
std::expected<std::vector<Program>, std::string> onlyTheNamed(std::vector<Program> all, std::string_view names);

} // namespace receiver_selector::bench
