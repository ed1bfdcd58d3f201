// SPDX-License-Identifier: MIT
// The real program with a live panel on a private X server: the host's update lines on its
// standard input, a person's real key presses through XTEST, and what the host reads back. And the
// same document without liveUpdates, whose standard input is never read.
#include "ProgramEnd.h"
#include "Samples.h"
#include "Subprocess.h"
#include "UniqueFd.h"
#include "XClient.h"
#include "XSession.h"

#include "receiver-selector/records/Documents.h"

#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace receiver_selector::test {
namespace {

InitData liveDocument(std::vector<Receiver> receivers)
{
    InitData initData = initDataWith(std::move(receivers));
    initData.liveUpdates = true;
    return initData;
}

class LivePanelTest : public ::testing::Test {
protected:
    LivePanelTest() : client(server.display()) {}

    std::unique_ptr<Subprocess> start(const InitData& initData)
    {
        ProcessOptions options;
        options.environment = programEnvironment(server.display());
        options.standardInputDescriptor = input.readEnd.get();
        auto program =
            std::make_unique<Subprocess>(std::vector<std::string>{RECEIVER_SELECTOR, documentFor(initData)}, options);
        // The host's end only: the selector holds its own.
        input.readEnd.reset();
        return program;
    }

    // Writes what a host writes to a live panel.
    void send(const std::string& bytes)
    {
        ASSERT_EQ(write(input.writeEnd.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void send(const Update& update)
    {
        const std::optional<std::string> line = writeUpdateLine(update);
        ASSERT_TRUE(line.has_value());
        send(*line);
    }

    // Sends the update, then waits until the panel has taken it: until its height is no longer
    // `height`.
    Rect sendAndWaitForResize(const Update& update, Window panel)
    {
        const int height = client.geometry(panel).height;
        send(update);
        EXPECT_TRUE(waitUntil([&] { return client.geometry(panel).height != height; }))
            << "the panel stayed " << height << " high";
        return client.geometry(panel);
    }

    void key(const std::string& name) { xdotool(server.display(), {"key", name}); }

    XServer server;
    XClient client;
    Pipe input;
};

TEST_F(LivePanelTest, RowsArriveAndGoACastFailsInItsRowAndTheNextCastWritesASecondLine)
{
    const Receiver a{"Living room", "192.168.1.20", "living-room-1", 7300};
    const Receiver b{"Kitchen", "192.168.1.31", "kitchen-1", 7300};
    const Receiver c{"Bedroom", "192.168.1.42", "bedroom-1", 6420};
    auto program = start(liveDocument({}));
    const Window panel = client.waitForPanel(*program);
    // The pointer away from the panel, which would otherwise hold its rows in place (below).
    xdotool(server.display(), {"mousemove", "0", "0"});
    const Rect empty = client.geometry(panel);

    // Three receivers, one by one: the panel grows downwards, its top edge where it was.
    std::vector<Receiver> found;
    std::vector<int> heights;
    for (const Receiver& receiver : {a, b, c}) {
        SCOPED_TRACE(receiver.friendlyName);
        found.push_back(receiver);
        const Rect shown = sendAndWaitForResize(ReceiversUpdate{found}, panel);
        EXPECT_EQ(shown.y, empty.y);
        EXPECT_EQ(shown.x, empty.x);
        EXPECT_GT(shown.height, heights.empty() ? empty.height : heights.back());
        heights.push_back(shown.height);
    }
    // Every row takes as much room as the one before it.
    const int pitch = heights[2] - heights[1];
    EXPECT_EQ(heights[1] - heights[0], pitch);

    // The focus on the second row; the third goes, and the focus stays on the second. (Whichever
    // the panel takes first, the keys or the update, the second row has the focus: the offscreen
    // tests show a focus that stays while rows above it go.)
    key("Tab");
    key("Tab");
    sendAndWaitForResize(ReceiversUpdate{{a, b}}, panel);
    key("space");
    EXPECT_EQ(program->waitForStandardOutputLine(), selectionLineFor(b, MediaType::tab));

    // The cast fails: the host's words show in the pressed row, the last of the two now, below its
    // address, and the panel takes input again with the focus there.
    const Rect casting = client.geometry(panel);
    EXPECT_EQ(failureColouredIn(server.display(), casting).count, 0);
    const Rect failed = sendAndWaitForResize(CastFailed{"Kitchen is busy"}, panel);
    EXPECT_GT(failed.height, casting.height);
    // The X server takes the panel's new size as soon as the panel asks for it; the words are
    // drawn into it a moment later.
    Coloured words;
    EXPECT_TRUE(waitUntil([&] { return (words = failureColouredIn(server.display(), failed)).count > 20; }))
        << "the words did not show; " << words.count << " pixels of their colour";
    // The pressed row, grown by the words' line, is the last of the panel; they are its last line,
    // below its name and address.
    const int pressedRowTop = failed.y + failed.height - (pitch + failed.height - casting.height);
    EXPECT_GT(words.top, pressedRowTop + pitch / 2);
    EXPECT_LE(words.bottom, failed.y + failed.height);

    // A second cast from where the focus is, the row that failed, writes a second line, and the
    // words go; then, once it has failed again, a third from the row above it.
    key("space");
    const std::string lines = selectionLineFor(b, MediaType::tab) + selectionLineFor(b, MediaType::tab);
    EXPECT_EQ(program->waitForStandardOutputLines(2), lines);
    EXPECT_TRUE(waitUntil([&] { return client.geometry(panel).height == casting.height; }));
    sendAndWaitForResize(CastFailed{"Still busy"}, panel);
    key("shift+Tab");
    key("space");
    EXPECT_EQ(program->waitForStandardOutputLines(3), lines + selectionLineFor(a, MediaType::tab));

    send(ClosePanel{});
    expectEndedCleanly(*program, lines + selectionLineFor(a, MediaType::tab));
}

TEST_F(LivePanelTest, ALongReasonForAFailedCastShowsWholeOverSeveralLinesOfItsRow)
{
    const Receiver cellar{"Cellar", "192.168.1.50", "cellar-1", 4711};
    const std::string reason = "The Cellar speaker is busy playing for another listener just now; ask them to stop, "
                               "or wait until their song ends, then retry.";
    auto program = start(liveDocument({}));
    const Window panel = client.waitForPanel(*program);
    xdotool(server.display(), {"mousemove", "0", "0"});
    sendAndWaitForResize(ReceiversUpdate{{cellar}}, panel);
    key("Tab");
    key("space");
    EXPECT_EQ(program->waitForStandardOutputLine(), selectionLineFor(cellar, MediaType::tab));

    // A short reason first: one line of it, which gives the height of a line.
    const Rect casting = client.geometry(panel);
    const Rect short_ = sendAndWaitForResize(CastFailed{"Busy"}, panel);
    Coloured oneLine;
    ASSERT_TRUE(waitUntil([&] { return (oneLine = failureColouredIn(server.display(), short_)).count > 5; }));
    const int line = short_.height - casting.height;
    ASSERT_GT(line, 0);

    key("space");
    program->waitForStandardOutputLines(2);
    ASSERT_TRUE(waitUntil([&] { return client.geometry(panel).height == casting.height; }));
    const Rect failed = sendAndWaitForResize(CastFailed{reason}, panel);
    // The row grows by several lines, and the words fill them, from below the address down.
    EXPECT_GE(failed.height - casting.height, 3 * line) << "the panel grew by " << failed.height - casting.height;
    Coloured words;
    EXPECT_TRUE(waitUntil([&] {
        words = failureColouredIn(server.display(), failed);
        return words.bottom - words.top > 2 * line;
    })) << "the words stand on "
        << words.bottom - words.top + 1 << " rows of pixels, one line being " << line;
    EXPECT_EQ(words.top, oneLine.top);
    EXPECT_LE(words.bottom, failed.y + failed.height);

    send(ClosePanel{});
    expectEndedCleanly(*program, selectionLineFor(cellar, MediaType::tab) + selectionLineFor(cellar, MediaType::tab));
}

TEST_F(LivePanelTest, AClickWherethePointerRestsCastsTheRowItRestedOnWhateverArrivedAboveIt)
{
    const std::vector<Receiver> first{livingRoom(), kitchen()};
    auto program = start(liveDocument(first));
    const Window panel = client.waitForPanel(*program);
    const Rect frame = client.geometry(panel);
    const auto [x, y] = lastCastButton(frame.x, frame.y, frame.width, frame.height);
    xdotool(server.display(), {"mousemove", std::to_string(x), std::to_string(y)});
    settle();

    // Rows arrive above it, one goes above it; each time the panel has changed, a click there
    // still casts the kitchen. The first click comes only once the list has taken the update:
    // the new rows are below the pointer's row too, so the panel grows.
    std::vector<Receiver> receivers = numberedReceivers(3);
    receivers.push_back(livingRoom());
    receivers.push_back(kitchen());
    receivers.push_back(bedroom());
    const int height = frame.height;
    send(ReceiversUpdate{receivers});
    ASSERT_TRUE(waitUntil([&] { return client.geometry(panel).height != height; }));
    xdotool(server.display(), {"click", "1"});
    const std::string line = selectionLineFor(kitchen(), MediaType::tab);
    EXPECT_EQ(program->waitForStandardOutputLine(), line);
    // Two rows above it go, and then the cast fails, in one write: once the failure shows (the
    // panel grows by its line, while the room of the rows that went stays), both have been taken.
    receivers.erase(receivers.begin(), receivers.begin() + 2);
    const int casting = client.geometry(panel).height;
    send(*writeUpdateLine(ReceiversUpdate{receivers}) + *writeUpdateLine(CastFailed{"Busy"}));
    ASSERT_TRUE(waitUntil([&] { return client.geometry(panel).height > casting; }));
    xdotool(server.display(), {"click", "1"});
    EXPECT_EQ(program->waitForStandardOutputLines(2), line + line);
    key("Escape");
    expectEndedCleanly(*program, line + line);
}

TEST_F(LivePanelTest, ABadUpdateEndsWithItsMessageAndAnEarlierSelectionLineIsWhole)
{
    const Receiver kitchenSpeaker{"Kitchen", "192.168.1.31", "kitchen-1", 7300};
    const struct {
        const char* name;
        bool castFirst;
        std::string bytes;
    } cases[] = {
        {"a line that is not JSON", true, "receivers\n"},
        {"a line that names no kind of update", true, "{\"receivers\":[],\"close\":true}\n"},
        {"a receiver without its port", true,
         R"({"receivers":[{"friendlyName":"K","host":"h","id":"k"}]})"
         "\n"},
        {"a line longer than 1 MiB", true, "{\"castFailed\":\"" + std::string(std::size_t{1024} * 1024, 'x') + "\"}\n"},
        {"a cast failure while no cast runs", false, "{\"castFailed\":\"nothing was cast\"}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        input = Pipe();
        auto program = start(liveDocument({kitchenSpeaker}));
        client.waitForPanel(*program);
        std::string line;
        if (c.castFirst) {
            key("Tab");
            key("space");
            line = selectionLineFor(kitchenSpeaker, MediaType::tab);
            EXPECT_EQ(program->waitForStandardOutputLine(), line);
        }
        send(c.bytes);
        const std::optional<Exit> exit = program->waitForExit();
        ASSERT_TRUE(exit.has_value());
        EXPECT_TRUE(exit->exited) << "killed by signal " << exit->status;
        EXPECT_EQ(exit->status, 1);
        EXPECT_EQ(program->standardError(), "Error: Failed to parse update data\n");
        EXPECT_EQ(program->standardOutput(), line);
    }
}

// Fontconfig prints its own warnings on standard error about what it finds wrong in the
// environment, and its debug output on standard output, and the host's streams carry the
// contract's lines alone.
TEST_F(LivePanelTest, WhateverTheEnvironmentTellsFontconfigTheStreamsCarryTheContractAlone)
{
    const struct {
        const char* name;
        std::map<std::string, std::optional<std::string>> environment;
    } cases[] = {
        {"a locale that names no language", {{"LC_ALL", std::nullopt}, {"LANG", "bogus_XX.FOO"}}},
        {"a locale that names no region", {{"LC_ALL", "de_DEUTSCH"}}},
        {"FC_LANG naming no language", {{"FC_LANG", "xyzzy"}}},
        {"a configuration file that does not parse", {{"FONTCONFIG_FILE", "/dev/null"}}},
        {"a configuration file that does not exist", {{"FONTCONFIG_FILE", "/nonexistent/fonts.conf"}}},
        {"fontconfig's debug output asked for", {{"FC_DEBUG", "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        input = Pipe();
        ProcessOptions options;
        options.environment = programEnvironment(server.display());
        for (const auto& [name, value] : c.environment)
            options.environment[name] = value;
        options.standardInputDescriptor = input.readEnd.get();
        Subprocess program({RECEIVER_SELECTOR, documentFor(liveDocument({kitchen()}))}, options);
        input.readEnd.reset();
        const Window panel = client.waitForPanel(program);
        // Names in other scripts, which Qt finds fonts for through fontconfig as they show.
        sendAndWaitForResize(
            ReceiversUpdate{
                {kitchen(), Receiver{"\xE4\xBC\x9A\xE8\xAD\xB0\xE5\xAE\xA4 \xD8\xBA\xD8\xB1\xD9\x81\xD8\xA9",
                                     "10.0.0.9", "meeting-room", 4711}}},
            panel);
        send("{\"receivers\":3}\n");
        const std::optional<Exit> exit = program.waitForExit();
        ASSERT_TRUE(exit.has_value());
        EXPECT_TRUE(exit->exited) << "killed by signal " << exit->status;
        EXPECT_EQ(exit->status, 1);
        EXPECT_EQ(program.standardError(), "Error: Failed to parse update data\n");
        EXPECT_EQ(program.standardOutput(), "");
    }
}

TEST_F(LivePanelTest, TheEndOfTheInputChangesNothing)
{
    auto program = start(liveDocument({kitchen()}));
    const Window panel = client.waitForPanel(*program);
    xdotool(server.display(), {"mousemove", "0", "0"});
    sendAndWaitForResize(ReceiversUpdate{{livingRoom(), kitchen()}}, panel);
    input.writeEnd.reset();
    settle();
    EXPECT_TRUE(program->isRunning());
    key("Tab");
    key("Tab");
    key("space");
    EXPECT_EQ(program->waitForStandardOutputLine(), selectionLineFor(kitchen(), MediaType::tab));
    key("Escape");
    expectEndedCleanly(*program, selectionLineFor(kitchen(), MediaType::tab));
}

TEST_F(LivePanelTest, WithoutLiveUpdatesStandardInputIsNeverReadWhateverItHolds)
{
    auto program = start(initDataWith({livingRoom(), kitchen()}));
    client.waitForPanel(*program);
    // What a live panel would act on at once, and what it would refuse.
    const std::string bytes =
        *writeUpdateLine(ReceiversUpdate{{bedroom()}}) + *writeUpdateLine(ClosePanel{}) + "not an update\n";
    send(bytes);
    settle();
    EXPECT_TRUE(program->isRunning());
    key("Tab");
    key("Tab");
    key("space");
    const std::string line = selectionLineFor(kitchen(), MediaType::tab);
    EXPECT_EQ(program->waitForStandardOutputLine(), line);
    send("{\"castFailed\":\"after the cast\"}\n");
    settle();
    client.takeFocus();
    expectEndedCleanly(*program, line);
    // Every byte is still in the pipe, unread.
    int unread = 0;
    ASSERT_EQ(ioctl(input.writeEnd.get(), FIONREAD, &unread), 0);
    EXPECT_EQ(unread, static_cast<int>(bytes.size() + std::string("{\"castFailed\":\"after the cast\"}\n").size()));
}

} // namespace
} // namespace receiver_selector::test
