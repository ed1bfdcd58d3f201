// SPDX-License-Identifier: MIT
// The input document: the receivers to offer, the media type to preselect and every text the
// panel shows, already in the user's language.
#pragma once

#include "MediaType.h"
#include "Receiver.h"

#include <string>
#include <vector>

namespace receiver_selector {

// A value: a host names what it sets, InitData{.receivers = ..., .defaultMediaType = ...,
// .i18n_extensionName = ..., ...}; a text left out is empty.
//
// liveUpdates asks for a live panel: the selector then reads update lines (Update.h) on its
// standard input while the panel is open. It is the one member a document may leave out, and it
// is written only when set, so that a document without it is what it always was.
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
    bool liveUpdates = false;

    friend bool operator==(const InitData&, const InitData&) = default;
};

} // namespace receiver_selector
