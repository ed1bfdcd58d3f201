// Why a record could not be read from, or written to, JSON, and where.
#pragma once

#include <string>
#include <string_view>

namespace selector {

// A path names the failing value: "receivers[2].port"; the empty path is the document itself.
std::string memberPath(std::string_view parent, std::string_view key);
std::string elementPath(std::string_view parent, std::size_t index);

enum class ReadProblem {
    notJson,          // the text is not a JSON document at all
    missing,          // a declared key is absent
    null,             // a declared key holds null
    expectedObject,
    expectedArray,
    expectedString,
    expectedNumber,
    notWhole,         // a number with a fractional part, such as 2.5
    outOfRange,       // a whole number outside the 64-bit signed range
    unknownMediaType, // an integer other than 0, 1 and 2
};

std::string_view describe(ReadProblem problem);

struct ReadError {
    std::string path;
    ReadProblem problem;
};

// The only way writing fails: a text that is not well-formed UTF-8 cannot be put into a JSON document.
struct WriteError {
    std::string path;
};

} // namespace selector
