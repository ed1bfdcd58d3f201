// SPDX-License-Identifier: MIT
#include "JsonRecords.h"

namespace receiver_selector::detail {

ReadResult<Update> readJson(JsonReader& json, const JsonPath& path, std::type_identity<Update>)
{
    // Each kind's member is read as every member is; the line must then hold exactly one of them.
    ReadResult<ReadResult<Update>> update =
        readObject<std::optional<std::vector<Receiver>>, std::optional<std::string>, std::optional<bool>>(
            json, path, updateKeys,
            [&](std::optional<std::vector<Receiver>> receivers, std::optional<std::string> castFailed,
                std::optional<bool> close) -> ReadResult<Update> {
                const int kinds = int(receivers.has_value()) + int(castFailed.has_value()) + int(close.has_value());
                if (kinds != 1)
                    return std::unexpected(ReadError{path.text(), ReadProblem::notOneUpdate});
                if (receivers)
                    return ReceiversUpdate{.receivers = std::move(*receivers)};
                if (castFailed)
                    return CastFailed{.text = std::move(*castFailed)};
                // Only true asks for anything; a host that writes false means something it has not said.
                if (!*close)
                    return std::unexpected(
                        ReadError{path.member(updateKeys.text(UpdateKey::close)).text(), ReadProblem::expectedTrue});
                return ClosePanel{};
            });
    if (!update)
        return std::unexpected(std::move(update.error()));
    return std::move(*update);
}

WriteResult<boost::json::value> writeJson(const Update& update, const JsonPath& path)
{
    using enum UpdateKey;
    ObjectWriter object(path);
    if (const auto* list = std::get_if<ReceiversUpdate>(&update))
        object.write(updateKeys.text(receivers), list->receivers);
    else if (const auto* failure = std::get_if<CastFailed>(&update))
        object.write(updateKeys.text(castFailed), failure->text);
    else
        object.write(updateKeys.text(close), true);
    return object.finish();
}

} // namespace receiver_selector::detail
