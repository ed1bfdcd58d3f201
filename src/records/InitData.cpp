// SPDX-License-Identifier: MIT
#include "JsonRecords.h"

namespace receiver_selector::detail {

// The last parameter carries no data: overloads cannot differ by return type alone, so its type is
// what picks the reader for InitData.
ReadResult<InitData> readJson(JsonReader& json, const JsonPath& path, std::type_identity<InitData>)
{
    using Text = std::string;
    // These types and the lambda's parameters correspond by position. Seven of the ten are the
    // same Text, so swapping two of them still compiles and puts the strings in the wrong fields.
    return readObject<std::vector<Receiver>, MediaType, Text, Text, Text, Text, Text, Text, Text, std::optional<bool>>(
        json, path, initDataKeys,
        [](std::vector<Receiver> receivers, MediaType defaultMediaType, Text extensionName, Text castButtonTitle,
           Text mediaTypeApp, Text mediaTypeTab, Text mediaTypeScreen, Text mediaSelectCastLabel,
           Text mediaSelectToLabel, std::optional<bool> liveUpdates) {
            // Designated initialisers have to follow the order in which InitData declares its
            // members. A liveUpdates without a value becomes false here.
            return InitData{
                .receivers = std::move(receivers),
                .defaultMediaType = defaultMediaType,
                .i18n_extensionName = std::move(extensionName),
                .i18n_castButtonTitle = std::move(castButtonTitle),
                .i18n_mediaTypeApp = std::move(mediaTypeApp),
                .i18n_mediaTypeTab = std::move(mediaTypeTab),
                .i18n_mediaTypeScreen = std::move(mediaTypeScreen),
                .i18n_mediaSelectCastLabel = std::move(mediaSelectCastLabel),
                .i18n_mediaSelectToLabel = std::move(mediaSelectToLabel),
                .liveUpdates = liveUpdates.value_or(false),
            };
        });
}

// The bare names passed to initDataKeys.text are InitDataKey enumerators, not the fields of the
// same name, so each line has to pair a key with its own field by hand.
WriteResult<boost::json::value> writeJson(const InitData& initData, const JsonPath& path)
{
    using enum InitDataKey;
    ObjectWriter object(path);
    object.write(initDataKeys.text(receivers), initData.receivers);
    object.write(initDataKeys.text(defaultMediaType), initData.defaultMediaType);
    object.write(initDataKeys.text(i18n_extensionName), initData.i18n_extensionName);
    object.write(initDataKeys.text(i18n_castButtonTitle), initData.i18n_castButtonTitle);
    object.write(initDataKeys.text(i18n_mediaTypeApp), initData.i18n_mediaTypeApp);
    object.write(initDataKeys.text(i18n_mediaTypeTab), initData.i18n_mediaTypeTab);
    object.write(initDataKeys.text(i18n_mediaTypeScreen), initData.i18n_mediaTypeScreen);
    object.write(initDataKeys.text(i18n_mediaSelectCastLabel), initData.i18n_mediaSelectCastLabel);
    object.write(initDataKeys.text(i18n_mediaSelectToLabel), initData.i18n_mediaSelectToLabel);
    // Written only when true: false is what readJson makes of a flag without a value, so leaving
    // it out loses nothing.
    if (initData.liveUpdates)
        object.write(initDataKeys.text(liveUpdates), true);
    // The outcome of the single writes is not looked at above; what the caller gets comes from
    // finish.
    return object.finish();
}

} // namespace receiver_selector::detail
