// SPDX-License-Identifier: MIT
// The member names a host writes, proven through documents read: each record takes a member by
// its exact name only. A name that is nearly one (another letter case, a space or a NUL more, a
// character less, the i18n_ prefix spelt otherwise, a path instead of a name) is some other member,
// which is ignored, so that the record lacks the one it needs. The names written are the subject
// of each record's own writing test.
#include "Samples.h"

#include "records/JsonDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace receiver_selector {

using namespace detail;
namespace {

struct NearMisses {
    std::string name;
    std::vector<std::string> misses;
};

// Reads `document` with the member `name` renamed to each of its near misses: the record lacks
// `name` each time, at `path`.
template <typename Record>
void expectOnlyTheExactName(const boost::json::object& document, const NearMisses& names, std::string_view path)
{
    ASSERT_TRUE(document.contains(names.name)) << names.name;
    ASSERT_TRUE(decodeJson<Record>(test::text(document)).has_value()) << test::text(document);
    for (const std::string& miss : names.misses) {
        SCOPED_TRACE("\"" + miss + "\" for \"" + names.name + "\"");
        boost::json::object renamed = document;
        const boost::json::value value = renamed.at(names.name);
        renamed.erase(names.name);
        renamed[miss] = value;
        test::expectReadFailure(decodeJson<Record>(test::text(renamed)), path, ReadProblem::missing);
    }
}

TEST(MemberNames, AReceiverTakesEachOfItsFourByItsExactNameOnly)
{
    const std::string nul("id\0", 3);
    const NearMisses table[] = {
        {"friendlyName", {"FriendlyName", "friendlyname", "friendly_name", "friendlyName ", "name", ""}},
        {"host", {"Host", "HOST", " host", "hostname", "hos", "address"}},
        {"id", {"ID", "Id", "id ", nul, "identifier", "i"}},
        {"port", {"PORT", "Port", "port ", " port", "ports", "por", "receiver.port"}},
    };
    ASSERT_EQ(std::size(table), test::receiverNames.size());
    const boost::json::object receiver = test::receiverObject("Living room", "192.168.1.20", "living-room-1", 4711);
    for (const NearMisses& names : table)
        expectOnlyTheExactName<Receiver>(receiver, names, names.name);
}

TEST(MemberNames, AnInputDocumentTakesEachOfItsNineByItsExactNameOnly)
{
    const NearMisses table[] = {
        {"receivers", {"Receivers", "receiver", "receivers ", "receivers[0]", ""}},
        {"defaultMediaType", {"defaultmediatype", "DefaultMediaType", "default_media_type", "mediaType"}},
        {"i18n_extensionName",
         {"I18n_extensionName", "i18n-extensionName", "i18nextensionName", "extensionName", "i18n_",
          "I18N_extensionName"}},
        {"i18n_castButtonTitle", {"i18n_castButtonTitle\n", "i18n_castbuttontitle", "i18n_castButton"}},
        {"i18n_mediaTypeApp", {"i18n_mediaTypeAPP", "i18n_mediaTypeapp", "i18n_mediaType"}},
        {"i18n_mediaTypeTab", {"i18n_mediaTypeTAB", "i18n_mediaTypeTab\t", "mediaTypeTab"}},
        {"i18n_mediaTypeScreen", {"i18n_mediaTypescreen", " i18n_mediaTypeScreen", "i18n_mediaTypeScreens"}},
        {"i18n_mediaSelectCastLabel",
         {"i18n_mediaSelectCastlabel", "i18n_mediaSelectCast", "i18n_mediaselectcastlabel"}},
        {"i18n_mediaSelectToLabel", {"i18n_mediaSelectTolabel", "i18n_mediaSelectToLabel.", "i18n_MediaSelectToLabel"}},
    };
    ASSERT_EQ(std::size(table), test::initDataNames.size());
    for (const NearMisses& names : table)
        expectOnlyTheExactName<InitData>(test::initDataObject(), names, names.name);

    // And inside each of its receivers.
    boost::json::object document = test::initDataObject();
    boost::json::object& kitchen = document.at("receivers").as_array().at(1).as_object();
    const boost::json::value id = kitchen.at("id");
    kitchen.erase("id");
    kitchen["Id"] = id;
    test::expectReadFailure(decodeJson<InitData>(test::text(document)), "receivers[1].id", ReadProblem::missing);
}

TEST(MemberNames, ASelectionTakesBothByTheirExactNamesOnly)
{
    const NearMisses table[] = {
        {"receiver", {"Receiver", "receivers", "RECEIVER", "receiver.id"}},
        {"mediaType", {"mediatype", "MediaType", "media_type", "mediaType ", "defaultMediaType"}},
    };
    ASSERT_EQ(std::size(table), test::selectionNames.size());
    for (const NearMisses& names : table)
        expectOnlyTheExactName<ReceiverSelection>(test::selectionObject(), names, names.name);

    boost::json::object selection = test::selectionObject();
    boost::json::object& receiver = selection.at("receiver").as_object();
    const boost::json::value port = receiver.at("port");
    receiver.erase("port");
    receiver["Port"] = port;
    test::expectReadFailure(decodeJson<ReceiverSelection>(test::text(selection)), "receiver.port",
                            ReadProblem::missing);
}

} // namespace
} // namespace receiver_selector
