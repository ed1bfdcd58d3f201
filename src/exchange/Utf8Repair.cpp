#include "Utf8Repair.h"

#include "records/Utf8.h"

namespace selector {

std::string repairUtf8(std::string_view bytes)
{
    constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const Utf8Unit unit = frontUtf8Unit(bytes);
        if (unit.wellFormed)
            text.append(bytes.substr(0, unit.length));
        else
            text.append(replacementCharacter);
        bytes.remove_prefix(unit.length);
    }
    return text;
}

} // namespace selector
