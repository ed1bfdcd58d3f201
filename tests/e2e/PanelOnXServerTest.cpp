// SPDX-License-Identifier: MIT
// The real program in a real window on a private X server, used as a person uses it: real key
// presses and clicks through XTEST, focus taken by another X client, and a window manager's close
// request. Each test has its own server.
#include "ProgramEnd.h"
#include "Samples.h"
#include "Subprocess.h"
#include "XClient.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

extern char** environ;

namespace receiver_selector::test {
namespace {

class PanelOnXServerTest : public ::testing::Test {
public:
    explicit PanelOnXServerTest(int screenWidth = 1280) : server(screenWidth, 800), client(server.display()) {}

    std::unique_ptr<Subprocess> start(const InitData& initData, std::vector<std::string> extraArguments = {},
                                      std::optional<std::string> standardOutputFile = std::nullopt)
    {
        std::vector<std::string> arguments{RECEIVER_SELECTOR, documentFor(initData)};
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        return startWith(arguments, std::move(standardOutputFile));
    }

    std::unique_ptr<Subprocess> startWith(const std::vector<std::string>& arguments,
                                          std::optional<std::string> standardOutputFile = std::nullopt,
                                          std::set<int> closedDescriptors = {})
    {
        // An environment Qt likes to complain about: none of it may reach standard error.
        ProcessOptions options;
        options.environment = programEnvironment(server.display());
        options.standardOutputFile = std::move(standardOutputFile);
        options.closedDescriptors = std::move(closedDescriptors);
        return std::make_unique<Subprocess>(arguments, options);
    }

    void key(const std::string& name) { xdotool(server.display(), {"key", name}); }

    void click(int x, int y)
    {
        xdotool(server.display(), {"mousemove", std::to_string(x), std::to_string(y)});
        xdotool(server.display(), {"click", "1"});
    }

    void clickLastCastButton(Window panel)
    {
        const Rect frame = client.geometry(panel);
        const auto [x, y] = lastCastButton(frame.x, frame.y, frame.width, frame.height);
        click(x, y);
    }

    // Casts from the keyboard a line that cannot be written: the program must end by itself with
    // status 1, not be killed.
    void castExpectingFailure(Subprocess& program)
    {
        key("Tab");
        key("space");
        const std::optional<Exit> exit = program.waitForExit();
        ASSERT_TRUE(exit.has_value()) << "the program did not end";
        EXPECT_TRUE(exit->exited) << "killed by signal " << exit->status;
        EXPECT_EQ(exit->status, 1);
    }

