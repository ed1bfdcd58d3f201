// SPDX-License-Identifier: MIT
// The resident panel, proved with the real executable, the real server and real X servers, window
// managers and Wayland compositors: a host sees the same bytes, statuses and signals from a
// selector the server serves as from one that shows its panel itself, and a panel that takes the
// focus as a fresh one does; a server that dies or stops costs a host a failure at most, and the
// next launch shows its panel itself.
#include "Desktops.h"
#include "ProgramEnd.h"
#include "Samples.h"
#include "Subprocess.h"
#include "UniqueFd.h"
#include "Weston.h"
#include "XClient.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace receiver_selector::test {
namespace {

using Environment = std::map<std::string, std::optional<std::string>>;

// The two endings are told apart by these texts: a killed server gives the first, a stopped server
// and panel the second. They are compared in full, newline included.
const std::string lostPanel = "receiver-selector: the resident panel ended unexpectedly\n";
const std::string silentPanel = "receiver-selector: the resident panel stopped answering\n";
// What Tab and Space are expected to write for the documents below: sampleDocument() puts the
// living room first, and the media type is the tab.
const std::string firstReceiverLine = selectionLineFor(livingRoom(), MediaType::tab);

std::string temporaryRuntimeDirectory()
{
    // mkdtemp writes the random name over the six X characters, so the string has to be
    // modifiable; the directory it makes has mode 0700.
    std::string pattern = (std::filesystem::temp_directory_path() / "selector-resident-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a runtime directory");
    return pattern;
}

// Whether the process loaded Qt: a selector that a standby panel serves never does.
bool loadedQt(pid_t pid)
{
    // The answer holds only while the process runs. One that has gone has no mappings left to read
    // and counts as not having loaded Qt, so the tests ask this before they let a selector end.
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libQt6Core") != std::string::npos)
            return true;
    return false;
}

// The resident server, started directly in a runtime directory of its own with the environment
// the selectors get, so that it readies a standby for them at once; it says what it does.
class ResidentServer {
public:
    // The server takes over the runtime directory, whether it made one or was passed one: the
    // destructor removes it with all it holds.
    explicit ResidentServer(Environment environment, std::vector<std::string> arguments = {},
                            std::string runtime = temporaryRuntimeDirectory())
        : runtime_(std::move(runtime)), environment_(std::move(environment))
    {
        // This replaces whatever the caller's environment said, and selectorOptions() hands out
        // the same map. Server and selectors thus agree on the socket's directory and on the rest
        // of the environment that a standby was readied for.
        environment_["XDG_RUNTIME_DIR"] = runtime_;
        std::vector<std::string> command{RECEIVER_SELECTOR_SERVER, "--verbose"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        ProcessOptions options;
        options.environment = environment_;
        // The log is a file, so that log() can give the whole of it again and again while the
        // server runs; waitForReadyPanels() and panelOf() both search it from the beginning.
        log_ = unnamedFile();
        options.standardErrorDescriptor = log_.get();
        process_ = std::make_unique<Subprocess>(command, options);
    }
    ~ResidentServer()
    {
        // The process goes before the directory it was given. The error_code overload then keeps a
        // failed removal from throwing out of the destructor.
        process_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(runtime_, ignored);
    }

    // What a selector needs to find this server.
    ProcessOptions selectorOptions() const
    {
        ProcessOptions options;
        options.environment = environment_;
        return options;
    }
    const std::string& runtime() const { return runtime_; }
    std::string socket() const { return runtime_ + "/receiver-selector.socket"; }
    Subprocess& process() { return *process_; }
    std::string log() const { return contentsOf(log_); }

    // Waits until `count` standbys in all have told the server they are ready.
    void waitForReadyPanels(std::size_t count)
    {
        // The count runs from the server's start and does not fall when a standby is used up.
        // After one panel has got ready and served a selector, waiting for 1 returns at once, and
        // waiting for 2 waits for its successor.
        const bool ready = waitUntil([&] {
            const std::string said = log();
            std::size_t found = 0;
            for (std::size_t at = said.find("a panel is ready"); at != std::string::npos;
                 at = said.find("a panel is ready", at + 1))
                ++found;
            return found >= count;
        });
        // ASSERT_TRUE returns from this helper alone, which is why the helper returns void; the
        // failure is recorded and the calling test goes on.
        ASSERT_TRUE(ready) << "no standby panel got ready; the server said:\n" << log();
    }

    // The process of the panel that serves the selector `pid`.
    pid_t panelOf(pid_t selector) const
    {
        std::smatch match;
        const std::string said = log();
        // The words after the number keep one pid from matching the start of another: for selector
        // 41, "served selector 41 by panel 57" gives 57, while "served selector 412 by panel 60"
        // does not match. The line has to be in the log already, as this method does not wait for
        // it.
        const std::regex served("served selector " + std::to_string(selector) + " by panel ([0-9]+)");
        if (!std::regex_search(said, match, served))
            throw std::runtime_error("the server did not serve " + std::to_string(selector) + ":\n" + said);
        return static_cast<pid_t>(std::stol(match[1]));
    }

private:
    std::string runtime_;
    Environment environment_;
    UniqueFd log_;
    std::unique_ptr<Subprocess> process_;
};

const std::string& sampleDocument()
{
    // The order matters: the living room is the receiver that firstReceiverLine names, and the
    // second receiver shows that the first one was chosen and not merely the only one.
    static const std::string document = documentFor(initDataWith({livingRoom(), kitchen()}));
    return document;
}

// Gives each test an X server, a client on it and a resident server with a standby ready. Tests
// that need a selector on screen go through startServed(), which also leaves the panel's window in
// `panel`.
class ResidentOnXServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<ResidentServer>(programEnvironment(x.display()));
        // Without a standby ready, a selector might show its panel itself, and the test would say
        // nothing about the resident one.
        server->waitForReadyPanels(1);
    }

