// SPDX-License-Identifier: MIT
// The input document: the receivers to offer, the media type to preselect and every text the
// panel shows, already in the user's language.
#pragma once

#include "MediaType.h"
#include "Receiver.h"

#include <string>
#include <vector>

namespace selector {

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

} // namespace selector
