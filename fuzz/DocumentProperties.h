// SPDX-License-Identifier: MIT
// What must hold for every byte string a host can pass as the first argument or write as an update
// line: the properties the fuzzer checks on every input it makes, and the regression test on the
// seed corpus.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace receiver_selector::fuzz {

// Runs the argument through the repair and the reading of the input document, as the selector
// does, and checks what must hold:
// - the repair gives well-formed UTF-8, leaves well-formed text alone, and changes nothing when
//   run again;
// - the text, before and after the repair, reads as an input document, as a selection and as an
//   update line exactly as it does from Boost.JSON's document tree: the same record, or the same
//   failure;
// - an update line that is read writes back as one line that reads back equal;
// - a document that is read can be written, and what is written reads back equal, also through
//   the whole path of the argument;
// - each of its receivers, written as a selection, is one line without a line feed or carriage
//   return inside, and reads back equal.
// Gives what did not hold, or no value when everything did.
std::optional<std::string> violatedProperty(std::string_view argument);

// Whether the selector shows a panel for the argument rather than refusing it.
bool isAccepted(std::string_view argument);
// Whether a live panel takes the line (without its line feed) as an update.
bool isAcceptedUpdate(std::string_view line);

} // namespace receiver_selector::fuzz