    // A selector the resident panel serves, on screen with the keyboard.
    std::unique_ptr<Subprocess> startServed(ProcessOptions options, const std::string& document = sampleDocument())
    {
        auto selector = std::make_unique<Subprocess>(std::vector<std::string>{RECEIVER_SELECTOR, document}, options);
        // Each call overwrites `panel`, so a test with two selectors has to copy the first window
        // before it starts the second.
        panel = client.waitForPanel(*selector);
        // On screen both kinds of panel look alike; Qt in the selector's own process is what gives
        // away that it was not served. The check has to come now, while the selector is still
        // waiting on its panel.
        EXPECT_FALSE(loadedQt(selector->pid())) << "the selector showed its panel itself";
        return selector;
    }
    std::unique_ptr<Subprocess> startServed() { return startServed(server->selectorOptions()); }

    // Members are destroyed in reverse order, so the resident server goes first and the X server,
    // which the others use, goes last.
    XServer x;
    XClient client{x.display()};
    std::unique_ptr<ResidentServer> server;
    Window panel = 0;
};

TEST_F(ResidentOnXServerTest, TabAndSpaceCastTheFirstReceiverAndEscapeThenEndsWith0)
{
    std::unique_ptr<Subprocess> selector = startServed();
    xdotool(x.display(), {"key", "Tab", "space"});
    ASSERT_TRUE(selector->waitForStandardOutputLine()) << selector->standardError();
    // Escape is sent only after the line has arrived, which proves that the line is written at the
    // press and not held back until the panel closes.
    xdotool(x.display(), {"key", "Escape"});
    expectEndedCleanly(*selector, firstReceiverLine, server->log());
}

TEST_F(ResidentOnXServerTest, ALineThatCannotBeWrittenEndsWithTheWriteFailureAnd1)
{
    ProcessOptions options = server->selectorOptions();
    // /dev/full opens like any file but fails every write with "no space left on device", so the
    // failure comes at the press of Space. No Escape is sent: the selector has to end by itself.
    options.standardOutputFile = "/dev/full";
    std::unique_ptr<Subprocess> selector = startServed(options);
    xdotool(x.display(), {"key", "Tab", "space"});
    const std::optional<Exit> exit = selector->waitForExit();
    ASSERT_TRUE(exit);
    EXPECT_EQ(describe(*exit), "exit status 1");
    // This message has no newline at its end, unlike the parse failures elsewhere in these tests,
    // and the comparison is exact.
    EXPECT_EQ(selector->standardError(), "Error: Failed to write output data");
}

