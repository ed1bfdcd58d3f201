// SPDX-License-Identifier: MIT
// The key sets of the three records: each key's text, and lookup by text, exact to the letter.
#include "receiver-selector/records/JsonRecords.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace selector {
namespace {

// A key is made by casting the position i, so texts must be listed in the order of the
// enumerators: for receiverKeys, "port" at i = 3 has to be ReceiverKey::port. Each pair is then
// looked up in both directions.
template <typename Key, std::size_t N>
void expectKeySet(const KeySet<Key, N>& keys, const std::vector<std::string_view>& texts,
                  const std::vector<std::string_view>& notKeys)
{
    // Fatal, since the loop casts each index below texts.size() to a key, and with a longer list
    // it would ask for keys the set does not have.
    ASSERT_EQ(keys.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        const auto key = static_cast<Key>(i);
        EXPECT_EQ(keys.text(key), texts[i]);
        EXPECT_EQ(keys.key(texts[i]), key);
    }
    for (const std::string_view text : notKeys) {
        SCOPED_TRACE(text);
        EXPECT_EQ(keys.key(text), std::nullopt);
    }
}

TEST(KeySet, Receiver)
{
    // The length 3 keeps the NUL in the view. Built from the plain literal, it would end before
    // the NUL and equal "id", which is a real key.
    expectKeySet(receiverKeys, {"friendlyName", "host", "id", "port"},
                 {"", "FriendlyName", "friendlyname", "Host", "ID", "Id", "PORT", "port ", " port", "ports", "por",
                  "name", "receiver", std::string_view("id\0", 3)});
    // Evaluated at compile time, so the build breaks if lookup stops being usable in a constant
    // expression.
    static_assert(receiverKeys.key("port") == ReceiverKey::port);
}

TEST(KeySet, InitData)
{
    expectKeySet(initDataKeys,
                 {"receivers", "defaultMediaType", "i18n_extensionName", "i18n_castButtonTitle", "i18n_mediaTypeApp",
                  "i18n_mediaTypeTab", "i18n_mediaTypeScreen", "i18n_mediaSelectCastLabel", "i18n_mediaSelectToLabel"},
                 {"", "Receivers", "receiver", "receivers[0]", "defaultmediatype", "DefaultMediaType",
                  "I18n_extensionName", "i18n-extensionName", "i18nextensionName", "extensionName", "i18n_",
                  "i18n_castButtonTitle\n", "i18n_mediaTypeTAB"});
}

TEST(KeySet, ReceiverSelection)
{
    expectKeySet(receiverSelectionKeys, {"receiver", "mediaType"},
                 {"", "Receiver", "receivers", "mediatype", "MediaType", "media_type", "receiver.id"});
}

} // namespace
} // namespace selector
