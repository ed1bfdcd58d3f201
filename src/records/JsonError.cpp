// SPDX-License-Identifier: MIT
#include "JsonError.h"

namespace receiver_selector::detail {

// Turns the place and the kind of a failure into words. A path's text is built by recursion up to
// the root, each node then appending its own step, so every parent in the chain must still be
// alive.
std::string JsonPath::text() const
{
    if (parent_ == nullptr)
        return {};
    std::string path = parent_->text();
    // An empty key marks an array element, so a member needs a non-empty one: index 2 under
    // "receivers" gives "receivers[2]".
    if (key_.empty())
        return path + '[' + std::to_string(index_) + ']';
    // The first name takes no dot: "receivers", but "receivers[2].port".
    if (!path.empty())
        path += '.';
    path.append(key_);
    return path;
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
    case ReadProblem::expectedBoolean: return "not true or false";
    case ReadProblem::expectedTrue: return "not true";
    case ReadProblem::notOneUpdate: return "not exactly one of receivers, castFailed and close";
    case ReadProblem::notInteger: return "not written as an integer";
    case ReadProblem::outOfRange: return "outside the 64-bit signed range";
    case ReadProblem::unknownMediaType: return "not a media type (0, 1 or 2)";
    }
    // Reached only by a value that is no enumerator; without a default case, compilers can warn of
    // one left out above.
    return {};
}

std::string_view describe(JsonKind kind)
{
    switch (kind) {
    case JsonKind::none: return "nothing";
    case JsonKind::object: return "an object";
    case JsonKind::array: return "an array";
    case JsonKind::string: return "a string";
    case JsonKind::number: return "a number";
    case JsonKind::trueValue: return "true";
    case JsonKind::falseValue: return "false";
    case JsonKind::null: return "null";
    }
    return {};
}

} // namespace receiver_selector::detail
