// SPDX-License-Identifier: MIT
// The input document: the receivers to offer, the media type to preselect and every text the
// panel shows, already in the user's language.
#pragma once

#include "JsonMapping.h"
#include "KeySet.h"
#include "MediaType.h"
#include "Receiver.h"

#include <string>
#include <vector>

namespace selector {

enum class InitDataKey {
    receivers,
    defaultMediaType,
    i18n_extensionName,
    i18n_castButtonTitle,
    i18n_mediaTypeApp,
    i18n_mediaTypeTab,
    i18n_mediaTypeScreen,
    i18n_mediaSelectCastLabel,
    i18n_mediaSelectToLabel,
};
inline constexpr KeySet<InitDataKey, 9> initDataKeys{{
    "receivers",
    "defaultMediaType",
    "i18n_extensionName",
    "i18n_castButtonTitle",
    "i18n_mediaTypeApp",
    "i18n_mediaTypeTab",
    "i18n_mediaTypeScreen",
    "i18n_mediaSelectCastLabel",
    "i18n_mediaSelectToLabel",
}};

// A value: a host names what it sets, InitData{.receivers = ..., .defaultMediaType = ...,
// .i18n_extensionName = ..., ...}; a text left out is empty.
struct InitData {
    std::vector<Receiver> receivers;
    MediaType defaultMediaType = MediaType::app;
    std::string i18n_extensionName;
    std::string i18n_castButtonTitle;
    std::string i18n_mediaTypeApp;
    std::string i18n_mediaTypeTab;
    std::string i18n_mediaTypeScreen;
    std::string i18n_mediaSelectCastLabel;
    std::string i18n_mediaSelectToLabel;

    friend bool operator==(const InitData&, const InitData&) = default;
};

ReadResult<InitData> readJson(const boost::json::value& value, const JsonPath& path, std::type_identity<InitData>);
WriteResult<boost::json::value> writeJson(const InitData& initData, const JsonPath& path);

} // namespace selector
