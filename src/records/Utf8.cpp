// SPDX-License-Identifier: MIT
#include "Utf8.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace receiver_selector::detail {
namespace {

struct ByteRange {
    unsigned char low;
    unsigned char high;
};

constexpr ByteRange continuation{0x80, 0xBF};

} // namespace

Utf8Unit frontUtf8Unit(std::string_view bytes)
{
    const auto lead = static_cast<unsigned char>(bytes.front());
    if (lead < 0x80)
        return {1, true};

    // The lead byte decides the length and the range of the second byte; any further bytes are
    // plain continuation bytes.
    std::size_t length = 0;
    ByteRange second = continuation;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead == 0xE0) {
        length = 3;
        second = {0xA0, 0xBF};
    } else if (lead == 0xED) {
        length = 3;
        second = {0x80, 0x9F}; // no surrogates
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        length = 3;
    } else if (lead == 0xF0) {
        length = 4;
        second = {0x90, 0xBF};
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        length = 4;
    } else if (lead == 0xF4) {
        length = 4;
        second = {0x80, 0x8F}; // nothing above U+10FFFF
    } else {
        return {1, false}; // a stray continuation byte, C0, C1 or F5 to FF
    }

    for (std::size_t i = 1; i < length; ++i) {
        const ByteRange allowed = i == 1 ? second : continuation;
        if (i >= bytes.size())
            return {i, false};
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < allowed.low || byte > allowed.high)
            return {i, false};
    }
    return {length, true};
}

namespace {

// How many bytes from the front of `bytes` are ASCII. Most text is, and a run of it needs no
// decoding, so runs are skipped eight bytes at a time.
std::size_t asciiPrefixLength(std::string_view bytes)
{
    constexpr std::uint64_t highBits = 0x8080808080808080u;
    std::size_t i = 0;
    for (std::uint64_t word = 0; i + sizeof word <= bytes.size(); i += sizeof word) {
        std::memcpy(&word, bytes.data() + i, sizeof word);
        if ((word & highBits) != 0)
            break;
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
        ++i;
    return i;
}

// The first ill-formed unit at or after `from`; one at bytes.size() when there is none.
struct IllFormed {
    std::size_t at;
    std::size_t length;
};

IllFormed nextIllFormed(std::string_view bytes, std::size_t from)
{
    std::size_t i = from;
    while (i < bytes.size()) {
        i += asciiPrefixLength(bytes.substr(i));
        if (i == bytes.size())
            break;
        const Utf8Unit unit = frontUtf8Unit(bytes.substr(i));
        if (!unit.wellFormed)
            return {i, unit.length};
        i += unit.length;
    }
    return {bytes.size(), 0};
}

// Well-formed stretches are copied whole; only what lies between them is replaced, starting with
// `first`, the first ill-formed unit.
std::string repairFrom(std::string_view bytes, IllFormed first)
{
    constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";
    std::string text;
    text.reserve(bytes.size());
    std::size_t copied = 0;
    for (IllFormed bad = first; bad.at < bytes.size(); bad = nextIllFormed(bytes, bad.at + bad.length)) {
        text.append(bytes.substr(copied, bad.at - copied));
        text.append(replacementCharacter);
        copied = bad.at + bad.length;
    }
    text.append(bytes.substr(copied));
    return text;
}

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

bool isWellFormedUtf8(std::string_view bytes)
{
    return nextIllFormed(bytes, 0).at == bytes.size();
}

std::string repairUtf8(std::string_view bytes)
{
    return repairFrom(bytes, nextIllFormed(bytes, 0));
}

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

std::string_view repairedForReading(std::string_view text, std::string& storage)
{
    if (const IllFormed first = nextIllFormed(text, 0); first.at < text.size()) {
        storage = repairFrom(text, first);
        text = storage;
    }
    if (std::optional<std::string> escapesRepaired = repairSurrogateEscapes(text)) {
        storage = std::move(*escapesRepaired);
        text = storage;
    }
    return text;
}

} // namespace receiver_selector::detail
