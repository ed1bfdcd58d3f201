// SPDX-License-Identifier: MIT
#include "HostMessages.h"

#include "records/JsonDocument.h"
#include "records/Utf8.h"

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include <cstring>

namespace receiver_selector {

using namespace detail;

namespace {

boost::json::value nameOrNull(const char* name, std::string_view prefix = {})
{
    if (name == nullptr)
        return nullptr;
    return boost::json::string(std::string(prefix) + name);
}

} // namespace

std::string selectionMessage(const ReceiverSelection& selection)
{
    // Every text of a selection came in through the reader, which takes only UTF-8.
    return R"({"selection":)" + encodeJson(selection).value() + "}";
}

std::string endedMessage(const SelectorOutcome& ending)
{
    boost::json::object ended;
    if (const auto* failure = std::get_if<SelectorFailure>(&ending)) {
        ended["exitStatus"] = failure->exitStatus ? boost::json::value(*failure->exitStatus) : nullptr;
        ended["signal"] = failure->signal ? nameOrNull(sigabbrev_np(*failure->signal), "SIG") : nullptr;
        ended["message"] = repairUtf8(failure->message);
        ended["error"] = failure->error ? nameOrNull(strerrorname_np(failure->error.value())) : nullptr;
    } else {
        // Closed: the selector ended with status 0, and its standard error is empty then.
        ended["exitStatus"] = 0;
        ended["signal"] = nullptr;
        ended["message"] = "";
        ended["error"] = nullptr;
    }
    return boost::json::serialize(boost::json::object{{"ended", std::move(ended)}});
}

std::string errorMessage(const Refusal& refusal)
{
    // The sentence quotes at most the message's member names, which the reader took as UTF-8.
    return boost::json::serialize(boost::json::object{
        {"error", boost::json::object{{"code", codeText(refusal.code)}, {"message", refusal.message}}}});
}

} // namespace receiver_selector