// A live panel's update lines through the selector's standard input, which the panel reads itself.
struct LiveCase {
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    std::string lines;
    std::string standardError;
    int status;
};

// The fixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class ResidentLiveTest : public ResidentOnXServerTest, public ::testing::WithParamInterface<LiveCase> {};

TEST_P(ResidentLiveTest, UpdateLinesReachThePanelAndEndItAsTheyAsk)
{
    const LiveCase& live = GetParam();
    InitData initData = initDataWith({livingRoom()});
    initData.liveUpdates = true;
    // The lines are in the pipe before the selector starts, so the panel finds them however soon
    // it begins to read.
    const UniqueFd input = pipeHolding(live.lines);
    ProcessOptions options = server->selectorOptions();
    options.standardInputDescriptor = input.get();
    // Started directly and not through startServed(): the lines may close the panel before its
    // window could be waited for, or the selector's mappings read.
    auto selector =
        std::make_unique<Subprocess>(std::vector<std::string>{RECEIVER_SELECTOR, documentFor(initData)}, options);
    const std::optional<Exit> exit = selector->waitForExit();
    ASSERT_TRUE(exit) << "the live panel did not end; the server said:\n" << server->log();
    EXPECT_EQ(describe(*exit), "exit status " + std::to_string(live.status));
    EXPECT_EQ(selector->standardError(), live.standardError);
    EXPECT_EQ(selector->standardOutput(), "");
    // By now the selector has ended and loadedQt() could tell nothing, so the server's log has to
    // show who served it.
    EXPECT_FALSE(server->log().find("served selector " + std::to_string(selector->pid())) == std::string::npos)
        << "the selector showed its panel itself";
}

// In "Close" the first line only empties the list of receivers and must not end the panel; the
// second line ends it with status 0 and no message. In "NotAnUpdate" the line is valid JSON, but
// its receivers are a number, so the panel ends with the parse message and status 1.
INSTANTIATE_TEST_SUITE_P(Lines, ResidentLiveTest,
                         ::testing::Values(LiveCase{"Close",
                                                    R"({"receivers":[]})"
                                                    "\n"
                                                    R"({"close":true})"
                                                    "\n",
                                                    "", 0},
                                           LiveCase{"NotAnUpdate", "{\"receivers\":7}\n",
                                                    "Error: Failed to parse update data\n", 1}),
                         [](const auto& instance) { return std::string(instance.param.name); });

class ResidentSignalTest : public ResidentOnXServerTest, public ::testing::WithParamInterface<int> {};

TEST_P(ResidentSignalTest, TheSelectorEndsByTheSignalAndItsPanelCloses)
{
    std::unique_ptr<Subprocess> selector = startServed();
    // Looked up while the selector is alive and known to be served, so that the panel's own
    // process can be watched after the selector has gone.
    const pid_t panelProcess = server->panelOf(selector->pid());
    selector->sendSignal(GetParam());
    const std::optional<Exit> exit = selector->waitForExit();
    ASSERT_TRUE(exit);
    // Exit{false, n} stands for an end by signal n. The selector has to die of the signal itself,
    // so that a host's wait status is the one it would see without a server; an exit status of its
    // own would not match.
    EXPECT_EQ(describe(*exit), describe(Exit{false, GetParam()}));
    // The selector cannot catch SIGKILL, so in that case it has no chance to tell the panel to
    // close: the other side has to notice that it is gone.
    EXPECT_TRUE(waitUntil([&] { return !isAlive(panelProcess); })) << "the panel outlived its selector";
    EXPECT_TRUE(waitUntil([&] { return client.mappedTopLevels().empty(); })) << "the panel's window stayed";
}

// sigabbrev_np gives the name without its prefix, so the tests are called TERM and KILL.
INSTANTIATE_TEST_SUITE_P(Signals, ResidentSignalTest, ::testing::Values(SIGTERM, SIGKILL),
                         [](const auto& instance) { return std::string(sigabbrev_np(instance.param)); });

