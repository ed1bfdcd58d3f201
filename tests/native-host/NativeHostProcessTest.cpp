// SPDX-License-Identifier: MIT
// The real native host as a browser runs it: framed messages on its standard input, framed answers
// read back byte for byte, with the real selector beside it, on no display and on a private X
// server where a person chooses with real key presses.
#include "NativeMessages.h"
#include "Samples.h"
#include "Subprocess.h"
#include "UniqueFd.h"
#include "XClient.h"
#include "XSession.h"

#include "receiver-selector/records/Documents.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace receiver_selector::test {
namespace {

// The document goes in as it stands, neither quoted nor escaped, so what documentFor gives has to
// be JSON text already.
std::string openMessage(const InitData& initData)
{
    return R"({"open":)" + documentFor(initData) + "}";
}

std::string selectionMessageFor(const Receiver& receiver, MediaType mediaType)
{
    std::string line = selectionLineFor(receiver, mediaType);
    // Takes off the line's last character so that the closing brace can follow the selection
    // directly. The line must not be empty, as pop_back on an empty string is undefined.
    line.pop_back();
    return R"({"selection":)" + line + "}";
}

// The tests compare it byte for byte, so the order of the keys and the missing spaces count. The
// same text is expected whether the panel closed because it lost the focus or because the
// extension sent "close".
const std::string closedMessage = R"({"ended":{"exitStatus":0,"signal":null,"message":"","error":null}})";

// Neither text is escaped here: a caller whose message holds a quote must pass the backslash too,
// as the raw strings with {\"open\": DOCUMENT} do.
std::string errorMessage(const std::string& code, const std::string& message)
{
    return R"({"error":{"code":")" + code + R"(","message":")" + message + R"("}})";
}

// The list may be empty, and the live test starts that way. Without the liveUpdates flag the host
// answers an update with the error "not-live".
InitData liveDocument(std::vector<Receiver> receivers)
{
    InitData initData = initDataWith(std::move(receivers));
    initData.liveUpdates = true;
    return initData;
}

// The host as a browser starts it: with the browser's own arguments, its standard input a pipe
// the test writes the extension's messages to.
class HostRun {
public:
    explicit HostRun(const std::map<std::string, std::optional<std::string>>& environment)
    {
        ProcessOptions options;
        options.environment = environment;
        options.standardInputDescriptor = input_.readEnd.get();
        host_ = std::make_unique<Subprocess>(
            std::vector<std::string>{NATIVE_HOST, "chrome-extension://abcdefghijklmnopabcdefghijklmnop/"}, options);
        // The host has its own copy of the read end by now. Were this one kept open, a write after
        // the host's end would go into a pipe that nobody empties instead of failing.
        input_.readEnd.reset();
    }

    Subprocess& process() { return *host_; }