    XServer server;
    XClient client;
};

TEST_F(PanelOnXServerTest, ThePanelAppearsCentredWithItsTitleAndTheKeyboard)
{
    auto program = start(initDataWith({livingRoom(), kitchen()}));
    const Window panel = client.waitForPanel(*program);

    const Rect frame = client.geometry(panel);
    const Rect screen = client.screen();
    EXPECT_EQ(frame.width, 350);
    EXPECT_NEAR(frame.x + frame.width / 2.0, screen.width / 2.0, 1.0);
    EXPECT_NEAR(frame.y + frame.height / 2.0, screen.height / 2.0, 1.0);
    EXPECT_EQ(client.title(panel), "Beam Lantern");

    client.requestClose(panel);
    expectEndedCleanly(*program, "");
}

TEST_F(PanelOnXServerTest, AKeyboardCastWritesTheLineWhileRunningAndFocusLossThenEndsWith0)
{
    auto program = start(initDataWith({livingRoom(), kitchen()}, MediaType::tab));
    client.waitForPanel(*program);

    key("Tab");
    key("Tab");
    key("space");

    const std::string line = selectionLineFor(kitchen(), MediaType::tab);
    EXPECT_EQ(program->waitForStandardOutputLine(), line);
    EXPECT_TRUE(program->isRunning());

    // Everything is disabled now: nothing the keyboard does writes a second selection.
    for (const char* name : {"space", "Tab", "space", "Tab", "Return"})
        key(name);
    settle();
    EXPECT_EQ(program->standardOutput(), line);
    EXPECT_TRUE(program->isRunning());

    client.takeFocus();
    expectEndedCleanly(*program, line);
}

TEST_F(PanelOnXServerTest, AClickOnACastButtonCastsAndFurtherArgumentsAreIgnored)
{
    // A Qt option after the document must neither mirror the panel nor reach Qt.
    auto program = start(initDataWith({livingRoom()}, MediaType::screen), {"-reverse", "garbage"});
    const Window panel = client.waitForPanel(*program);

    clickLastCastButton(panel);
    const std::string line = selectionLineFor(livingRoom(), MediaType::screen);
    EXPECT_EQ(program->waitForStandardOutputLine(), line);

    clickLastCastButton(panel);
    settle();
    EXPECT_EQ(program->standardOutput(), line);

    key("Escape");
    expectEndedCleanly(*program, line);
}

TEST_F(PanelOnXServerTest, ArrowKeysPickTheMediaTypeAndReturnOnThePopUpCastsNothing)
{
    auto program = start(initDataWith({livingRoom()}, MediaType::tab));
    client.waitForPanel(*program);

    key("Return");
    key("Down");
    key("Tab");
    key("Return");

    const std::string line = selectionLineFor(livingRoom(), MediaType::screen);
    EXPECT_EQ(program->waitForStandardOutputLine(), line);
    client.takeFocus();
    expectEndedCleanly(*program, line);
}

TEST_F(PanelOnXServerTest, EveryWayOfClosingWithoutACastEndsWith0AndWritesNothing)
{
    const struct {
        const char* what;
        void (*close)(PanelOnXServerTest&, Window);
    } ways[] = {
        {"Escape", [](PanelOnXServerTest& test, Window) { test.key("Escape"); }},
        {"the window manager's close request",
         [](PanelOnXServerTest& test, Window panel) { test.client.requestClose(panel); }},
        {"focus moving to another X client", [](PanelOnXServerTest& test, Window) { test.client.takeFocus(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        auto program = start(initDataWith({livingRoom(), kitchen()}));
        const Window panel = client.waitForPanel(*program);
        way.close(*this, panel);
        expectEndedCleanly(*program, "");
    }
}

TEST_F(PanelOnXServerTest, WithThePopUpsListOpenTheProcessStaysAndEscapeClosesOnlyTheList)
{
    auto program = start(initDataWith({livingRoom()}));
    client.waitForPanel(*program);

    key("space"); // opens the list of the focused pop-up
    const std::optional<Window> list = client.waitForPopupOf(program->pid());
    ASSERT_TRUE(list.has_value());
    settle();
    EXPECT_TRUE(program->isRunning());

    key("Escape");
    EXPECT_TRUE(waitUntil([&] { return client.mappedWindowsOf(program->pid()).size() == 1; }));
    settle();
    EXPECT_TRUE(program->isRunning());

    key("Escape");
    expectEndedCleanly(*program, "");
}

TEST_F(PanelOnXServerTest, ALongListStaysOnTheScreenAndItsLastRowIsReachedByTheKeyboard)
{
    const std::vector<Receiver> receivers = numberedReceivers(1200);
    for (const char* way : {"End", "shift+Tab"}) {
        SCOPED_TRACE(way);
        auto program = start(initDataWith(receivers));
        const Window panel = client.waitForPanel(*program);
        const Rect frame = client.geometry(panel);
        EXPECT_EQ(frame.y, 0);
        EXPECT_EQ(frame.height, client.screen().height);

        key(way);
        key("Return");
        const std::string line = selectionLineFor(receivers.back(), MediaType::tab);
        EXPECT_EQ(program->waitForStandardOutputLine(), line);
        key("Escape");
        expectEndedCleanly(*program, line);
    }
}

TEST_F(PanelOnXServerTest, UnderAWindowManagerALongListFitsOnTheScreenTitleBarAndAll)
{
    const WindowManager openbox(server.display());
    const std::vector<Receiver> receivers = numberedReceivers(1200);
    auto program = start(initDataWith(receivers));
    const std::optional<Window> panel = client.waitForManagedWindowOf(program->pid());
    ASSERT_TRUE(panel.has_value()) << program->standardError();

    // The frame arrives after the panel is mapped; the panel then fits itself into what is left.
    const Rect screen = client.screen();
    EXPECT_TRUE(waitUntil([&] {
        const Rect frame = client.frameGeometry(*panel);
        return frame.height > client.geometry(*panel).height && frame.y >= 0 && frame.y + frame.height <= screen.height;
    }));
    const Rect frame = client.frameGeometry(*panel);
    EXPECT_GE(frame.y, 0) << "frame " << frame.height << " high, panel " << client.geometry(*panel).height;
    EXPECT_LE(frame.y + frame.height, screen.height);

    ASSERT_TRUE(waitUntil([&] { return client.focusedWindow() == *panel; }));
    key("End");
    key("Return");
    const std::string line = selectionLineFor(receivers.back(), MediaType::tab);
    EXPECT_EQ(program->waitForStandardOutputLine(), line);
    client.requestClose(*panel);
    expectEndedCleanly(*program, line);
}

TEST_F(PanelOnXServerTest, TheWheelScrollsALongListToItsLastRowWhoseButtonCastsIt)
{
    const std::vector<Receiver> receivers = numberedReceivers(1200);
    auto program = start(initDataWith(receivers));
    const Window panel = client.waitForPanel(*program);
    const Rect frame = client.geometry(panel);

    // Far more notches than the list is long: the wheel stops at its end.
    xdotool(server.display(), {"mousemove", std::to_string(frame.x + 100), std::to_string(frame.y + frame.height / 2)});
    xdotool(server.display(), {"click", "--repeat", "600", "--delay", "1", "5"});
    settle();
    clickLastCastButton(panel);

    const std::string line = selectionLineFor(receivers.back(), MediaType::tab);
    EXPECT_EQ(program->waitForStandardOutputLine(), line);
    client.takeFocus();
    expectEndedCleanly(*program, line);
}

TEST_F(PanelOnXServerTest, StreamsTheHostClosedNeverTakeTheDisplayConnectionsPlace)
{
    const std::string document = documentFor(initDataWith({livingRoom()}));
    {
        SCOPED_TRACE("standard output closed: the cast fails as a write, and says so");
        auto program = startWith({RECEIVER_SELECTOR, document}, std::nullopt, {STDOUT_FILENO});
        client.waitForPanel(*program);
        castExpectingFailure(*program);
        EXPECT_EQ(program->standardError(), "Error: Failed to write output data");
    }
    {
        SCOPED_TRACE("standard error closed and a full disk: the failure still ends it with 1");
        auto program = startWith({RECEIVER_SELECTOR, document}, "/dev/full", {STDERR_FILENO});
        client.waitForPanel(*program);
        castExpectingFailure(*program);
    }
    {
        SCOPED_TRACE("standard input and error closed: everything works as ever");
        // With standard error closed nothing of it can be read here: what is checked is the line
        // and the status.
        auto program = startWith({RECEIVER_SELECTOR, document}, std::nullopt, {STDIN_FILENO, STDERR_FILENO});
        client.waitForPanel(*program);
        key("Tab");
        key("space");
        const std::string line = selectionLineFor(livingRoom(), MediaType::tab);
        EXPECT_EQ(program->waitForStandardOutputLine(), line);
        key("Escape");
        expectEndedCleanly(*program, line);
    }
}

TEST_F(PanelOnXServerTest, ANameTheArgumentSpellsIllFormedIsShownAndWrittenRepaired)
{
    struct Case {
        const char* what;
        std::string spelled; // the name as it stands in the document, quotes included
        std::string repaired;
    };
    const std::vector<Case> cases{
        {"ill-formed UTF-8",
         "\"L\xC0\xAF"
         "x\"",
         "L\uFFFD\uFFFDx"},
        // As JSON.stringify writes a name cut in the middle of an emoji.
        {"an escape of half a surrogate pair", R"("Cut \ud83d")", "Cut \uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string document =
            documentFor(initDataWith({Receiver{.friendlyName = "NAME", .host = "10.0.0.9", .id = "id", .port = 1}}));
        document.replace(document.find("\"NAME\""), 6, c.spelled);
        auto program = startWith({RECEIVER_SELECTOR, document});
        client.waitForPanel(*program);

        key("Tab");
        key("space");

        const std::string line = selectionLineFor(
            Receiver{.friendlyName = c.repaired, .host = "10.0.0.9", .id = "id", .port = 1}, MediaType::tab);
        EXPECT_EQ(program->waitForStandardOutputLine(), line);
        key("Escape");
        expectEndedCleanly(*program, line);
    }
}

// This process's children, every thread's. While it is a subreaper, a process that the program
// started and left behind becomes one of them when the program has ended.
std::set<pid_t> childrenOfThisProcess()
{
    std::set<pid_t> children;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream list(task.path() / "children");
        for (pid_t pid = 0; list >> pid;)
            children.insert(pid);
    }
    return children;
}

TEST_F(PanelOnXServerTest, WithoutASessionBusNoProcessOutlivesIt)
{
    // As on a desktop without a session bus: libdbus would start one (dbus-launch's autolaunch),
    // bound to the display, when the program asks for it.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::set<pid_t> before = childrenOfThisProcess();
    ProcessOptions options;
    options.environment = programEnvironment(server.display());
    options.environment["DBUS_SESSION_BUS_ADDRESS"] = std::nullopt;
    options.environment["AT_SPI_BUS_ADDRESS"] = std::nullopt;
    Subprocess program({RECEIVER_SELECTOR, documentFor(initDataWith({livingRoom()}))}, options);
    client.waitForPanel(program);
    key("Tab");
    key("space");
    const std::string line = selectionLineFor(livingRoom(), MediaType::tab);
    EXPECT_EQ(program.waitForStandardOutputLine(), line);
    key("Escape");
    expectEndedCleanly(program, line);

    const std::set<pid_t> after = childrenOfThisProcess();
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 0), 0);
    for (const pid_t child : after) {
        if (before.contains(child))
            continue;
        std::ifstream command("/proc/" + std::to_string(child) + "/cmdline");
        std::string name;
        std::getline(command, name, '\0');
        ADD_FAILURE() << "left running: " << child << " " << name;
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
}

TEST_F(PanelOnXServerTest, TerminationSignalsEndItAtOnceAndAWrittenLineIsWhole)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        auto program = start(initDataWith({livingRoom()}));
        client.waitForPanel(*program);
        program->sendSignal(signal);
        const std::optional<Exit> exit = program->waitForExit();
        ASSERT_TRUE(exit.has_value());
        EXPECT_FALSE(exit->exited);
        EXPECT_EQ(exit->status, signal);
        EXPECT_EQ(program->standardOutput(), "");
        EXPECT_EQ(program->standardError(), "");
    }

    auto program = start(initDataWith({livingRoom()}));
    client.waitForPanel(*program);
    key("Tab");
    key("space");
    const std::string line = selectionLineFor(livingRoom(), MediaType::tab);
    ASSERT_EQ(program->waitForStandardOutputLine(), line);
    program->sendSignal(SIGTERM);
    const std::optional<Exit> exit = program->waitForExit();
    ASSERT_TRUE(exit.has_value());
    EXPECT_FALSE(exit->exited);
    EXPECT_EQ(exit->status, SIGTERM);
    EXPECT_EQ(program->standardOutput(), line);
}

TEST_F(PanelOnXServerTest, AHostThatReadsAsItGoesGetsAHundredKilobyteNameWhole)
{
    std::string name;
    while (name.size() < 100'000)
        name += "Conference room \xE4\xBC\x9A\xE8\xAD\xB0\xE5\xAE\xA4 ";
    const Receiver huge{.friendlyName = name, .host = "10.0.0.9", .id = "huge", .port = 7300};
    auto program = start(initDataWith({huge}));
    client.waitForPanel(*program);

    key("Tab");
    key("space");

    // Longer than a pipe holds: the line arrives in pieces, but as one line, whole.
    const std::string line = selectionLineFor(huge, MediaType::tab);
    ASSERT_GT(line.size(), 65536u);
    EXPECT_EQ(program->waitForStandardOutputLine(), line);
    key("Escape");
    expectEndedCleanly(*program, line);
}

TEST_F(PanelOnXServerTest, AnEmptyExtensionNameGivesAnEmptyTitleNotTheProgramsName)
{
    InitData initData = initDataWith({livingRoom()});
    initData.i18n_extensionName = "";
    auto program = start(initData);
    const Window panel = client.waitForPanel(*program);

    // The title window managers show is there, and empty (xprop prints nothing after the "=", and
    // "not found." for a title that is missing).
    EXPECT_EQ(runOnDisplay(server.display(), {"/usr/bin/xprop", "-id", std::to_string(panel), "_NET_WM_NAME"}),
              "_NET_WM_NAME(UTF8_STRING) = \n");

    key("Escape");
    expectEndedCleanly(*program, "");
}

class TwoMonitorsTest : public PanelOnXServerTest {
protected:
    explicit TwoMonitorsTest(int rightWidth = 1280) : PanelOnXServerTest(1280 + rightWidth)
    {
        // One X screen shown on two monitors side by side, as RandR describes a desktop of two.
        const std::string right = std::to_string(rightWidth) + "/338x800/211+1280+0";
        runOnDisplay(server.display(), {"/usr/bin/xrandr", "--setmonitor", "left", "1280/338x800/211+0+0", "screen"});
        runOnDisplay(server.display(), {"/usr/bin/xrandr", "--setmonitor", "right", right, "none"});
    }
};

TEST_F(TwoMonitorsTest, ThePanelOpensCentredOnTheMonitorUnderThePointer)
{
    for (const auto& [pointerX, centreX] : {std::pair{1900, 1920}, std::pair{300, 640}}) {
        SCOPED_TRACE("pointer at x " + std::to_string(pointerX));
        xdotool(server.display(), {"mousemove", std::to_string(pointerX), "400"});
        auto program = start(initDataWith({livingRoom(), kitchen()}));
        const Window panel = client.waitForPanel(*program);
        const Rect frame = client.geometry(panel);
        EXPECT_NEAR(frame.x + frame.width / 2.0, centreX, 1.0);
        EXPECT_NEAR(frame.y + frame.height / 2.0, 400, 1.0);
        key("Escape");
        expectEndedCleanly(*program, "");
    }
}

class NarrowSecondMonitorTest : public TwoMonitorsTest {
protected:
    NarrowSecondMonitorTest() : TwoMonitorsTest(600) {}
};

TEST_F(NarrowSecondMonitorTest, TextsTooWideForTheMonitorUnderThePointerAreFittedToThatMonitor)
{
    // A heading that would widen the panel to about 900 on the wide monitor.
    const std::string longLabel(90, 'W');
    xdotool(server.display(), {"mousemove", "1580", "400"});
    InitData initData = initDataWith({livingRoom()});
    initData.i18n_mediaSelectCastLabel = longLabel;
    auto program = start(initData);
    const Window panel = client.waitForPanel(*program);
    const Rect frame = client.geometry(panel);
    EXPECT_GE(frame.x, 1280) << "not on the monitor under the pointer";
    EXPECT_LE(frame.x + frame.width, 1880) << "wider than the monitor: " << frame.width;
    key("Escape");
    expectEndedCleanly(*program, "");
}

TEST_F(PanelOnXServerTest, ASelectionThatCannotBeWrittenEndsWithTheWriteMessageAnd1)
{
    {
        SCOPED_TRACE("standard output on a full disk");
        auto program = start(initDataWith({livingRoom()}), {}, "/dev/full");
        client.waitForPanel(*program);
        castExpectingFailure(*program);
        EXPECT_EQ(program->standardError(), "Error: Failed to write output data");
    }

    SCOPED_TRACE("a host that closed its end of the pipe while the line went out");
    // A line longer than the pipe holds: it has begun to arrive when the host closes its end, and
    // the rest cannot follow.
    const Receiver huge{.friendlyName = std::string(100'000, 'n'), .host = "10.0.0.9", .id = "huge", .port = 7300};
    Pipe output;
    ProcessOptions options;
    options.environment = programEnvironment(server.display());
    options.standardOutputDescriptor = output.writeEnd.get();
    Subprocess program({RECEIVER_SELECTOR, documentFor(initDataWith({huge}))}, options);
    output.writeEnd.reset();
    client.waitForPanel(program);
    key("Tab");
    key("space");
    ASSERT_TRUE(waitUntil([&] {
        pollfd arrived{output.readEnd.get(), POLLIN, 0};
        return poll(&arrived, 1, 0) == 1;
    })) << "the line did not begin";
    output.readEnd.reset();
    const std::optional<Exit> exit = program.waitForExit();
    ASSERT_TRUE(exit.has_value()) << "the program did not end";
    EXPECT_EQ(describe(*exit), "exit status 1");
    EXPECT_EQ(program.standardError(), "Error: Failed to write output data");
}

TEST_F(PanelOnXServerTest, AHostKilledWhileThePanelIsOpenEndsItAtOnceWith1AndNothingOnStandardError)
{
    const struct {
        const char* what;
        bool live;
        bool cast;
    } cases[] = {
        {"the panel open", false, false},
        {"after a cast", false, true},
        {"a live panel open", true, false},
        {"a live panel after a cast", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InitData initData = initDataWith({livingRoom()});
        initData.liveUpdates = c.live;
        // The host holds the reading end of the selector's standard output and passes on what
        // comes, as a browser's native helper does; the test holds a live panel's input.
        Pipe output;
        Pipe input;
        ProcessOptions options;
        options.environment = programEnvironment(server.display());
        options.standardOutputDescriptor = output.writeEnd.get();
        if (c.live)
            options.standardInputDescriptor = input.readEnd.get();
        Subprocess program({RECEIVER_SELECTOR, documentFor(initData)}, options);
        ProcessOptions hostOptions;
        hostOptions.standardInputDescriptor = output.readEnd.get();
        Subprocess host({"/usr/bin/cat"}, hostOptions);
        output.readEnd.reset();
        output.writeEnd.reset();
        input.readEnd.reset();
        client.waitForPanel(program);
        if (c.cast) {
            key("Tab");
            key("space");
            ASSERT_EQ(host.waitForStandardOutputLine(), selectionLineFor(livingRoom(), MediaType::tab));
        }

        // As a browser kills its native helper: nobody is left to read a choice.
        host.sendSignal(SIGKILL);
        const std::optional<Exit> exit = program.waitForExit();
        ASSERT_TRUE(exit.has_value()) << "the selector outlived its host";
        EXPECT_EQ(describe(*exit), "exit status 1");
        EXPECT_EQ(program.standardError(), "");
    }
}

TEST_F(PanelOnXServerTest, ATerminalWhoseOtherSideHasGoneChangesNothing)
{
    // A terminal that has hung up says so to poll() as a pipe without a reader does; it is no host
    // that has gone, and the panel stays until the person closes it.
    UniqueFd terminal(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_TRUE(terminal) << std::strerror(errno);
    ASSERT_EQ(grantpt(terminal.get()), 0);
    ASSERT_EQ(unlockpt(terminal.get()), 0);
    UniqueFd side(open(ptsname(terminal.get()), O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_TRUE(side) << std::strerror(errno);
    ProcessOptions options;
    options.environment = programEnvironment(server.display());
    options.standardOutputDescriptor = side.get();
    Subprocess program({RECEIVER_SELECTOR, documentFor(initDataWith({livingRoom()}))}, options);
    side.reset();
    client.waitForPanel(program);
    terminal.reset();
    settle();
    ASSERT_TRUE(program.isRunning()) << "the terminal's hanging up ended it";
    key("Escape");
    expectEndedCleanly(program, "");
}

TEST_F(PanelOnXServerTest, AFileThatCannotTakeTheWholeLineIsLeftAsItWas)
{
    // A file the host does not let grow by more than 20 bytes (RLIMIT_FSIZE), as a nearly full
    // disk would: the line does not fit, and the file keeps its bytes and no more.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("selector-e2e-" + std::to_string(getpid()))).string();
    const std::string earlier = "an earlier run\n";
    std::ofstream(path) << earlier;
    const int file = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(file, 0);
    ProcessOptions options;
    options.environment = programEnvironment(server.display());
    options.standardOutputDescriptor = file;
    Subprocess program({"/usr/bin/prlimit", "--fsize=" + std::to_string(earlier.size() + 20), RECEIVER_SELECTOR,
                        documentFor(initDataWith({livingRoom()}))},
                       options);
    close(file);
    client.waitForPanel(program);
    castExpectingFailure(program);
    EXPECT_EQ(program.standardError(), "Error: Failed to write output data");
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), earlier);
    std::filesystem::remove(path);
}

TEST_F(PanelOnXServerTest, OnTheSmallestStackItNeedsItShowsThePanelAndCasts)
{
    // The host's limit bounds the main thread's stack, which also holds the arguments and the
    // environment, and every thread of Qt's gets a stack that large too.
    std::ifstream example(EXAMPLE_DOCUMENT);
    const std::string exampleDocument{std::istreambuf_iterator<char>(example), std::istreambuf_iterator<char>()};
    const struct {
        const char* what;
        std::string document;
        std::string line; // the cast's selection line
    } cases[] = {
        {"the example document", exampleDocument,
         R"({"receiver":{"friendlyName":"Living room","host":"192.168.1.20","id":"living-room-1","port":7300},)"
         R"("mediaType":1})"
         "\n"},
        {"the deepest document accepted", documentNestedTo(initDataWith({livingRoom()}), 4096),
         selectionLineFor(livingRoom(), MediaType::tab)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProcessOptions options;
        options.environment = programEnvironment(server.display());
        std::size_t passed = std::strlen(RECEIVER_SELECTOR) + c.document.size() + 2;
        for (char** entry = environ; *entry != nullptr; ++entry)
            passed += std::strlen(*entry) + 1;
        for (const auto& [name, value] : options.environment)
            passed += name.size() + value.value_or("").size() + 2;
        // In whole KiB, as `ulimit -s` sets it.
        const std::size_t limit = (std::size_t{PROGRAM_STACK_KIB} * 1024 + passed + 1023) / 1024 * 1024;
        Subprocess program({"/usr/bin/prlimit", "--stack=" + std::to_string(limit), RECEIVER_SELECTOR, c.document},
                           options);
        client.waitForPanel(program);
        key("Tab");
        key("space");
        EXPECT_EQ(program.waitForStandardOutputLine(), c.line);
        key("Escape");
        expectEndedCleanly(program, c.line);
    }
}

TEST_F(PanelOnXServerTest, ANonBlockingPipeThatTheHostReadsLateGetsALongLineWhole)
{
    // A host's event loop left its end of the pipe non-blocking, and it is busy when the user casts.
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    ASSERT_EQ(fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
    const Receiver huge{.friendlyName = std::string(100'000, 'n'), .host = "10.0.0.9", .id = "huge", .port = 7300};
    ProcessOptions options;
    options.environment = programEnvironment(server.display());
    options.standardOutputDescriptor = ends[1];
    Subprocess program({RECEIVER_SELECTOR, documentFor(initDataWith({huge}))}, options);
    close(ends[1]);
    client.waitForPanel(program);
    key("Tab");
    key("space");
    settle();
    EXPECT_TRUE(program.isRunning());

    const std::string line = selectionLineFor(huge, MediaType::tab);
    std::string arrived;
    char buffer[65536];
    while (arrived.find('\n') == std::string::npos) {
        const ssize_t count = read(ends[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        arrived.append(buffer, static_cast<std::size_t>(count));
    }
    EXPECT_TRUE(arrived == line) << arrived.size() << " bytes arrived";
    key("Escape");
    expectEndedCleanly(program, "");
    close(ends[0]);
}

} // namespace
} // namespace receiver_selector::test
