// SPDX-License-Identifier: MIT
#include "TypeAhead.h"

#include "Numbers.h"
#include "QtText.h"

namespace receiver_selector {

// Keeps one running search string and the time of its last key, and turns each key press into a
// receiver index. The search runs from the row after the current one and wraps round, so the
// current row is tried last. Letters that match nothing stay in the string until a pause clears
// it, whereas extend takes them back.
std::optional<std::size_t> TypeAhead::type(const QString& letters, std::chrono::steady_clock::time_point now,
                                           std::optional<std::size_t> current)
{
    const bool continues = lastKey_.has_value() && now - *lastKey_ < numbers::typeAheadInterval;
    lastKey_ = now;
    typed_ = continues ? typed_ + letters : letters;
    if (receivers_.empty())
        return std::nullopt;

    // "kkk" steps through the names that begin with k, unless the current one begins with "kkk".
    const bool oneLetterRepeated = typed_.size() > 1 && typed_.count(typed_.front()) == typed_.size();
    QString prefix = typed_;
    // With five receivers and current 4, start is 5; the modulo below brings it to 0.
    std::size_t start = current.has_value() ? *current + 1 : 0;
    if (continues && current.has_value()) {
        if (nameBeginsWith(*current, typed_))
            return current;
        if (oneLetterRepeated)
            prefix = typed_.front();
    }
    for (std::size_t step = 0; step < receivers_.size(); ++step) {
        const std::size_t index = (start + step) % receivers_.size();
        if (nameBeginsWith(index, prefix))
            return index;
    }
    return std::nullopt;
}

std::optional<std::size_t> TypeAhead::extend(const QString& letters, std::chrono::steady_clock::time_point now,
                                             std::optional<std::size_t> current)
{
    if (!lastKey_.has_value() || now - *lastKey_ >= numbers::typeAheadInterval)
        return std::nullopt;
    const QString typed = typed_;
    const std::chrono::steady_clock::time_point lastKey = *lastKey_;
    const std::optional<std::size_t> found = type(letters, now, current);
    // The type call has already stored the letters and the time, so both are put back: a refused
    // key neither spoils the search nor prolongs it.
    if (!found) {
        typed_ = typed;
        lastKey_ = lastKey;
    }
    return found;
}

bool TypeAhead::nameBeginsWith(std::size_t index, const QString& prefix) const
{
    return toQString(receivers_[index].friendlyName).startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace receiver_selector