    void send(const std::string& json) { sendBytes(framedMessage(json)); }
    // One write has to take all the bytes. For a message larger than the pipe holds, such as the
    // one of just over 1 MiB, that means waiting here while the host reads. A failed assertion
    // leaves only this function, so the test itself goes on.
    void sendBytes(const std::string& bytes)
    {
        ASSERT_EQ(write(input_.writeEnd.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // The extension disconnects.
    void disconnect() { input_.writeEnd.reset(); }

    // Every message the host has written once there are `count`; what there is when they do not
    // come.
    std::vector<std::string> messages(std::size_t count)
    {
        // The result of the wait is not looked at: the caller's comparison shows what is missing.
        // The output is parsed again afterwards in full, not cut to the count, so an extra message
        // already written fails that comparison too.
        host_->waitForStandardOutput([count](const std::string& out) { return framedMessagesIn(out).size() >= count; });
        return framedMessagesIn(host_->standardOutput());
    }

    // The selector the host started: its only child.
    pid_t selector()
    {
        pid_t child = -1;
        // The kernel lists here the children of a single thread. The thread whose id equals the
        // process id is the main one, so a selector started from another thread would not be
        // found.
        const std::string children =
            "/proc/" + std::to_string(host_->pid()) + "/task/" + std::to_string(host_->pid()) + "/children";
        // The file is empty until the host has started its child, and then the extraction fails,
        // which counts as not yet. It is opened anew for each try, since a stream that has reached
        // the end stays there.
        if (!waitUntil([&] { return std::ifstream(children) >> child ? child > 0 : false; }))
            throw std::runtime_error("the host started no selector; it said: " + host_->standardError());
        return child;
    }

private:
    // Declared before host_ because members are built in this order and the constructor hands the
    // read end to the process. They are destroyed in reverse, so host_ goes while the write end is
    // still open, unless disconnect() closed it.
    Pipe input_;
    std::unique_ptr<Subprocess> host_;
};

// An empty standard error is part of a good end here: a host that ends as expected but complains
// on the way still fails.
void expectExit(Subprocess& process, Exit expected)
{
    const std::optional<Exit> exit = process.waitForExit();
    // Has to be fatal, as the next line reads the value, and reading an empty optional is
    // undefined.
    ASSERT_TRUE(exit.has_value()) << "it did not end";
    EXPECT_EQ(describe(*exit), describe(expected)) << process.standardError();
    EXPECT_EQ(process.standardError(), "");
}

std::map<std::string, std::optional<std::string>> noDisplay()
{
    return {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"LC_ALL", "C"}};
}

TEST(NativeHostProcessTest, RefusesEachMessageItCannotTakeWithItsErrorAndGoesOn)
{
    HostRun run(noDisplay());
    // 1,048,577 bytes, a single one over the limit of 1 MiB.
    const std::string tooLong(std::size_t{1024} * 1024 + 1, ' ');
    InitData longDocument = initDataWith({livingRoom()});
    // The name alone is 131,072 bytes, so the document around it must pass the 128 KiB limit. The
    // whole message stays far below 1 MiB and so gets "document-too-long", not "too-long".
    longDocument.i18n_extensionName = std::string(std::size_t{128} * 1024, 'x');
    for (const std::string& message : {std::string("{"), std::string("[1]"), std::string(R"({"receivers":[]})"),
                                       std::string(R"({"open":{"receivers":[]}})"), openMessage(longDocument)})
        run.send(message);
    run.sendBytes(framedMessage(tooLong));
    // In the order of sending. The first four messages each get one step further than the last:
    // "{" does not parse, "[1]" parses but is no object, the third is an object without "open",
    // and the fourth opens something that is no input document.
    const std::vector<std::string> refusals{
        errorMessage("not-json", "the message is not JSON"),
        errorMessage("not-an-object", "the message is not a JSON object"),
        errorMessage("not-open", R"(no panel is open: the first message is {\"open\": DOCUMENT})"),
        errorMessage("not-an-input-document", "not an input document: open.defaultMediaType is missing"),
        errorMessage("document-too-long",
                     "the input document is longer than the 128 KiB (131,072 bytes) one argument may be"),
        errorMessage("too-long", "the message is longer than 1 MiB (1,048,576 bytes), which no input document and no "
                                 "update line is"),
    };
    EXPECT_EQ(run.messages(refusals.size()), refusals);
    EXPECT_TRUE(run.process().isRunning());

    // After all that an open is taken: here, with no display, the selector says why it cannot show
    // its panel, and that is its end.
    run.send(openMessage(initDataWith({livingRoom()})));
    const std::vector<std::string> messages = run.messages(refusals.size() + 1);
    ASSERT_EQ(messages.size(), refusals.size() + 1);
    // Only the two ends of the message are fixed, because the text between them is the selector's
    // own.
    EXPECT_TRUE(messages.back().starts_with(R"({"ended":{"exitStatus":1,"signal":null,"message":")"))
        << messages.back();
    EXPECT_NE(messages.back().find("display"), std::string::npos) << messages.back();
    EXPECT_TRUE(messages.back().ends_with(R"(","error":null}})")) << messages.back();
    // The selector's status of 1 is told in the message only. The host itself ends with 0, and
    // does so although its input is still open.
    expectExit(run.process(), {true, 0});
}

TEST(NativeHostProcessTest, WithoutAMessageTheEndOfItsInputEndsIt)
{
    HostRun run(noDisplay());
    // A framed "{}" is six bytes, four of length and two of JSON. The first five announce two
    // bytes and bring one, so the input ends in the middle of a message, which must bring no
    // answer and no error.
    run.sendBytes(framedMessage("{}").substr(0, 5));
    run.disconnect();
    expectExit(run.process(), {true, 0});
    EXPECT_EQ(run.process().standardOutput(), "");
}

TEST(NativeHostProcessTest, RegistersItsOwnPathAndSaysHowWhenAskedForHelp)
{
    std::string home = (std::filesystem::temp_directory_path() / "native-host-home-XXXXXX").string();
    // mkdtemp writes the real name over the X's in the string's own buffer, so home is the
    // folder's path from here on.
    ASSERT_NE(mkdtemp(home.data()), nullptr);
    ProcessOptions options;
    options.environment = {{"HOME", home}, {"XDG_CONFIG_HOME", std::nullopt}};
    const Completed registered = runToCompletion(
        {NATIVE_HOST, "register", "--browser", "firefox", "--extension", "helper@stream-tools.test"}, options);
    const std::string manifest = home + "/.mozilla/native-messaging-hosts/org.receiver_selector.native_host.json";
    EXPECT_EQ(describe(registered.exit), "exit status 0") << registered.standardError;
    EXPECT_EQ(registered.standardOutput, manifest + " allows helper@stream-tools.test\n");
    std::ifstream in(manifest);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The host writes its resolved path, so the expected one goes through canonical too; a build
    // folder reached by a symbolic link would differ otherwise.
    EXPECT_NE(text.find("\"path\": \"" + std::filesystem::canonical(NATIVE_HOST).string() + "\","), std::string::npos)
        << text;
    std::filesystem::remove_all(home);

    const Completed help = runToCompletion({NATIVE_HOST, "--help"});
    EXPECT_EQ(describe(help.exit), "exit status 0");
    EXPECT_TRUE(help.standardOutput.starts_with("usage: receiver-selector-native-host register --browser"))
        << help.standardOutput;
}

class NativeHostOnXServerTest : public ::testing::Test {
protected:
    NativeHostOnXServerTest() : client(server.display()) {}

    void key(const std::string& name) { xdotool(server.display(), {"key", name}); }
    // Asks for the selector first, which waits until the host has a child, and then looks for that
    // process's window.
    Window waitForPanel(HostRun& run) { return client.waitForPanel(run.selector(), run.process()); }

    // Has to stand before client, whose constructor needs the display; it also outlives client, so
    // the connection goes before the server does.
    XServer server;
    XClient client;
};

TEST_F(NativeHostOnXServerTest, APressReachesTheExtensionWhileThePanelIsOpenAndTheEndComesLast)
{
    // Quotes, a four-byte UTF-8 character and an address with a zone after "%" all have to come
    // back unchanged in the selection.
    const Receiver den{"Den \"west\" \xF0\x9F\x93\xBA", "fe80::1%eth0", "den-1", 42000};
    HostRun run(programEnvironment(server.display()));
    run.send(openMessage(initDataWith({livingRoom(), den})));
    const pid_t selector = run.selector();
    waitForPanel(run);

    // A second open, and an update to a panel that is not live, are refused; the panel stays.
    run.send(openMessage(initDataWith({kitchen()})));
    run.send(R"({"receivers":[]})");
    std::vector<std::string> expected{
        errorMessage("already-open", "a panel is open already, and a connection opens a single panel"),
        errorMessage("not-live", R"(the panel is not live: its document did not ask for \"liveUpdates\": true)"),
    };
    EXPECT_EQ(run.messages(2), expected);
    // Together the keys must choose the second receiver with the media type screen, not the tab
    // that the live test gets without changing it.
    key("Down");
    key("End");
    key("Return");
    expected.push_back(selectionMessageFor(den, MediaType::screen));
    EXPECT_EQ(run.messages(3), expected);
    EXPECT_TRUE(isAlive(selector)) << "the panel closed with the choice";

    // A panel that is not live closes when it loses the focus, and the message of its end has to
    // follow the selection.
    client.takeFocus();
    expected.push_back(closedMessage);
    EXPECT_EQ(run.messages(4), expected);
    expectExit(run.process(), {true, 0});
}

TEST_F(NativeHostOnXServerTest, ALivePanelTakesUpdatesAFailedCastAndASecondChoiceThenCloses)
{
    HostRun run(programEnvironment(server.display()));
    run.send(openMessage(liveDocument({})));
    const Window panel = waitForPanel(run);
    xdotool(server.display(), {"mousemove", "0", "0"});
    const int empty = client.geometry(panel).height;
    run.send(R"({"receivers":[)" + text(receiverObject(livingRoom())) + "," + text(receiverObject(kitchen())) + "]}");
    ASSERT_TRUE(waitUntil([&] { return client.geometry(panel).height > empty; })) << "the receivers never came";
    // Read once the rows are in, as the measure for the next wait: a failure shown in a row has to
    // make the panel taller than this.
    const int twoRows = client.geometry(panel).height;

    // The kitchen, the second row.
    key("Tab");
    key("Tab");
    key("space");
    EXPECT_EQ(run.messages(1), std::vector<std::string>{selectionMessageFor(kitchen(), MediaType::tab)});
    // A reason whose bytes are not UTF-8 would make a line longer than the panel takes, each byte
    // U+FFFD's three: refused, and the panel goes on.
    run.send(R"({"castFailed":")" + std::string(std::size_t{400} * 1024, '\xFF') + R"("})");
    run.send(R"({"castFailed":"The kitchen speaker is busy."})");
    ASSERT_TRUE(waitUntil([&] { return client.geometry(panel).height > twoRows; })) << "no failure shown in its row";
    // The focus is on the kitchen's button again; the second choice is the row above.
    key("shift+Tab");
    key("space");
    std::vector<std::string> expected{
        selectionMessageFor(kitchen(), MediaType::tab),
        errorMessage("too-long", "the update line would be longer than the 1 MiB (1,048,576 bytes) a live panel takes"),
        selectionMessageFor(livingRoom(), MediaType::tab),
    };
    EXPECT_EQ(run.messages(3), expected);
    run.send(R"({"close":true})");
    expected.push_back(closedMessage);
    EXPECT_EQ(run.messages(4), expected);
    expectExit(run.process(), {true, 0});
}

TEST_F(NativeHostOnXServerTest, TheExtensionDisconnectingEndsTheSelectorBeforeTheHost)
{
    HostRun run(programEnvironment(server.display()));
    run.send(openMessage(liveDocument({kitchen()})));
    const pid_t selector = run.selector();
    waitForPanel(run);
    run.disconnect();
    expectExit(run.process(), {true, 0});
    // The host's end has been waited for, so a selector alive at this point has outlived it.
    EXPECT_FALSE(isAlive(selector)) << "the panel outlived the host";
    EXPECT_EQ(run.process().standardOutput(), "") << "nobody is left to tell of the end";
}

TEST_F(NativeHostOnXServerTest, ABrowsersSignalEndsTheSelectorAndThenTheHostByThatSignal)
{
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        HostRun run(programEnvironment(server.display()));
        run.send(openMessage(initDataWith({kitchen()})));
        const pid_t selector = run.selector();
        waitForPanel(run);
        run.process().sendSignal(signal);
        // False means ended by a signal, with its number beside it. An ordinary exit with a status
        // such as 128 plus the number would not pass.
        expectExit(run.process(), {false, signal});
        EXPECT_FALSE(isAlive(selector)) << "the panel outlived the host";
    }
}

} // namespace
} // namespace receiver_selector::test