TEST_F(ResidentOnXServerTest, TwoSelectorsAtOnceEachHaveTheirOwnPanelAndOneEndingLeavesTheOther)
{
    std::unique_ptr<Subprocess> first = startServed();
    const Window firstPanel = panel;
    // The first standby was used up by the first selector. Since the count is cumulative, 2 means
    // that another one has got ready since.
    server->waitForReadyPanels(2);
    std::unique_ptr<Subprocess> second = startServed();
    ASSERT_NE(panel, firstPanel);
    // The second has the keyboard; Escape closes it alone.
    xdotool(x.display(), {"key", "Escape"});
    expectEndedCleanly(*second, "", server->log());
    // Gives the first selector time to end wrongly, should the second one's closing reach it;
    // without the pause, isRunning() could be asked too early to notice.
    settle();
    ASSERT_TRUE(first->isRunning()) << "the first panel ended with the second";
    // The fixture starts no window manager that would pass the keyboard on when the second panel
    // closes, so the focus is set by hand. --sync waits until it has moved, before the keys are
    // sent.
    xdotool(x.display(), {"windowfocus", "--sync", std::to_string(firstPanel)});
    xdotool(x.display(), {"key", "Tab", "space"});
    ASSERT_TRUE(first->waitForStandardOutputLine());
    EXPECT_EQ(first->standardOutput(), firstReceiverLine);
}

TEST_F(ResidentOnXServerTest, TheServerKilledEndsItsSelectorsWith1AndTheNextLaunchShowsItsOwnPanel)
{
    std::unique_ptr<Subprocess> selector = startServed();
    // SIGKILL gives the server no chance to say goodbye or tidy up: the selector learns of it only
    // by losing its connection.
    server->process().sendSignal(SIGKILL);
    const std::optional<Exit> exit = selector->waitForExit();
    ASSERT_TRUE(exit);
    EXPECT_EQ(describe(*exit), "exit status 1");
    EXPECT_EQ(selector->standardError(), lostPanel);
    // Its socket is left behind, stale.
    ASSERT_TRUE(std::filesystem::exists(server->socket()));
    // The same options as before, so this launch finds the stale socket at the place where it
    // looks for a server, and has to carry on without one.
    Subprocess next({RECEIVER_SELECTOR, sampleDocument()}, server->selectorOptions());
    client.waitForPanel(next);
    EXPECT_TRUE(loadedQt(next.pid()));
    xdotool(x.display(), {"key", "Tab", "space", "Escape"});
    expectEndedCleanly(next, firstReceiverLine);
}

TEST_F(ResidentOnXServerTest, AStoppedServerEndsItsSelectorsWith1AndTheNextLaunchShowsItsOwnPanel)
{
    std::unique_ptr<Subprocess> selector = startServed();
    const pid_t panelProcess = server->panelOf(selector->pid());
    // A stopped process keeps its connections open, so the selector sees silence and no end of
    // stream, and gives the other message. The panel is stopped too, so that neither of the two
    // can answer.
    server->process().sendSignal(SIGSTOP);
    ASSERT_EQ(kill(panelProcess, SIGSTOP), 0);
    const std::optional<Exit> exit = selector->waitForExit();
    ASSERT_TRUE(exit);
    EXPECT_EQ(describe(*exit), "exit status 1");
    EXPECT_EQ(selector->standardError(), silentPanel);
    // The stopped server's socket still listens, and the kernel can queue a connection to it
    // without the server's help. Unlike with a stale socket, the selector may get through and must
    // then give up on an answer by itself.
    Subprocess next({RECEIVER_SELECTOR, sampleDocument()}, server->selectorOptions());
    client.waitForPanel(next);
    EXPECT_TRUE(loadedQt(next.pid()));
    xdotool(x.display(), {"key", "Tab", "space", "Escape"});
    expectEndedCleanly(next, firstReceiverLine);
    // Both processes are still stopped and could not act on a request to end. SIGKILL works on a
    // stopped process as well, so neither is left over when the fixture is torn down.
    kill(panelProcess, SIGKILL);
    server->process().sendSignal(SIGKILL);
    server->process().sendSignal(SIGCONT);
}

