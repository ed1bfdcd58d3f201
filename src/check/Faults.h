// SPDX-License-Identifier: MIT
// What is wrong with a document or an update line, told to the person who wrote it: the first fault
// the selector's own reader finds, with its place ("receivers[0].port: expected a whole number,
// found a string"). No value when the selector takes the text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace receiver_selector::check {

// The text as the selector's first argument.
std::optional<std::string> documentFault(std::string_view document);

// The text as one update line on a live panel's standard input; a line feed at its end ends it.
std::optional<std::string> updateLineFault(std::string_view line);

} // namespace receiver_selector::check
