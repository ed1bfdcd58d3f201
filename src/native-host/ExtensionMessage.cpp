// SPDX-License-Identifier: MIT
#include "ExtensionMessage.h"

#include "records/JsonDocument.h"
#include "records/Utf8.h"

#include <optional>
#include <utility>

namespace receiver_selector {

using namespace detail;

namespace {

enum class OpenKey { open };
// Both the search in hasOpenMember and the reading in readExtensionMessage take the member's name
// from this set, so the two cannot disagree on its spelling.
constexpr KeySet<OpenKey, 1> openKeys{{"open"}};

std::string described(const ReadError& error)
{
    // An error with an empty path concerns the message as a whole, which then becomes the
    // sentence's subject in place of a member's path.
    std::string text = error.path.empty() ? std::string("the message") : error.path;
    return text + " is " + std::string(describe(error.problem));
}

// Whether the object at the reader's front has an `open` member; the reader is then past it. No
// value when the text is not JSON.
std::optional<bool> hasOpenMember(std::string_view text)
{
    JsonReader json(text);
    json.enter();
    bool open = false;
    while (json.next()) {
        // The loop goes on after a match, because finish() can judge the text only once every
        // member has been passed: a broken tail after `open` still gives no value.
        open = open || json.key() == openKeys.text(OpenKey::open);
        json.skip();
    }
    if (!json.finish())
        return std::nullopt;
    return open;
}

} // namespace

std::string_view codeText(RefusalCode code)
{
    switch (code) {
    case RefusalCode::notJson: return "not-json";
    case RefusalCode::notAnObject: return "not-an-object";
    case RefusalCode::tooLong: return "too-long";
    case RefusalCode::notOpen: return "not-open";
    case RefusalCode::alreadyOpen: return "already-open";
    case RefusalCode::notAnInputDocument: return "not-an-input-document";
    case RefusalCode::documentTooLong: return "document-too-long";
    case RefusalCode::notAnUpdate: return "not-an-update";
    case RefusalCode::notLive: return "not-live";
    case RefusalCode::noCast: return "no-cast";
    }
    return {};
}

ExtensionMessage readExtensionMessage(std::string_view text)
{
    std::string storage;
    // The repaired text may lie in `storage`, which therefore has to outlive every reader below.
    const std::string_view repaired = repairedForReading(text, storage);
    {
        JsonReader json(repaired);
        if (!json.atObject()) {
            // Reading the value to its end tells the two refusals apart: `[1]` is not-an-object,
            // `[1` is not-json.
            json.skip();
            if (!json.finish())
                return Refusal{RefusalCode::notJson, "the message is not JSON"};
            return Refusal{RefusalCode::notAnObject, "the message is not a JSON object"};
        }
    }
    const std::optional<bool> open = hasOpenMember(repaired);
    if (!open)
        return Refusal{RefusalCode::notJson, "the message is not JSON"};
    // The member's presence alone decides: {"open": 3} is refused as not-an-input-document and is
    // never tried as an update.
    if (*open) {
        JsonReader json(repaired);
        ReadResult<InitData> initData =
            readObject<InitData>(json, JsonPath(), openKeys, [](InitData document) { return document; });
        if (!initData)
            return Refusal{RefusalCode::notAnInputDocument, "not an input document: " + described(initData.error())};
        return OpenRequest{std::move(*initData)};
    }
    ReadResult<Update> update = decodeJson<Update>(repaired);
    if (!update)
        return Refusal{RefusalCode::notAnUpdate, "not an update: " + described(update.error())};
    return std::move(*update);
}

} // namespace receiver_selector
