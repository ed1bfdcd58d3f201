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

class InitData {
public:
    InitData(std::vector<Receiver> receivers, MediaType defaultMediaType, std::string i18n_extensionName,
             std::string i18n_castButtonTitle, std::string i18n_mediaTypeApp, std::string i18n_mediaTypeTab,
             std::string i18n_mediaTypeScreen, std::string i18n_mediaSelectCastLabel,
             std::string i18n_mediaSelectToLabel);

    const std::vector<Receiver>& receivers() const { return receivers_; }
    MediaType defaultMediaType() const { return defaultMediaType_; }
    const std::string& i18n_extensionName() const { return i18n_extensionName_; }
    const std::string& i18n_castButtonTitle() const { return i18n_castButtonTitle_; }
    const std::string& i18n_mediaTypeApp() const { return i18n_mediaTypeApp_; }
    const std::string& i18n_mediaTypeTab() const { return i18n_mediaTypeTab_; }
    const std::string& i18n_mediaTypeScreen() const { return i18n_mediaTypeScreen_; }
    const std::string& i18n_mediaSelectCastLabel() const { return i18n_mediaSelectCastLabel_; }
    const std::string& i18n_mediaSelectToLabel() const { return i18n_mediaSelectToLabel_; }

private:
    std::vector<Receiver> receivers_;
    MediaType defaultMediaType_;
    std::string i18n_extensionName_;
    std::string i18n_castButtonTitle_;
    std::string i18n_mediaTypeApp_;
    std::string i18n_mediaTypeTab_;
    std::string i18n_mediaTypeScreen_;
    std::string i18n_mediaSelectCastLabel_;
    std::string i18n_mediaSelectToLabel_;
};

ReadResult<InitData> readJson(const boost::json::value& value, const JsonPath& path, std::type_identity<InitData>);
WriteResult<boost::json::value> writeJson(const InitData& initData, const JsonPath& path);

} // namespace selector
