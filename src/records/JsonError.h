// SPDX-License-Identifier: MIT
// Why a record could not be read from, or written to, JSON, and where.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace receiver_selector::detail {

// Where a value sits in its document: "receivers[2].port"; the empty path is the document
// itself. A path is a chain of nodes on the reader's stack and becomes text only when something
// fails there, so reading a large document builds no strings for the values that are fine.
class JsonPath {
public:
    JsonPath() = default;

    JsonPath member(std::string_view key) const { return JsonPath(this, key, 0); }
    JsonPath element(std::size_t index) const { return JsonPath(this, {}, index); }

    std::string text() const;

private:
    JsonPath(const JsonPath* parent, std::string_view key, std::size_t index)
        : parent_(parent), key_(key), index_(index)
    {
    }

    const JsonPath* parent_ = nullptr;
    std::string_view key_; // empty for an array element
    std::size_t index_ = 0;
};

enum class ReadProblem {
    notJson, // the text is not a JSON document at all
    missing, // a declared key is absent
    null,    // a declared key holds null
    expectedObject,
    expectedArray,
    expectedString,
    expectedNumber,
    expectedBoolean,
    expectedTrue,     // false where only true has a meaning ("close": false)
    notOneUpdate,     // an update line that names none of the kinds of update, or more than one
    notInteger,       // a number written with a fraction or an exponent, such as 2.5 or 1e2
    outOfRange,       // a whole number outside the 64-bit signed range
    unknownMediaType, // an integer other than 0, 1 and 2
};

std::string_view describe(ReadProblem problem);

// What stood where a value of another kind was expected.
enum class JsonKind { none, object, array, string, number, trueValue, falseValue, null };

// "an object", "a string", "true" ...
std::string_view describe(JsonKind kind);

struct ReadError {
    std::string path;
    ReadProblem problem;
    // For the problems that expect a kind (expectedObject to expectedBoolean): what was there
    // instead, which is never null (that is the problem null); none for every other problem.
    JsonKind found = JsonKind::none;

    friend bool operator==(const ReadError&, const ReadError&) = default;
};

// The only way writing fails: a text that is not well-formed UTF-8 cannot be put into a JSON document.
struct WriteError {
    std::string path;
};

} // namespace receiver_selector::detail