TEST_F(ResidentOnXServerTest, TheServerEndsAfterItsQuietPeriodAndTakesItsSocket)
{
    // A server of its own, quiet for a moment only.
    ResidentServer quiet(programEnvironment(x.display()), {"--quiet-period", "1"});
    // No selector is started for this server, so its quiet period of 1 runs out undisturbed; the
    // standby it keeps must not count as activity.
    const std::optional<Exit> exit = quiet.process().waitForExit();
    ASSERT_TRUE(exit);
    EXPECT_EQ(describe(*exit), "exit status 0");
    // The directory itself stays until `quiet` is destroyed, so a missing socket here is the
    // server's own doing.
    EXPECT_FALSE(std::filesystem::exists(quiet.socket()));
}

TEST(ResidentSocketTest, TheSocketIsTheUsersAloneAndAStaleOneIsReplaced)
{
    XServer x;
    const std::string runtime = temporaryRuntimeDirectory();
    const std::string path = runtime + "/receiver-selector.socket";
    {
        // A socket that nobody listens on any more, as a server killed leaves it.
        UniqueFd stale(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        // bind() makes the file, and closing the descriptor at the end of the block does not
        // remove it. What remains is a socket file that refuses connections.
        ASSERT_EQ(bind(stale.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    }
    Environment environment = programEnvironment(x.display());
    environment["XDG_RUNTIME_DIR"] = runtime;
    ProcessOptions options;
    options.environment = environment;
    // The stale socket must not change how a bad document is refused: the message is the same as
    // with no server at all.
    const Completed refused = runToCompletion({RECEIVER_SELECTOR, "{"}, options);
    EXPECT_EQ(refused.standardError, "Error: Failed to parse input data\n");

    // This server is given the directory with the stale socket in it. It can only get a standby
    // ready for selectors by putting its own socket in that place, and its destructor removes the
    // directory, so the test does not.
    ResidentServer server(programEnvironment(x.display()), {}, runtime);
    server.waitForReadyPanels(1);
    struct stat status{};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    // On Linux, connecting to a Unix socket takes write permission on its file, so mode 0700 keeps
    // other users out, root apart.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(status.st_uid, geteuid());
}

// A refusal is decided before anything is asked of a server: one that never answers is never
// even knocked on.
TEST(ResidentRefusalTest, ARefusalKnocksOnNoServer)
{
    const std::string runtime = temporaryRuntimeDirectory();
    UniqueFd listening(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, (runtime + "/receiver-selector.socket").c_str());
    ASSERT_EQ(bind(listening.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // The socket listens but nobody accepts, so a connection would be left waiting in the queue,
    // where the poll below can see it.
    ASSERT_EQ(listen(listening.get(), 8), 0);
    ProcessOptions options;
    options.environment = {{"XDG_RUNTIME_DIR", runtime}, {"DISPLAY", std::nullopt}};
    // The first command has no document and the second has one that is JSON but not an object.
    // Each is refused at a different step, and both have to come before any connection.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{RECEIVER_SELECTOR}, std::vector<std::string>{RECEIVER_SELECTOR, "[1]"}}) {
        const Completed refused = runToCompletion(arguments, options);
        EXPECT_EQ(describe(refused.exit), "exit status 1");
        EXPECT_EQ(refused.standardError,
                  arguments.size() == 1 ? "Error: Not enough args\n" : "Error: Failed to parse input data\n");
    }
    // A connection stays queued until it is accepted, even when its client has ended meanwhile.
    // One look after both runs, without waiting, is therefore enough to catch a knock from either.
    pollfd knocked{listening.get(), POLLIN, 0};
    EXPECT_EQ(poll(&knocked, 1, 0), 0) << "a refusal connected to the server";
    std::filesystem::remove_all(runtime);
}

// Started by systemd, the server serves the socket it is handed, and leaves it in place when it
// is stopped: systemd listens on it again.
TEST(ResidentActivationTest, TheSocketSystemdHandsItIsServedAndLeftInPlace)
{
    XServer x;
    XClient client(x.display());
    const std::string runtime = temporaryRuntimeDirectory();
    const std::string path = runtime + "/receiver-selector.socket";
    // Made without SOCK_CLOEXEC, unlike the other sockets here: the descriptor has to survive the
    // exec into the shell, which then copies it to 3.
    UniqueFd listening(socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(listening.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listening.get(), 8), 0);
    Environment environment = programEnvironment(x.display());
    environment["XDG_RUNTIME_DIR"] = runtime;
    // The shell below exports the working directory where it finds none, and a standby is ready for
    // exactly the server's environment.
    environment["PWD"] = std::filesystem::current_path().string();
    // As systemd starts a socket's service: the socket on descriptor 3, LISTEN_PID the service's.
    const std::string start =
        "exec 3<&" + std::to_string(listening.get()) + "; LISTEN_FDS=1 LISTEN_PID=$$ exec \"$0\" " + "--verbose";
    ProcessOptions serverOptions;
    serverOptions.environment = environment;
    const UniqueFd log = unnamedFile();
    serverOptions.standardErrorDescriptor = log.get();
    Subprocess server({"/bin/sh", "-c", start, RECEIVER_SELECTOR_SERVER}, serverOptions);
    ASSERT_TRUE(waitUntil([&] { return contentsOf(log).find("a panel is ready") != std::string::npos; }))
        << contentsOf(log);

    ProcessOptions options;
    options.environment = environment;
    Subprocess selector({RECEIVER_SELECTOR, sampleDocument()}, options);
    client.waitForPanel(selector);
    EXPECT_FALSE(loadedQt(selector.pid()));
    xdotool(x.display(), {"key", "Tab", "space", "Escape"});
    expectEndedCleanly(selector, firstReceiverLine, contentsOf(log));
    // As systemd stops the service.
    EXPECT_EQ(describe(server.terminate()), "signal TERM");
    // A server that made its socket takes it along, as the quiet-period test shows; this one was
    // handed its socket, so the path has to remain for the next start.
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove_all(runtime);
}

// Another user's selector is never served, and a selector never hands its streams to another
// user's server; either shows its panel itself.
// Whether a user other than the owner may run `program`: every folder on its way lets others
// through, and the file lets them run it. A tree built in root's home (mode 0700) does not.
bool othersMayRun(const std::filesystem::path& program)
{
    // For /root/build/selector the walk checks the file, then /root/build, then /root, where a
    // mode of 0700 ends it with false. A path that cannot be examined counts as closed too.
    for (std::filesystem::path place = program; !place.empty(); place = place.parent_path()) {
        struct stat status{};
        if (stat(place.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0)
            return false;
        // The parent of the root is the root itself, so an absolute path would never become empty
        // and the loop would not end without this. A relative path does become empty, which the
        // loop's condition handles.
        if (place == place.root_path())
            break;
    }
    return true;
}

TEST(ResidentUsersTest, AnotherUsersSelectorOrServerIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "running a process as another user needs root";
    for (const char* program : {RECEIVER_SELECTOR, RECEIVER_SELECTOR_SERVER}) {
        if (!othersMayRun(program))
            GTEST_SKIP() << "another user may not run " << program << " where it was built";
    }
    // The same number as in the setpriv commands below, which have it written out in their
    // arguments; the three must agree.
    constexpr uid_t nobody = 65534;
    XServer x;
    XClient client(x.display());
    ResidentServer server(programEnvironment(x.display()));
    server.waitForReadyPanels(1);
    // Opened to everyone, so that nobody's selector can reach the server at all.
    ASSERT_EQ(chmod(server.runtime().c_str(), 0755), 0);
    // With directory and socket open, file permissions no longer keep the other user out, so a
    // refusal can only come from the server's own check of who connects.
    ASSERT_EQ(chmod(server.socket().c_str(), 0777), 0);
    ProcessOptions options = server.selectorOptions();
    // setpriv drops the ids and then replaces itself with the selector, so the process started
    // here keeps its pid and is the selector.
    Subprocess others(
        {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", RECEIVER_SELECTOR, sampleDocument()},
        options);
    client.waitForPanel(others);
    EXPECT_NE(server.log().find("refused a connection from user " + std::to_string(nobody)), std::string::npos)
        << server.log();
    xdotool(x.display(), {"key", "Tab", "space", "Escape"});
    expectEndedCleanly(others, firstReceiverLine, server.log());

    // nobody's server, which root's selector reaches but does not trust.
    const std::string runtime = temporaryRuntimeDirectory();
    // The directory belongs to root, and the other user's server has to be able to create its
    // socket in it.
    ASSERT_EQ(chmod(runtime.c_str(), 0777), 0);
    Environment environment = programEnvironment(x.display());
    environment["XDG_RUNTIME_DIR"] = runtime;
    ProcessOptions nobodysOptions;
    nobodysOptions.environment = environment;
    const UniqueFd log = unnamedFile();
    nobodysOptions.standardErrorDescriptor = log.get();
    Subprocess nobodysServer(
        {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", RECEIVER_SELECTOR_SERVER, "--verbose"},
        nobodysOptions);
    ASSERT_TRUE(waitUntil([&] { return contentsOf(log).find("a panel is ready") != std::string::npos; }))
        << contentsOf(log);
    ASSERT_EQ(chmod((runtime + "/receiver-selector.socket").c_str(), 0777), 0);
    Subprocess ours({RECEIVER_SELECTOR, sampleDocument()}, nobodysOptions);
    client.waitForPanel(ours);
    // Here Qt is expected: a selector that had been served would not have loaded it.
    EXPECT_TRUE(loadedQt(ours.pid())) << "the selector was served by another user's panel";
    xdotool(x.display(), {"key", "Tab", "space", "Escape"});
    expectEndedCleanly(ours, firstReceiverLine);
    nobodysServer.terminate();
    std::filesystem::remove_all(runtime);
}

// The panel takes the focus from the window a person was in, as a freshly started one does, after
// its standby has waited: a window manager that prevents focus stealing compares its time with
// the person's last click.
class ResidentFocusTest : public ::testing::TestWithParam<WindowManager::Kind> {};

TEST_P(ResidentFocusTest, ThePanelTakesTheFocusFromTheWindowClickedLast)
{
    XServer x;
    WindowManager manager(x.display(), GetParam());
    XClient client(x.display());
    ResidentServer server(programEnvironment(x.display()));
    server.waitForReadyPanels(1);
    settle();
    // The focus is taken after the standby got ready, so the click is newer than anything the
    // standby did at its start. A panel showing itself with the time of that start would look
    // older than the click and could be denied the keyboard.
    client.takeFocus();
    Subprocess selector({RECEIVER_SELECTOR, sampleDocument()}, server.selectorOptions());
    // The window is asked for by the selector's pid, although another process draws the panel.
    const std::optional<Window> panel = client.waitForManagedWindowOf(selector.pid());
    ASSERT_TRUE(panel) << "no panel appeared; the server said:\n" << server.log();
    EXPECT_FALSE(loadedQt(selector.pid()));
    EXPECT_TRUE(waitUntil([&] { return client.focusedWindow() == *panel; })) << "the panel did not get the keyboard";
    xdotool(x.display(), {"key", "Tab", "space", "Escape"});
    expectEndedCleanly(selector, firstReceiverLine, server.log());
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ResidentFocusTest,
                         ::testing::Values(WindowManager::Kind::openbox, WindowManager::Kind::metacity),
                         [](const auto& instance) { return std::string(WindowManager::name(instance.param)); });

TEST(ResidentFocusOnI3Test, ThePanelTakesTheFocusFromTheWindowClickedLast)
{
    XServer x;
    // Declared outside the try block so that the window manager lives until the test ends; a
    // machine where i3 cannot run skips the test and does not fail it.
    std::unique_ptr<I3> i3;
    try {
        i3 = std::make_unique<I3>(x.display());
    } catch (const DesktopUnavailable& reason) {
        GTEST_SKIP() << "i3 cannot run here: " << reason.what();
    }
    XClient client(x.display());
    ResidentServer server(programEnvironment(x.display()));
    server.waitForReadyPanels(1);
    settle();
    client.takeFocus();
    Subprocess selector({RECEIVER_SELECTOR, sampleDocument()}, server.selectorOptions());
    const std::optional<Window> panel = client.waitForManagedWindowOf(selector.pid());
    ASSERT_TRUE(panel) << "no panel appeared; the server said:\n" << server.log();
    EXPECT_FALSE(loadedQt(selector.pid()));
    EXPECT_TRUE(waitUntil([&] { return client.focusedWindow() == *panel; })) << "the panel did not get the keyboard";
    xdotool(x.display(), {"key", "Tab", "space", "Escape"});
    expectEndedCleanly(selector, firstReceiverLine, server.log());
}

TEST(ResidentFocusOnSwayTest, ThePanelTakesTheFocusFromTheOtherWindow)
{
    std::unique_ptr<Sway> sway;
    try {
        sway = std::make_unique<Sway>();
    } catch (const DesktopUnavailable& reason) {
        GTEST_SKIP() << "sway cannot run here: " << reason.what();
    }
    Environment environment = sway->clientEnvironment();
    environment["QT_QPA_PLATFORM"] = "wayland";
    // The environment comes from the compositor here and not from programEnvironment(), so the
    // platform and the locale are set by hand, for the server and its selectors alike.
    environment["LC_ALL"] = "C";
    environment["LANG"] = "C";
    ProcessOptions otherOptions;
    otherOptions.environment = environment;
    Subprocess other({ANOTHER_WINDOW}, otherOptions);
    // The other window has to hold the focus first; otherwise the panel getting it would not show
    // that it was taken from anyone.
    ASSERT_TRUE(waitUntil([&] { return sway->focusedProcess() == other.pid(); })) << sway->log();
    ResidentServer server(environment);
    server.waitForReadyPanels(1);
    Subprocess selector({RECEIVER_SELECTOR, sampleDocument()}, server.selectorOptions());
    // There is no X client here to wait for a window with, so the log tells when the selector has
    // been served. panelOf() needs that line and throws without it.
    ASSERT_TRUE(waitUntil([&] { return server.log().find("served selector") != std::string::npos; })) << server.log();
    const pid_t panel = server.panelOf(selector.pid());
    // The focused process is compared with the panel's pid and not the selector's: on Wayland the
    // panel process is the compositor's client.
    EXPECT_TRUE(waitUntil([&] { return sway->focusedProcess() == panel; })) << "sway did not focus the panel";
    EXPECT_FALSE(loadedQt(selector.pid()));
    selector.sendSignal(SIGTERM);
    EXPECT_TRUE(selector.waitForExit());
}

TEST(ResidentFocusOnWestonTest, ThePanelTakesTheKeyboard)
{
    XServer x;
    std::unique_ptr<Weston> weston;
    try {
        weston = std::make_unique<Weston>(x.display());
    } catch (const WestonUnavailable& reason) {
        GTEST_SKIP() << "weston cannot run here: " << reason.what();
    }
    // The compositor's socket by its full path: the server's runtime directory is its own.
    Environment environment = weston->clientEnvironment();
    // With a runtime directory of /tmp/w and a display of wayland-1 this gives /tmp/w/wayland-1,
    // which Wayland clients take as it stands. It has to be joined before ResidentServer puts its
    // own directory in XDG_RUNTIME_DIR.
    environment["WAYLAND_DISPLAY"] = *environment["XDG_RUNTIME_DIR"] + "/" + *environment["WAYLAND_DISPLAY"];
    environment["QT_QPA_PLATFORM"] = "wayland";
    environment["LC_ALL"] = "C";
    environment["LANG"] = "C";
    ResidentServer server(environment);
    server.waitForReadyPanels(1);
    Subprocess selector({RECEIVER_SELECTOR, sampleDocument()}, server.selectorOptions());
    // Any window will do, as the test starts no other client on this compositor.
    EXPECT_TRUE(waitUntil([&] { return weston->aWindowHasTheKeyboard(); })) << weston->log();
    EXPECT_NE(server.log().find("served selector " + std::to_string(selector.pid())), std::string::npos)
        << server.log();
    EXPECT_FALSE(loadedQt(selector.pid()));
    selector.sendSignal(SIGTERM);
    EXPECT_TRUE(selector.waitForExit());
}

} // namespace
} // namespace receiver_selector::test
