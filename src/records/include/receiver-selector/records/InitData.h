// SPDX-License-Identifier: MIT
// The input document: the receivers to offer, the media type to preselect and every text the
// panel shows, already in the user's language.
#pragma once

#include "MediaType.h"
#include "Receiver.h"

#include <string>
#include <vector>

namespace receiver_selector {

// A value a host builds by naming what it sets (InitData{.receivers = ..., ...}); a text left out
// is empty. liveUpdates, the one member a document may leave out, asks for update lines (Update.h)
// on standard input; it is written only when set, so a document without it reads as it always did.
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
