#include "JsonError.h"

namespace selector {

std::string memberPath(std::string_view parent, std::string_view key)
{
    std::string path(parent);
    if (!path.empty())
        path += '.';
    path += key;
    return path;
}

std::string elementPath(std::string_view parent, std::size_t index)
{
    return std::string(parent) + '[' + std::to_string(index) + ']';
}

std::string_view describe(ReadProblem problem)
{
    switch (problem) {
    case ReadProblem::notJson: return "not a JSON document";
    case ReadProblem::missing: return "missing";
    case ReadProblem::null: return "null";
    case ReadProblem::expectedObject: return "not an object";
    case ReadProblem::expectedArray: return "not an array";
    case ReadProblem::expectedString: return "not a string";
    case ReadProblem::expectedNumber: return "not a number";
    case ReadProblem::notWhole: return "not a whole number";
    case ReadProblem::outOfRange: return "outside the 64-bit signed range";
    case ReadProblem::unknownMediaType: return "not a media type (0, 1 or 2)";
    }
    return {};
}

} // namespace selector
