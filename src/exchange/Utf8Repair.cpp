// SPDX-License-Identifier: MIT
#include "Utf8Repair.h"

#include "SurrogateEscapes.h"
#include "records/Utf8.h"

#include <optional>
#include <utility>

namespace receiver_selector {

using namespace detail;

std::string repairUtf8(std::string_view bytes)
{
    constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";
    std::string text;
    text.reserve(bytes.size());
    // Well-formed stretches are copied whole; only what lies between them is replaced.
    std::size_t stretchStart = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        i += asciiPrefixLength(bytes.substr(i));
        if (i == bytes.size())
            break;
        const Utf8Unit unit = frontUtf8Unit(bytes.substr(i));
        if (!unit.wellFormed) {
            // For "a\xFFb" this runs at i = 1: "a" and the replacement are appended, stretchStart
            // becomes 2, and "b" waits for the final append.
            text.append(bytes.substr(stretchStart, i - stretchStart));
            text.append(replacementCharacter);
            stretchStart = i + unit.length;
        }
        i += unit.length;
    }
    // Ill-formed input at the very end leaves stretchStart at bytes.size(), where substr gives an
    // empty view and does not throw.
    text.append(bytes.substr(stretchStart));
    return text;
}

// The result may point into `storage`, so it holds only while `storage` lives and is unchanged.
std::string_view repairedForReading(std::string_view text, std::string& storage)
{
    if (!isWellFormedUtf8(text)) {
        storage = repairUtf8(text);
        text = storage;
    }
    if (std::optional<std::string> escapesRepaired = repairSurrogateEscapes(text)) {
        // `text` may still view `storage` here; overwriting it is fine because the repaired
        // escapes are a separate string.
        storage = std::move(*escapesRepaired);
        text = storage;
    }
    return text;
}

} // namespace receiver_selector
