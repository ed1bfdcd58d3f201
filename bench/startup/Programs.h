// The programs whose start-up is measured, and how each is handed the same rows.
#pragma once

#include "records/Receiver.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace selector::bench {

// One size of the list: the receivers, and the input document that carries them.
struct Rows {
    std::vector<Receiver> receivers;
    std::string document;
};

struct Program {
    std::string name;
    // nullopt: not installed.
    std::optional<std::string> path;
    // The programs of this tree, whose failure fails the benchmark; the others are only reported.
    bool builtHere;
    // The arguments after the program's path that make it list these rows.
    std::function<std::vector<std::string>(const Rows&)> arguments;
    // What the program reads on its standard input; without it, the program reads /dev/null.
    std::function<std::string(const Rows&)> standardInput;
};

// The selector and the bare Qt program first, then the generic dialog tools, each looked up on
// `searchPath` (a PATH value).
std::vector<Program> programsToMeasure(const std::string& selectorPath, const std::string& bareQtListPath,
                                       const std::string& searchPath);

} // namespace selector::bench
