// SPDX-License-Identifier: MIT
// Each record's JSON member names, spelled once in field order, and its reading and writing by
// the shared mapping.
#pragma once

#include "JsonMapping.h"
#include "KeySet.h"
#include "receiver-selector/records/InitData.h"
#include "receiver-selector/records/MediaType.h"
#include "receiver-selector/records/Receiver.h"
#include "receiver-selector/records/ReceiverSelection.h"
#include "receiver-selector/records/Update.h"

namespace receiver_selector::detail {

// Pairs each record's keys with their JSON names and declares the overloads by which the shared
// mapping reads and writes the records. readObject casts a field's position to the key enumeration
// and back, so enumerators, names and the field types given to it must keep one order. That order
// also decides which failure is reported when several members are wrong.
enum class ReceiverKey { friendlyName, host, id, port };
inline constexpr KeySet<ReceiverKey, 4> receiverKeys{{"friendlyName", "host", "id", "port"}};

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
    liveUpdates,
};
// Names stand in the enumerators' order: position 1 is cast to defaultMediaType and its name
// looked up here, so swapping two names would still compile but read members into the wrong
// fields.
inline constexpr KeySet<InitDataKey, 10> initDataKeys{{
    "receivers",
    "defaultMediaType",
    "i18n_extensionName",
    "i18n_castButtonTitle",
    "i18n_mediaTypeApp",
    "i18n_mediaTypeTab",
    "i18n_mediaTypeScreen",
    "i18n_mediaSelectCastLabel",
    "i18n_mediaSelectToLabel",
    "liveUpdates",
}};

enum class ReceiverSelectionKey { receiver, mediaType };
inline constexpr KeySet<ReceiverSelectionKey, 2> receiverSelectionKeys{{"receiver", "mediaType"}};

// An update line names one kind of update by its one member.
enum class UpdateKey { receivers, castFailed, close };
inline constexpr KeySet<UpdateKey, 3> updateKeys{{"receivers", "castFailed", "close"}};

// The type_identity argument holds no data: it selects the overload, which a return type alone
// cannot do.
ReadResult<MediaType> readJson(JsonReader& json, const JsonPath& path, std::type_identity<MediaType>);
WriteResult<boost::json::value> writeJson(MediaType mediaType, const JsonPath& path);

ReadResult<Receiver> readJson(JsonReader& json, const JsonPath& path, std::type_identity<Receiver>);
// The list and ObjectWriter templates, defined before this, still find it, since their JsonPath
// argument brings this namespace into the lookup.
WriteResult<boost::json::value> writeJson(const Receiver& receiver, const JsonPath& path);

ReadResult<InitData> readJson(JsonReader& json, const JsonPath& path, std::type_identity<InitData>);
WriteResult<boost::json::value> writeJson(const InitData& initData, const JsonPath& path);

// `path` can be a temporary of the caller, so an error carries its text, not the path.
ReadResult<ReceiverSelection> readJson(JsonReader& json, const JsonPath& path, std::type_identity<ReceiverSelection>);
WriteResult<boost::json::value> writeJson(const ReceiverSelection& selection, const JsonPath& path);

ReadResult<Update> readJson(JsonReader& json, const JsonPath& path, std::type_identity<Update>);
WriteResult<boost::json::value> writeJson(const Update& update, const JsonPath& path);

} // namespace receiver_selector::detail
