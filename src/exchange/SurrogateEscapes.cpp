// SPDX-License-Identifier: MIT
#include "SurrogateEscapes.h"

#include <cstdint>

namespace receiver_selector {
namespace {

constexpr std::size_t escapeLength = 6; // backslash, u, four hex digits
constexpr std::string_view replacementEscape = "\\uFFFD";

// The code unit of the \u escape at `at`, if there is a well-formed one.
std::optional<std::uint16_t> escapedUnit(std::string_view json, std::size_t at)
{
    if (at + escapeLength > json.size() || json[at] != '\\' || json[at + 1] != 'u')
        return std::nullopt;
    std::uint16_t unit = 0;
    for (std::size_t i = at + 2; i < at + escapeLength; ++i) {
        const char digit = json[i];
        unit = static_cast<std::uint16_t>(unit << 4);
        if (digit >= '0' && digit <= '9')
            unit = static_cast<std::uint16_t>(unit | (digit - '0'));
        else if (digit >= 'a' && digit <= 'f')
            unit = static_cast<std::uint16_t>(unit | (digit - 'a' + 10));
        else if (digit >= 'A' && digit <= 'F')
            unit = static_cast<std::uint16_t>(unit | (digit - 'A' + 10));
        else
            return std::nullopt;
    }
    return unit;
}

bool isHighSurrogate(std::uint16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(std::uint16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::optional<std::string> repairSurrogateEscapes(std::string_view json)
{
    // Nearly every document has no \u escape at all.
    if (json.find("\\u") == std::string_view::npos)
        return std::nullopt;

    std::optional<std::string> repaired;
    const auto replaceAt = [&](std::size_t at) {
        if (!repaired)
            repaired.emplace(json);
        repaired->replace(at, escapeLength, replacementEscape);
    };
    bool inString = false;
    std::size_t i = 0;
    while (i < json.size()) {
        const char c = json[i];
        if (c == '"') {
            inString = !inString;
            ++i;
            continue;
        }
        if (!inString || c != '\\') {
            ++i;
            continue;
        }
        const std::optional<std::uint16_t> unit = escapedUnit(json, i);
        if (!unit) {
            // Any other escape, or a malformed one that the reader refuses: the backslash and the
            // character it escapes (a quote, say) are passed over together.
            i += 2;
            continue;
        }
        if (isHighSurrogate(*unit)) {
            const std::optional<std::uint16_t> next = escapedUnit(json, i + escapeLength);
            if (next && isLowSurrogate(*next)) {
                i += 2 * escapeLength;
                continue;
            }
            replaceAt(i);
        } else if (isLowSurrogate(*unit)) {
            replaceAt(i);
        }
        i += escapeLength;
    }
    return repaired;
}

} // namespace receiver_selector
