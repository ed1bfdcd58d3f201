// SPDX-License-Identifier: MIT
// The live list's data without its widgets: which row stays, which comes and which goes when the
// host sends a new list, by id, with repeated ids taken in turn, and the row being cast to kept.
#include "panel/ReceiverModel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace receiver_selector::test {
namespace {

using Rows = std::vector<std::optional<std::size_t>>;
constexpr std::nullopt_t none = std::nullopt;

// A receiver known by its id alone, named for where it is in its list: "x2" is the id x, the
// second entry of the list it came in.
std::vector<Receiver> listOf(const std::vector<std::string>& ids)
{
    std::vector<Receiver> receivers;
    for (const std::string& id : ids)
        receivers.push_back(
            {.friendlyName = id + std::to_string(receivers.size() + 1), .host = "192.0.2.7", .id = id, .port = 4711});
    return receivers;
}

std::vector<std::string> namesOf(const ReceiverModel& model)
{
    std::vector<std::string> names;
    for (const Receiver& receiver : model.receivers())
        names.push_back(receiver.friendlyName);
    return names;
}

struct ModelCase {
    const char* name;
    std::vector<std::string> before;
    std::vector<std::string> after;
    std::optional<std::size_t> held;
    // The names the model then lists: the new list's, the held row's from before.
    std::vector<std::string> listed;
    Rows previous;
    Rows nowAt;
};

void PrintTo(const ModelCase& modelCase, std::ostream* out)
{
    *out << modelCase.name;
}

class ReceiverModelTest : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ReceiverModelTest, TellsWhichRowStaysComesAndGoes)
{
    const ModelCase& given = GetParam();
    ReceiverModel model(listOf(given.before));
    const ReceiverModel::Change change = model.update(listOf(given.after), given.held);
    EXPECT_EQ(namesOf(model), given.listed);
    EXPECT_EQ(change.previous, given.previous);
    EXPECT_EQ(change.nowAt, given.nowAt);
    EXPECT_EQ(model.size(), given.listed.size());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ReceiverModelTest,
    ::testing::Values(
        ModelCase{"the same list", {"a", "b"}, {"a", "b"}, none, {"a1", "b2"}, {0, 1}, {0, 1}},
        ModelCase{"one comes first", {"a", "b"}, {"c", "a", "b"}, none, {"c1", "a2", "b3"}, {none, 0, 1}, {1, 2}},
        ModelCase{"one goes", {"a", "b", "c"}, {"a", "c"}, none, {"a1", "c2"}, {0, 2}, {0, none, 1}},
        ModelCase{"a new order", {"a", "b", "c"}, {"c", "a", "b"}, none, {"c1", "a2", "b3"}, {2, 0, 1}, {1, 2, 0}},
        ModelCase{"all go", {"a", "b"}, {}, none, {}, {}, {none, none}},
        ModelCase{"the first come", {}, {"a", "b"}, none, {"a1", "b2"}, {none, none}, {}},
        ModelCase{"a repeated id, taken in turn",
                  {"x", "x"},
                  {"x", "y", "x"},
                  none,
                  {"x1", "y2", "x3"},
                  {0, none, 1},
                  {0, 2}},
        ModelCase{"a repeated id, one fewer", {"x", "y", "x"}, {"x", "y"}, none, {"x1", "y2"}, {0, 1}, {0, 1, none}},
        ModelCase{"the held row stays after the row before it",
                  {"a", "b", "c"},
                  {"a", "c"},
                  1,
                  {"a1", "b2", "c2"},
                  {0, 1, 2},
                  {0, 1, 2}},
        ModelCase{"the held row stays first when nothing before it stays",
                  {"a", "b"},
                  {"c"},
                  1,
                  {"b2", "c1"},
                  {1, none},
                  {none, 0}},
        ModelCase{"the held row alone", {"a", "b"}, {}, 0, {"a1"}, {0}, {0, none}},
        ModelCase{"a held row that stays anyway", {"a", "b"}, {"b", "a"}, 0, {"b1", "a2"}, {1, 0}, {1, 0}}),
    [](const ::testing::TestParamInfo<ModelCase>& list) {
        std::string name = list.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(ReceiverModelTest, AStayingRowTakesTheNewListsNameAndAddress)
{
    ReceiverModel model({{.friendlyName = "Hall", .host = "192.0.2.7", .id = "hall", .port = 4711}});
    const ReceiverModel::Change change =
        model.update({{.friendlyName = "Front hall", .host = "192.0.2.9", .id = "hall", .port = 4712}});
    EXPECT_EQ(change.previous, Rows{0});
    EXPECT_EQ(model.at(0), (Receiver{.friendlyName = "Front hall", .host = "192.0.2.9", .id = "hall", .port = 4712}));
}

} // namespace
} // namespace receiver_selector::test
