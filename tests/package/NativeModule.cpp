// SPDX-License-Identifier: MIT
// A native module's entry point, as a scripting language's extension would have: the document for
// a list of receivers, made by the host library linked into this shared object.
#include <receiver-selector/records/Documents.h>

#include <cstring>

// The package leaves a host's own standard as it is: its targets ask for C++20 at least, never more.
static_assert(__cplusplus == 202002L, "a host that builds as C++20 must stay C++20");

extern "C" __attribute__((visibility("default"))) char* documentForOneReceiver(const char* name)
{
    const receiver_selector::InitData initData{
        .receivers = {{.friendlyName = name, .host = "192.168.1.20", .id = "one", .port = 7300}},
        .defaultMediaType = receiver_selector::MediaType::tab,
        .i18n_extensionName = "Beam Lantern",
        .i18n_castButtonTitle = "Cast",
        .i18n_mediaTypeApp = "App",
        .i18n_mediaTypeTab = "Tab",
        .i18n_mediaTypeScreen = "Screen",
        .i18n_mediaSelectCastLabel = "Cast",
        .i18n_mediaSelectToLabel = "to",
    };
    const std::optional<std::string> document = receiver_selector::writeInputDocument(initData);
    return document ? strdup(document->c_str()) : nullptr;
}
