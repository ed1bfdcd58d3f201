// SPDX-License-Identifier: MIT
#include "Faults.h"

#include "exchange/InputAcquisition.h"
#include "exchange/UpdateInput.h"

#include <cstdint>
#include <limits>

namespace receiver_selector::check {

using namespace detail;
namespace {

// Linux takes at most 32 pages for one argument, its terminating NUL included (MAX_ARG_STRLEN).
constexpr std::size_t longestArgument = 32 * 4096 - 1;

std::string what(const ReadError& error)
{
    // Used only by the five messages that expected another kind of value; the others say what was
    // found themselves or have nothing to name.
    const std::string found = ", found " + std::string(describe(error.found));
    // There is no default label, so a compiler that checks switches over enums can point out a
    // problem added without a message.
    switch (error.problem) {
    case ReadProblem::notJson: return "not JSON";
    case ReadProblem::missing: return "missing";
    case ReadProblem::null: return "null, which no member may be";
    case ReadProblem::expectedObject: return "expected an object" + found;
    case ReadProblem::expectedArray: return "expected an array" + found;
    case ReadProblem::expectedString: return "expected a string" + found;
    case ReadProblem::expectedNumber: return "expected a whole number" + found;
    case ReadProblem::expectedBoolean: return "expected true or false" + found;
    case ReadProblem::expectedTrue: return "expected true, found false";
    case ReadProblem::notOneUpdate: return "expected exactly one of receivers, castFailed and close";
    // Also given for 8e3, whose value is whole: the way the number is written decides.
    case ReadProblem::notInteger: return "expected a whole number, found a number with a fraction or an exponent";
    case ReadProblem::outOfRange:
        return "expected a whole number from " + std::to_string(std::numeric_limits<std::int64_t>::min()) + " to " +
               std::to_string(std::numeric_limits<std::int64_t>::max()) + ", found one beyond";
    case ReadProblem::unknownMediaType: return "expected 0, 1 or 2 (app, tab or screen), found another number";
    }
    return {};
}

// The fault at its path (receivers[0].port), or at the whole text where the fault is its own.
std::string fault(std::string_view whole, const ReadError& error)
{
    // Gives, for example, "receivers[0].port: missing", or "document: not JSON" when the path is
    // empty.
    return (error.path.empty() ? std::string(whole) : error.path) + ": " + what(error);
}

} // namespace

// No value means no fault. The limits of a command-line argument are checked before the JSON, so a
// document that breaks both is reported for the limit.
std::optional<std::string> documentFault(std::string_view document)
{
    // Only a document read from standard input can be one that no argument carries.
    if (const std::size_t nul = document.find('\0'); nul != std::string_view::npos)
        return "document: a NUL byte at byte " + std::to_string(nul) + ", which no command-line argument can hold";
    // The bound is 131071 bytes, as the terminating NUL takes the last of the 131072: a document
    // of exactly 131071 passes.
    if (document.size() > longestArgument)
        return "document: " + std::to_string(document.size()) + " bytes, longer than the " +
               std::to_string(longestArgument) + " one command-line argument holds";
    const ReadResult<InitData> initData = readInputDocument(document);
    if (initData)
        return std::nullopt;
    return fault("document", initData.error());
}

std::optional<std::string> updateLineFault(std::string_view text)
{
    std::string_view line = text;
    if (const std::size_t lineFeed = text.find('\n'); lineFeed != std::string_view::npos) {
        // One line feed at the very end is allowed and cut off. "{}" and a line feed is one line;
        // with anything after that feed, the fault names byte 2, counted from 0.
        if (lineFeed + 1 < text.size())
            return "line: more than one line; the line feed at byte " + std::to_string(lineFeed) + " ends the first";
        line = text.substr(0, lineFeed);
    }
    const std::expected<Update, UpdateRefusal> update = readUpdateLine(line);
    if (update)
        return std::nullopt;
    // Length is looked at before the reading error, since it has a message of its own. The size
    // given leaves out the line feed.
    if (update.error().tooLong)
        return "line: " + std::to_string(line.size()) + " bytes, longer than the " + std::to_string(longestUpdateLine) +
               " a line may hold";
    return fault("line", update.error().error);
}

} // namespace receiver_selector::check
