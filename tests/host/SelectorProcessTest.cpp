// SPDX-License-Identifier: MIT
// The host's side of the pipe against stand-in selectors (small shell scripts that behave as a
// selector may) and against the real one: what each way of ending gives, that the document
// arrives as it is, and that no process is left behind.
#include "receiver-selector/host/SelectorProcess.h"

#include "Samples.h"
#include "Subprocess.h"
#include "UniqueFd.h"

#include "receiver-selector/records/Documents.h"
#include "records/JsonDocument.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace receiver_selector {

using namespace detail;
namespace {

using test::documentFor;
using test::initDataWith;
using test::kitchen;
using test::livingRoom;
using test::selectionLineFor;

class SelectorProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's real name over the six X's in place, so it needs a buffer it
        // may change; `dir_` is taken from it only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "selector-host-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        // A child left running by a stand-in selector, which noted its pid.
        if (std::ifstream child(dir_ / "child"); child) {
            // Only a pid above zero may reach kill(): 0 would signal the test's own process group,
            // and -1 every process the user may signal. A file that is empty or holds no number
            // leaves such a value.
            pid_t pid = -1;
            if (child >> pid && pid > 0)
                kill(pid, SIGKILL);
        }
        std::filesystem::remove_all(dir_);
    }

    // A stand-in selector: a shell script with this body. $DIR is the test's own folder.
    std::filesystem::path script(const std::string& body)
    {
        const std::filesystem::path path = dir_ / ("selector-" + std::to_string(++scripts_));
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement. Linux refuses to execute a file that is still open for writing.
        std::ofstream(path) << "#!/bin/sh\nDIR='" << dir_.string() << "'\n" << body << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }

    // A file that does not exist reads as an empty string, the same as an empty file. Tests call
    // this once the script has ended, so that everything it wrote is there.
    std::string fileText(const std::string& name) const
    {
        std::ifstream in(dir_ / name);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir_;
    int scripts_ = 0;
};

// Gone for good: neither running nor waiting to be reaped.
void expectReaped(pid_t pid)
{
    // WNOHANG tells three states apart: a child still running gives 0, one waiting to be reaped
    // gives its pid, and one already reaped gives -1 with ECHILD. The kill() with signal 0 then
    // checks that the pid itself is gone, as it would still succeed on a zombie.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_EQ(kill(pid, 0), -1);
}

const SelectorFailure& failureOf(const SelectorOutcome& outcome)
{
    static const SelectorFailure none{"not a failure", std::nullopt, std::nullopt, {}};
    const SelectorFailure* failure = std::get_if<SelectorFailure>(&outcome);
    EXPECT_NE(failure, nullptr);
    return failure != nullptr ? *failure : none;
}

TEST_F(SelectorProcessTest, TheSelectionArrivesWhileThePanelIsStillOpen)
{
    const std::string line = selectionLineFor(kitchen(), MediaType::screen);
    // `printf '%s'` passes the line on without reading anything in it as a format, and the line
    // brings its own line feed. With `exec` the sleep takes over the shell's pid, so the signal
    // sent to that pid ends the sleep itself and leaves no child behind.
    SelectorProcess process = SelectorProcess::start(initDataWith({livingRoom(), kitchen()}),
                                                     script("printf '%s' '" + line + "'\nexec sleep 600"));
    const pid_t pid = process.pid();
    ASSERT_GT(pid, 0);

    // The script sleeps for ten minutes, so this returns in time only if the outcome comes from
    // the line and not from the end of the process.
    const SelectorOutcome& outcome = process.outcome();
    const ReceiverSelection* selection = std::get_if<ReceiverSelection>(&outcome);
    ASSERT_NE(selection, nullptr) << failureOf(outcome).message;
    EXPECT_EQ(*selection, (ReceiverSelection{.receiver = kitchen(), .mediaType = MediaType::screen}));
    EXPECT_TRUE(test::isAlive(pid)) << "the selector was ended by the selection";
    EXPECT_EQ(process.pid(), pid);

    // The host no longer needs the panel.
    EXPECT_EQ(process.terminate(), (SelectorExit{std::nullopt, SIGTERM}));
    EXPECT_EQ(process.pid(), -1);
    expectReaped(pid);
    EXPECT_TRUE(std::holds_alternative<ReceiverSelection>(process.outcome()));
}

TEST_F(SelectorProcessTest, AfterTheSelectionWaitGivesTheEndOfThePanel)
{
    const std::string line = selectionLineFor(livingRoom(), MediaType::app);
    SelectorProcess process =
        SelectorProcess::start(initDataWith({livingRoom()}), script("printf '%s' '" + line + "'\nsleep 0.2\nexit 0"));
    ASSERT_TRUE(std::holds_alternative<ReceiverSelection>(process.outcome()));
    // The first call waits out the remaining 0.2 s and reaps the process. The second can no longer
    // ask the kernel, so it must give the end that was remembered.
    EXPECT_EQ(process.wait(), (SelectorExit{0, std::nullopt}));
    EXPECT_EQ(process.wait(), (SelectorExit{0, std::nullopt}));
}

// One way for a selector to end without a selection. For a failure, `exitStatus` and `signal` say
// how the process ended, and `error` is set only where the host itself found something wrong with
// what it read.
struct Ending {
    const char* name;
    const char* body;
    // What the outcome must be: closed, or a failure with these parts.
    bool closed;
    const char* message;
    std::optional<int> exitStatus;
    std::optional<int> signal;
    std::error_code error;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name; without it a
    // failing row would be shown as the raw bytes of the struct.
    friend void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }
};

class EndingTest : public SelectorProcessTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndingTest, GivesItsOutcome)
{
    const Ending& ending = GetParam();
    SelectorProcess process = SelectorProcess::start(initDataWith({livingRoom()}), script(ending.body));
    // The pid has to be noted now: the outcome of a selector that has ended comes with its
    // reaping, after which pid() gives -1.
    const pid_t pid = process.pid();
    // The limit turns a wait that would never end into a failed test. It matters most for the row
    // whose background child keeps the output pipe open, where an end of file does not come.
    const std::optional<SelectorOutcome> outcome = process.outcomeWithin(20'000);
    ASSERT_TRUE(outcome.has_value()) << "still waiting after 20 s";
    if (ending.closed) {
        EXPECT_TRUE(std::holds_alternative<SelectorClosed>(*outcome));
    } else {
        const SelectorFailure& failure = failureOf(*outcome);
        EXPECT_EQ(failure.message, ending.message);
        EXPECT_EQ(failure.exitStatus, ending.exitStatus);
        EXPECT_EQ(failure.signal, ending.signal);
        EXPECT_EQ(failure.error, ending.error);
    }
    // Whatever it gave, the selector has been reaped.
    EXPECT_EQ(process.pid(), -1);
    expectReaped(pid);
}

// Made from std::errc, so it is in the generic category. Two error codes are equal only if both
// category and value agree, so the EXPECT_EQ checks against it test the category too.
const std::error_code badMessage = std::make_error_code(std::errc::bad_message);

// Exit status 0 alone does not mean closed: with half a line written it is a failure that carries
// both the status 0 and the bad message. The message is compared byte for byte, with its line feed
// where the script wrote one. The lambda at the end puts each row's name into its test's name, so
// the names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Endings, EndingTest,
    ::testing::Values(
        Ending{"ClosedWithoutChoosing", "exit 0", true, "", {}, {}, {}},
        Ending{"RefusedTheDocument",
               "printf 'Error: Failed to parse input data\\n' >&2\nexit 1",
               false,
               "Error: Failed to parse input data\n",
               1,
               {},
               {}},
        Ending{"FailedToWrite",
               "printf 'Error: Failed to write output data' >&2\nexit 1",
               false,
               "Error: Failed to write output data",
               1,
               {},
               {}},
        Ending{"KilledBySignal", "kill -KILL $$", false, "", {}, SIGKILL, {}},
        Ending{"CutOffInTheMiddleOfTheLine", "printf '{\"receiver\":'\nexit 0", false, "", 0, {}, badMessage},
        // Standard input is /dev/null, so a selector that reads it ends instead of waiting.
        Ending{"ReadsItsStandardInput", "cat >/dev/null\nexit 0", true, "", {}, {}, {}},
        // Something it started still holds its output open: its own end still counts.
        Ending{"LeavesAChildHoldingItsOutput", "sleep 600 &\necho $! > \"$DIR/child\"\nexit 0", true, "", {}, {}, {}}),
    [](const ::testing::TestParamInfo<Ending>& row) { return row.param.name; });

TEST_F(SelectorProcessTest, ALineThatIsNoSelectionIsAFailureAsSoonAsItArrives)
{
    // `echo hello` writes a whole line and the script then runs on, so the failure has to come
    // from the line itself. No exit status is expected, as the script never reaches an exit of its
    // own.
    SelectorProcess process =
        SelectorProcess::start(initDataWith({livingRoom()}), script("echo hello\nexec sleep 600"));
    const std::optional<SelectorOutcome> outcome = process.outcomeWithin(20'000);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(failureOf(*outcome).error, badMessage);
    EXPECT_EQ(failureOf(*outcome).exitStatus, std::nullopt);
}

TEST_F(SelectorProcessTest, TheDocumentIsTheOnlyArgumentByteForByteWithNoShellBetween)
{
    // The name holds both kinds of quotes, two command substitutions and a glob, and the host name
    // a real line feed and a backslash. A shell evaluating the text would change it, and the
    // substitutions try to create a file called `ran`.
    Receiver tricky{.friendlyName = "it's \"quoted\" $(touch \"$DIR/ran\") `touch \"$DIR/ran\"`; *",
                    .host = "line\nbreak \\ and \xC3\xA9",
                    .id = "id with spaces",
                    .port = 7300};
    const InitData initData = initDataWith({tricky, kitchen()});
    // The script saves its first argument without adding a line feed, so the comparison is exact,
    // and saves the number of its arguments beside it. Its last command succeeds, so it ends with
    // 0 and counts as closed.
    SelectorProcess process = SelectorProcess::start(
        initData, script("printf '%s' \"$1\" > \"$DIR/argument\"\nprintf '%s' $# > \"$DIR/count\""));
    EXPECT_TRUE(std::holds_alternative<SelectorClosed>(process.outcome()));
    EXPECT_EQ(fileText("argument"), documentFor(initData));
    EXPECT_EQ(fileText("count"), "1");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "ran"));
}

TEST_F(SelectorProcessTest, InheritsNoDescriptorNoBlockedSignalAndNoIgnoredOne)
{
    // A descriptor the host forgot to mark close-on-exec, signals it blocks, others it ignores: a
    // classic signal and a real-time one of each. The host's C library keeps two more signals for
    // itself (32 and 33), with handlers of its own; they must not arrive ignored either.
    const int open = 100;
    // dup2 gives the new descriptor without the close-on-exec flag, whatever the flag of the old
    // one, so 100 would stay open in a child unless something closes it.
    ASSERT_EQ(dup2(STDIN_FILENO, open), open);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGRTMIN + 1);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &blocked, &before);
    // An ignored signal stays ignored across exec, whereas a handler is put back to the default
    // action, and the mask of blocked signals is inherited as well. A selector started with
    // SIGTERM blocked could not be ended by terminate() until its grace period was over.
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    struct sigaction pipeBefore{};
    struct sigaction realTimeBefore{};
    sigaction(SIGPIPE, &ignore, &pipeBefore);
    sigaction(SIGRTMAX, &ignore, &realTimeBefore);

    SelectorProcess process = SelectorProcess::start(initDataWith({}), INHERITANCE_REPORT);
    // The outcome is copied, and the test's own mask, signal actions and descriptors are put back
    // before the first check, so that a failing check leaves nothing changed for later tests.
    const SelectorOutcome outcome = process.outcome();

    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    sigaction(SIGPIPE, &pipeBefore, nullptr);
    sigaction(SIGRTMAX, &realTimeBefore, nullptr);
    ::close(open);

    // The report ends with status 3 and writes to standard error, so it arrives as a failure's
    // message. Nothing behind a colon means none; had the report been unable to read the signals,
    // it would say "unknown" there.
    const SelectorFailure& report = failureOf(outcome);
    EXPECT_EQ(report.exitStatus, 3);
    EXPECT_EQ(report.message, "blocked:\nignored:\ndescriptors:\n");
}

struct StartFailure {
    const char* name;
    std::errc error;
    friend void PrintTo(const StartFailure& failure, std::ostream* out) { *out << failure.name; }
};

class StartFailureTest : public SelectorProcessTest, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(StartFailureTest, IsAFailureOnTheHostsSide)
{
    // The row's name chooses what is broken below. A name that matches none of the conditions
    // would start the plain script, which ends with 0 and so gives no failure at all.
    const std::string name = GetParam().name;
    std::filesystem::path selector = script("exit 0");
    InitData initData = initDataWith({livingRoom()});
    if (name == "NoSuchFile")
        selector = dir_ / "missing";
    if (name == "NotExecutable")
        std::filesystem::permissions(selector,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Linux passes at most 128 KiB, 131,072 bytes, in one argument; a name of 200,000 letters
    // alone makes the document too long, even though the other arguments and the environment are
    // small.
    if (name == "DocumentLongerThanAnArgument")
        initData = initDataWith(
            {Receiver{.friendlyName = std::string(200'000, 'x'), .host = "10.0.0.1", .id = "long", .port = 7300}});
    if (name == "TextThatIsNotUtf8")
        initData =
            initDataWith({Receiver{.friendlyName = "Caf\xE9", .host = "10.0.0.1", .id = "latin-1", .port = 7300}});
    // Truncating the file keeps its permissions, so in the first of these rows the text is still
    // executable and is refused for its format, having no `#!` line. In the second the permission
    // is then taken away, and that is the error reported.
    if (name == "NotAProgram" || name == "TextNotExecutable")
        std::ofstream(selector, std::ios::trunc) << "neither a script nor a program\n";
    if (name == "TextNotExecutable")
        std::filesystem::permissions(selector,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    if (name == "Fifo") {
        // The fifo has its execute permission, but only a regular file can be executed. Opening it
        // to look inside could also wait for a writer that never comes.
        selector = dir_ / "fifo";
        ASSERT_EQ(mkfifo(selector.c_str(), 0700), 0);
    }
    // A host that has used up its descriptors: none is left for the pipes.
    rlimit descriptors{};
    getrlimit(RLIMIT_NOFILE, &descriptors);
    if (name == "NoDescriptorLeft") {
        rlimit none = descriptors;
        // open() gives the lowest free number, so every number below it is in use. Made the soft
        // limit, it leaves none: with 0 to 5 open it gives 6, and a limit of 6 allows only 0 to 5.
        // The hard limit is untouched, so the old soft limit can be set again.
        none.rlim_cur = static_cast<rlim_t>(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        ::close(static_cast<int>(none.rlim_cur));
        setrlimit(RLIMIT_NOFILE, &none);
    }

    SelectorProcess process = SelectorProcess::start(initData, selector);
    setrlimit(RLIMIT_NOFILE, &descriptors);
    EXPECT_EQ(process.pid(), -1);
    const SelectorFailure& failure = failureOf(process.outcome());
    // Compared with std::errc as a condition, so a code in the system category that means the same
    // error matches too.
    EXPECT_TRUE(failure.error == GetParam().error) << failure.error;
    EXPECT_EQ(failure.exitStatus, std::nullopt);
    EXPECT_EQ(failure.signal, std::nullopt);
    // No process was ever started, so the exit has neither a status nor a signal, and wait() must
    // come back with that instead of waiting.
    EXPECT_EQ(process.wait(), SelectorExit{});
}

// The errors are those the kernel gives for exec or for opening a pipe, except for the text that
// is not UTF-8, from which no document can be made.
INSTANTIATE_TEST_SUITE_P(Failures, StartFailureTest,
                         ::testing::Values(StartFailure{"NoSuchFile", std::errc::no_such_file_or_directory},
                                           StartFailure{"NotExecutable", std::errc::permission_denied},
                                           StartFailure{"DocumentLongerThanAnArgument",
                                                        std::errc::argument_list_too_long},
                                           StartFailure{"TextThatIsNotUtf8", std::errc::invalid_argument},
                                           StartFailure{"NotAProgram", std::errc::executable_format_error},
                                           StartFailure{"TextNotExecutable", std::errc::permission_denied},
                                           StartFailure{"Fifo", std::errc::permission_denied},
                                           StartFailure{"NoDescriptorLeft", std::errc::too_many_files_open}),
                         [](const ::testing::TestParamInfo<StartFailure>& row) { return row.param.name; });

TEST_F(SelectorProcessTest, GivingUpWaitingLeavesItRunningAndDestroyingTheObjectEndsIt)
{
    // Kept outside the block, because the check that the process is gone comes after the
    // destructor has run.
    pid_t pid = -1;
    {
        SelectorProcess process = SelectorProcess::start(initDataWith({livingRoom()}), script("exec sleep 600"));
        pid = process.pid();
        EXPECT_EQ(process.outcomeWithin(50), std::nullopt);
        EXPECT_TRUE(test::isAlive(pid));
        // Moved, the process has one owner still.
        SelectorProcess moved = std::move(process);
        EXPECT_EQ(moved.pid(), pid);
    }
    expectReaped(pid);
}

TEST_F(SelectorProcessTest, ASelectorThatIgnoresSigtermIsKilledWhenItsGracePeriodIsOver)
{
    // A signal ignored by the shell stays ignored in the sleep it becomes. The file `deaf` is made
    // only after the trap is set; without waiting for it, SIGTERM could arrive first and end the
    // script in the ordinary way.
    SelectorProcess process = SelectorProcess::start(initDataWith({livingRoom()}),
                                                     script("trap '' TERM\ntouch \"$DIR/deaf\"\nexec sleep 600"));
    const pid_t pid = process.pid();
    ASSERT_TRUE(test::waitUntil([&] { return std::filesystem::exists(dir_ / "deaf"); }));
    // SIGTERM has no effect, so after 100 ms the process is killed and the exit names SIGKILL. No
    // selection was made before that, so the outcome is this end, as a failure.
    EXPECT_EQ(process.terminate(100), (SelectorExit{std::nullopt, SIGKILL}));
    expectReaped(pid);
    EXPECT_EQ(failureOf(process.outcome()).signal, SIGKILL);
}

// The bounds a host can rely on: no selection line is longer than 128 KiB (the longest argument,
// and so the longest document, Linux passes) and the selection's own 28 bytes; no standard error a
// host could use is longer than 64 KiB.
constexpr std::size_t longestSelectionLine = 128 * 1024 + 28;
// 65,536 bytes. The tests below use both bounds from either side: exactly the bound is taken
// whole, and anything beyond it is a bad message.
constexpr std::size_t longestMessage = std::size_t{64} * 1024;

// A selection line of exactly `length` bytes, line feed included.
std::string selectionLineOfLength(std::size_t length)
{
    Receiver receiver{.friendlyName = "", .host = "10.0.0.1", .id = "longest", .port = 7300};
    // The line is first made with an empty name and the missing bytes are filled with letters,
    // each of which takes one byte in JSON. If the empty line had 100 bytes, a length of 131,100
    // would need 131,000 letters. `length` must not be below the empty line's, or the unsigned
    // subtraction wraps.
    receiver.friendlyName.assign(length - selectionLineFor(receiver, MediaType::tab).size(), 'n');
    return selectionLineFor(receiver, MediaType::tab);
}

struct Flood {
    const char* name;
    std::string body;
    std::string message; // what the failure keeps of standard error
    friend void PrintTo(const Flood& flood, std::ostream* out) { *out << flood.name; }
};

class FloodTest : public SelectorProcessTest, public ::testing::WithParamInterface<Flood> {};

TEST_P(FloodTest, IsABadMessageAtOnceAndTheSelectorIsKilled)
{
    SelectorProcess process = SelectorProcess::start(initDataWith({livingRoom()}), script(GetParam().body));
    const pid_t pid = process.pid();
    // Each stand-in would run for ten minutes, or write for as long.
    const std::optional<SelectorOutcome> outcome = process.outcomeWithin(20'000);
    ASSERT_TRUE(outcome.has_value()) << "still waiting after 20 s";
    // Both sides of the story are in the failure: the bad message the host found, and the SIGKILL
    // by which the selector then ended. There is no exit status, since it never ended by itself.
    const SelectorFailure& failure = failureOf(*outcome);
    EXPECT_EQ(failure.error, badMessage);
    EXPECT_TRUE(failure.message == GetParam().message) << failure.message.size() << " bytes kept";
    EXPECT_EQ(failure.exitStatus, std::nullopt);
    EXPECT_EQ(failure.signal, SIGKILL);
    EXPECT_EQ(process.pid(), -1);
    expectReaped(pid);
}

// The first row never sends a line feed, so only the bound can stop the reading. The second is one
// byte over it, 131,101. The third writes 100,000,000 zero bytes to standard error, of which the
// first 65,536 are kept.
INSTANTIATE_TEST_SUITE_P(Floods, FloodTest,
                         ::testing::Values(Flood{"OutputWithoutALineFeed", "exec head -c 100000000 /dev/zero", ""},
                                           Flood{"ASelectionLineLongerThanAnyDocumentCarries",
                                                 "printf '%s' '" + selectionLineOfLength(longestSelectionLine + 1) +
                                                     "'\nexec sleep 600",
                                                 ""},
                                           Flood{"StandardErrorBeyondItsBound", "exec head -c 100000000 /dev/zero >&2",
                                                 std::string(longestMessage, '\0')}),
                         [](const ::testing::TestParamInfo<Flood>& row) { return row.param.name; });

TEST_F(SelectorProcessTest, TheLongestSelectionLineAndTheLongestMessageAreTakenWhole)
{
    // 131,100 bytes, one fewer than the line refused above. The line can be longer than an
    // argument may be because printf is built into the usual shells, so the text is never passed
    // through exec.
    const std::string line = selectionLineOfLength(longestSelectionLine);
    SelectorProcess casting =
        SelectorProcess::start(initDataWith({livingRoom()}), script("printf '%s' '" + line + "'\nexec sleep 600"));
    const SelectorOutcome& selection = casting.outcome();
    ASSERT_TRUE(std::holds_alternative<ReceiverSelection>(selection)) << failureOf(selection).error;
    // Writing the received receiver out again must give the same line, which shows that none of
    // its letters was lost on the way without comparing the parts one by one.
    EXPECT_EQ(selectionLineFor(std::get<ReceiverSelection>(selection).receiver, MediaType::tab), line);

    const std::string message(longestMessage, 'e');
    SelectorProcess refusing =
        SelectorProcess::start(initDataWith({livingRoom()}), script("printf '%s' '" + message + "' >&2\nexit 1"));
    const SelectorFailure& failure = failureOf(refusing.outcome());
    // A message of exactly the bound is not an overflow: no error is set, and the selector's own
    // exit status 1 is what is reported.
    EXPECT_EQ(failure.error, std::error_code());
    EXPECT_TRUE(failure.message == message) << failure.message.size() << " bytes kept";
    EXPECT_EQ(failure.exitStatus, 1);
}

TEST_F(SelectorProcessTest, AHostThatIgnoresSigchldLearnsThatTheEndWasLost)
{
    // The kernel then reaps children itself, and their status is gone.
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before{};
    sigaction(SIGCHLD, &ignore, &before);
    SelectorProcess process = SelectorProcess::start(initDataWith({livingRoom()}), script("exit 0"));
    // The wait for the child then fails with ECHILD, so the host cannot know whether the script
    // ended with 0. It must be told of a failure and not that the panel was closed. SIGCHLD's
    // action is put back before the check, as later tests need their children's status.
    const SelectorOutcome outcome = process.outcome();
    sigaction(SIGCHLD, &before, nullptr);
    EXPECT_TRUE(failureOf(outcome).error == std::errc::no_child_process) << failureOf(outcome).error;
}

TEST_F(SelectorProcessTest, TheRealSelectorWithoutADisplayFailsWithItsMessage)
{
    // The selector inherits the host's environment.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    // QT_QPA_PLATFORM is removed as well, because a platform named there, such as offscreen, would
    // let the selector start without a display. Each old value is copied before unsetenv, after
    // which the pointer from getenv may no longer be valid.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        unsetenv(name);
    }
    SelectorProcess process = SelectorProcess::start(initDataWith({livingRoom()}), RECEIVER_SELECTOR);
    const SelectorOutcome outcome = process.outcome();
    // A variable that was not set before stays unset; setting it to an empty string would not be
    // the same.
    for (const auto& [name, value] : saved)
        if (value)
            setenv(name, value->c_str(), 1);

    const SelectorFailure& failure = failureOf(outcome);
    EXPECT_EQ(failure.exitStatus, 1);
    EXPECT_EQ(failure.error, std::error_code());
    EXPECT_NE(failure.message.find("could not connect to display"), std::string::npos) << failure.message;
}

// A live panel: the document asks for one.
InitData liveDocument(std::vector<Receiver> receivers)
{
    InitData initData = initDataWith(std::move(receivers));
    initData.liveUpdates = true;
    return initData;
}

// What the update calls answer in the tests below. A broken pipe means that the panel has ended,
// no longer reads or has been told to close; a bad descriptor, that it was not started live; not
// permitted, that no cast is running whose failure could be reported; an invalid argument, that
// the text is not UTF-8.
const std::error_code noError;
const std::error_code brokenPipe = std::make_error_code(std::errc::broken_pipe);
const std::error_code notLive = std::make_error_code(std::errc::bad_file_descriptor);
const std::error_code notPermitted = std::make_error_code(std::errc::operation_not_permitted);
const std::error_code notUtf8 = std::make_error_code(std::errc::invalid_argument);

TEST_F(SelectorProcessTest, StandardInputIsAPipeOnlyForALivePanel)
{
    for (const bool live : {false, true}) {
        SCOPED_TRACE(live ? "live" : "not live");
        const InitData initData = live ? liveDocument({livingRoom()}) : initDataWith({livingRoom()});
        // `stat -L` follows the link in /proc to what standard input really is, and `%F` names its
        // type: "fifo" for a pipe, "character special file" for /dev/null.
        SelectorProcess process =
            SelectorProcess::start(initData, script("stat -L -c %F /proc/self/fd/0 > \"$DIR/stdin\"\nexit 0"));
        EXPECT_EQ(process.wait(), (SelectorExit{0, std::nullopt}));
        EXPECT_EQ(fileText("stdin"), live ? "fifo\n" : "character special file\n");
    }
}

TEST_F(SelectorProcessTest, ALivePanelGetsItsUpdatesAsLinesAndSelectionsComeInTheOrderPressed)
{
    // Writes the first selection, then, for each failure it is told of, another; it keeps every
    // line it read, and ends on close.
    const std::string first = selectionLineFor(livingRoom(), MediaType::tab);
    const std::string second = selectionLineFor(kitchen(), MediaType::screen);
    // `IFS=` and `-r` keep each line as it came; without `-r` the shell would drop the backslashes
    // before the quotes in the failure's text. If the input ended without a close line, the loop
    // would end and the script exit with 3, so the status 0 checked below shows that the line was
    // sent.
    SelectorProcess process =
        SelectorProcess::start(liveDocument({livingRoom()}), script("printf '%s' '" + first +
                                                                    "'\n"
                                                                    "while IFS= read -r line; do\n"
                                                                    "  printf '%s\\n' \"$line\" >> \"$DIR/input\"\n"
                                                                    "  case \"$line\" in\n"
                                                                    "    *castFailed*) printf '%s' '" +
                                                                    second +
                                                                    "' ;;\n"
                                                                    "    *close*) exit 0 ;;\n"
                                                                    "  esac\n"
                                                                    "done\n"
                                                                    "exit 3"));

    EXPECT_EQ(process.nextOutcome(), SelectorOutcome(ReceiverSelection{livingRoom(), MediaType::tab}));
    EXPECT_EQ(process.updateReceivers({livingRoom(), kitchen()}), noError);
    EXPECT_EQ(process.reportCastFailure("Busy \"living\" room"), noError);
    EXPECT_EQ(process.nextOutcome(), SelectorOutcome(ReceiverSelection{kitchen(), MediaType::screen}));
    // The first outcome is still the first selection.
    EXPECT_EQ(process.outcome(), SelectorOutcome(ReceiverSelection{livingRoom(), MediaType::tab}));
    EXPECT_EQ(process.close(), noError);
    EXPECT_EQ(process.nextOutcome(), SelectorOutcome(SelectorClosed{}));
    // The end is not used up by being given: every further call gives it again.
    EXPECT_EQ(process.nextOutcome(), SelectorOutcome(SelectorClosed{}));
    EXPECT_EQ(process.wait(), (SelectorExit{0, std::nullopt}));
    // The lines are spelled out here and not made with writeUpdateLine(), so this test also holds
    // the order of the keys, the escaping and the line feed that ends each line.
    EXPECT_EQ(
        fileText("input"),
        std::string(R"({"receivers":[{"friendlyName":"Living room","host":"192.168.1.20","id":"living-room-1",)"
                    R"("port":4711},{"friendlyName":"Kitchen","host":"192.168.1.31","id":"kitchen-1","port":7300}]})"
                    "\n"
                    R"({"castFailed":"Busy \"living\" room"})"
                    "\n"
                    R"({"close":true})"
                    "\n"));
    // Once closed, nothing more goes.
    EXPECT_EQ(process.updateReceivers({}), brokenPipe);
}

TEST_F(SelectorProcessTest, WhatALivePanelIsNotToldIsRefusedOnTheHostsSide)
{
    const std::string line = selectionLineFor(livingRoom(), MediaType::tab);
    // Writes a selection once told, and keeps what it read.
    SelectorProcess process = SelectorProcess::start(
        liveDocument({livingRoom()}), script("read -r line\nprintf '%s\\n' \"$line\" >> \"$DIR/input\"\nprintf '%s' '" +
                                             line + "'\ncat >> \"$DIR/input\"\nexit 0"));
    // No selection yet: no cast runs, and nothing is sent.
    EXPECT_EQ(process.reportCastFailure("too early"), notPermitted);
    // A refused update must leave no byte behind. The script answers the first line it reads with
    // a selection and keeps it, so anything sent here would show up in the file compared at the
    // end.
    EXPECT_EQ(process.updateReceivers({Receiver{.friendlyName = "Caf\xE9", .host = "h", .id = "i", .port = 1}}),
              notUtf8);
    EXPECT_EQ(process.updateReceivers({kitchen()}), noError);
    EXPECT_EQ(process.nextOutcome(), SelectorOutcome(ReceiverSelection{livingRoom(), MediaType::tab}));
    EXPECT_EQ(process.reportCastFailure("Caf\xE9"), notUtf8);
    // The refusal just before has not used up the report: the cast still counts as running until
    // its failure has really been sent.
    EXPECT_EQ(process.reportCastFailure("Busy"), noError);
    // Its failure has been reported: none runs now.
    EXPECT_EQ(process.reportCastFailure("again"), notPermitted);
    EXPECT_EQ(process.close(), noError);
    // After its selection the script copies its input until the end of file. It can exit only
    // because close() also closes the host's end of the pipe once the close line has gone.
    EXPECT_EQ(process.wait(), (SelectorExit{0, std::nullopt}));
    EXPECT_EQ(fileText("input"), *writeUpdateLine(ReceiversUpdate{{kitchen()}}) + *writeUpdateLine(CastFailed{"Busy"}) +
                                     *writeUpdateLine(ClosePanel{}));
}

TEST_F(SelectorProcessTest, APanelThatIsNotLiveTakesNoUpdates)
{
    SelectorProcess process = SelectorProcess::start(initDataWith({livingRoom()}), script("exec sleep 600"));
    // The calls are refused before anything else is looked at and do no harm to the panel, which
    // is checked to be still alive afterwards.
    EXPECT_EQ(process.updateReceivers({kitchen()}), notLive);
    EXPECT_EQ(process.reportCastFailure("Busy"), notLive);
    EXPECT_EQ(process.close(), notLive);
    EXPECT_TRUE(test::isAlive(process.pid()));
    // Nothing comes from it, and giving up on waiting gives nothing away.
    EXPECT_EQ(process.nextOutcomeWithin(50), std::nullopt);
    EXPECT_EQ(process.terminate(), (SelectorExit{std::nullopt, SIGTERM}));
    // Once the process has been ended there is something to give: with no selection before it, the
    // end by SIGTERM is a failure.
    EXPECT_TRUE(failureOf(process.nextOutcome()).signal == SIGTERM);
}

TEST_F(SelectorProcessTest, ALivePanelThatNoLongerReadsTakesNoUpdatesAndNoSigpipeEndsTheHost)
{
    // The host keeps SIGPIPE's default action, which would end it on a write to a pipe nobody reads.
    struct sigaction byDefault{};
    byDefault.sa_handler = SIG_DFL;
    struct sigaction before{};
    sigaction(SIGPIPE, &byDefault, &before);
    // It closes its standard input, says so with a selection, and runs on.
    SelectorProcess stopped = SelectorProcess::start(
        liveDocument({livingRoom()}),
        script("exec 0<&-\nprintf '%s' '" + selectionLineFor(livingRoom(), MediaType::tab) + "'\nexec sleep 600"));
    // Waiting for the selection settles the order: the script closes its standard input before it
    // writes the line, so from here on nobody can read the pipe and a write to it must fail.
    EXPECT_TRUE(std::holds_alternative<ReceiverSelection>(stopped.nextOutcome()));
    EXPECT_EQ(stopped.updateReceivers({kitchen()}), brokenPipe);
    EXPECT_EQ(stopped.close(), brokenPipe);
    // It has ended.
    SelectorProcess ended = SelectorProcess::start(liveDocument({livingRoom()}), script("exit 0"));
    EXPECT_EQ(ended.nextOutcome(), SelectorOutcome(SelectorClosed{}));
    EXPECT_EQ(ended.updateReceivers({kitchen()}), brokenPipe);
    // The failed writes must not leave the signal pending either. A SIGPIPE that was only blocked
    // during a write would be delivered when it is unblocked, and by default that ends the
    // process.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
    sigaction(SIGPIPE, &before, nullptr);
}

TEST_F(SelectorProcessTest, AnUpdateLongerThanThePipeGoesOutWhileTheSelectorWritesALongLine)
{
    // The selector writes a selection longer than its pipe holds before it reads anything: the
    // host, writing an update longer than its own pipe holds, must read meanwhile, or each would
    // wait for the other for ever.
    const Receiver named{.friendlyName = std::string(100'000, 'n'), .host = "h", .id = "long", .port = 1};
    const std::string line = selectionLineFor(named, MediaType::tab);
    std::ofstream(dir_ / "line") << line;
    // A Linux pipe holds 65,536 bytes by default, so the first `cat` stops in the middle of the
    // line of more than 100,000 and goes on only when the host reads. The second `cat`, which
    // takes the update, does not start before that.
    SelectorProcess process =
        SelectorProcess::start(liveDocument({named}), script("cat \"$DIR/line\"\ncat > \"$DIR/input\"\nexit 0"));
    // Even with empty texts a receiver takes 46 bytes in the line, so 3000 of them make at least
    // 138,000, more than twice what the pipe holds.
    const std::vector<Receiver> many = test::numberedReceivers(3000);
    EXPECT_EQ(process.updateReceivers(many), noError);
    EXPECT_EQ(process.close(), noError);
    // The selection was read while the update was being written. It must have been kept, and is
    // given now as if it had just arrived.
    EXPECT_EQ(process.nextOutcome(), SelectorOutcome(ReceiverSelection{named, MediaType::tab}));
    EXPECT_EQ(process.nextOutcome(), SelectorOutcome(SelectorClosed{}));
    EXPECT_EQ(fileText("input"), *writeUpdateLine(ReceiversUpdate{many}) + *writeUpdateLine(ClosePanel{}));
}

// Whether the process is stopped (by SIGSTOP), as /proc tells.
bool isStopped(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
    // The text looks like "1234 (cat) T ...": the pid, the name in parentheses, then the state.
    // The name may itself hold a parenthesis, so the last one is searched for. If the process is
    // gone the text is empty and the answer is false.
    const std::size_t nameEnd = text.rfind(')');
    return nameEnd != std::string::npos && text.compare(nameEnd, 3, ") T") == 0;
}

TEST_F(SelectorProcessTest, AnUpdateToASelectorThatTakesNoInputGivesUpAndLosesNothing)
{
    const std::string line = selectionLineFor(livingRoom(), MediaType::tab);
    SelectorProcess process = SelectorProcess::start(liveDocument({livingRoom()}),
                                                     script("printf '%s' '" + line + "'\nexec cat > \"$DIR/input\""));
    EXPECT_EQ(process.nextOutcome(), SelectorOutcome(ReceiverSelection{livingRoom(), MediaType::tab}));
    // Stopped, it reads nothing: the pipe fills with the first update, longer than the pipe holds.
    const pid_t pid = process.pid();
    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    // kill() returns before the signal has taken effect, and a `cat` still running could empty the
    // pipe and let the first update through.
    ASSERT_TRUE(test::waitUntil([&] { return isStopped(pid); }));
    const std::error_code timedOut = std::make_error_code(std::errc::timed_out);
    const std::vector<Receiver> many = test::numberedReceivers(3000);
    // The pipe has taken the beginning of the line by now. The rest has to be kept and sent before
    // anything else, or the next update would land in the middle of this one. Timed out therefore
    // means not yet sent, not dropped: the failure report after it waits behind it in the same
    // way.
    EXPECT_EQ(process.updateReceivers(many, 100), timedOut);
    EXPECT_EQ(process.reportCastFailure("Busy", 100), timedOut);
    // By default too, a close gives up, and the selector's standard input stays open.
    EXPECT_EQ(process.close(), timedOut);
    EXPECT_EQ(process.updateReceivers({kitchen()}), brokenPipe) << "nothing goes after a close";

    ASSERT_EQ(kill(pid, SIGCONT), 0);
    // Calling close() again sends what is still waiting, now that `cat` reads again, and then ends
    // the input. It must not add a second close line, though the first call had given up.
    EXPECT_EQ(process.close(), noError);
    EXPECT_EQ(process.wait(), (SelectorExit{0, std::nullopt}));
    // Each line whole, in the order they were made, and the close line once.
    EXPECT_EQ(fileText("input"), *writeUpdateLine(ReceiversUpdate{many}) + *writeUpdateLine(CastFailed{"Busy"}) +
                                     *writeUpdateLine(ClosePanel{}));
}

TEST_F(SelectorProcessTest, ALivePanelsEndAfterItsSelectionsSaysHowItEnded)
{
    const std::string first = selectionLineFor(livingRoom(), MediaType::tab);
    const std::string second = selectionLineFor(kitchen(), MediaType::tab);
    // `selections` is how many selections come before the ending. The rows that sleep at the end
    // are those whose ending the host must find in the output itself, without waiting for the
    // process.
    const struct {
        const char* name;
        std::string body;
        std::size_t selections;
        SelectorOutcome ending;
    } cases[] = {
        {"closed after a selection", "printf '%s' '" + first + "'\nexit 0", 1, SelectorClosed{}},
        {"refused an update after a selection",
         "printf '%s' '" + first + "'\nprintf 'Error: Failed to parse update data\\n' >&2\nexit 1", 1,
         SelectorFailure{"Error: Failed to parse update data\n", 1, std::nullopt, {}}},
        {"cut off in the middle of its second line", "printf '%s' '" + first + "'\nprintf '{\"rec'\nexit 0", 1,
         SelectorFailure{"", 0, std::nullopt, badMessage}},
        // A second selection while the first one's cast runs: the panel takes no press then.
        {"a selection no failure was reported for", "printf '%s%s' '" + first + "' '" + second + "'\nexec sleep 600", 1,
         SelectorFailure{"", std::nullopt, std::nullopt, badMessage}},
        {"a line that is no selection after a selection", "printf '%s' '" + first + "'\necho hello\nexec sleep 600", 1,
         SelectorFailure{"", std::nullopt, std::nullopt, badMessage}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SelectorProcess process = SelectorProcess::start(liveDocument({livingRoom(), kitchen()}), script(c.body));
        for (std::size_t i = 0; i < c.selections; ++i) {
            const std::optional<SelectorOutcome> selection = process.nextOutcomeWithin(20'000);
            ASSERT_TRUE(selection.has_value());
            EXPECT_TRUE(std::holds_alternative<ReceiverSelection>(*selection)) << failureOf(*selection).message;
        }
        const std::optional<SelectorOutcome> ending = process.nextOutcomeWithin(20'000);
        ASSERT_TRUE(ending.has_value());
        // Only the message, the exit status and the error are compared. The signal is left out, as
        // the expected rows do not name the one that ends a script still sleeping.
        if (const auto* failure = std::get_if<SelectorFailure>(&c.ending)) {
            EXPECT_EQ(failureOf(*ending).message, failure->message);
            EXPECT_EQ(failureOf(*ending).exitStatus, failure->exitStatus);
            EXPECT_EQ(failureOf(*ending).error, failure->error);
        } else {
            EXPECT_EQ(*ending, c.ending);
        }
    }
}

TEST_F(SelectorProcessTest, NextOutcomeGivesAPanelThatIsNotLiveItsOneSelectionThenItsEnd)
{
    const std::string line = selectionLineFor(kitchen(), MediaType::app);
    SelectorProcess process =
        SelectorProcess::start(initDataWith({kitchen()}), script("printf '%s' '" + line + "'\nsleep 0.2\nexit 0"));
    // The two calls give two different things here, while outcome() at the end still gives the
    // first: nextOutcome() moves on and outcome() does not.
    EXPECT_EQ(process.nextOutcome(), SelectorOutcome(ReceiverSelection{kitchen(), MediaType::app}));
    EXPECT_EQ(process.nextOutcome(), SelectorOutcome(SelectorClosed{}));
    EXPECT_EQ(process.outcome(), SelectorOutcome(ReceiverSelection{kitchen(), MediaType::app}));
}

TEST_F(SelectorProcessTest, AHostWaitingOnOtherThingsTooIsWokenForEachOutcomeByTheDescriptorsToWatch)
{
    const std::string line = selectionLineFor(kitchen(), MediaType::tab);
    SelectorProcess process = SelectorProcess::start(
        initDataWith({kitchen()}), script("sleep 0.2\nprintf '%s' '" + line + "'\nsleep 0.2\nexit 3"));
    // The host's own descriptor, which never turns readable here.
    const test::Pipe other;
    std::vector<SelectorOutcome> outcomes;
    while (outcomes.size() < 2) {
        // The descriptors are asked for again on every turn, because which ones matter can change
        // as the selector goes on; at the end there are none.
        const std::vector<int> descriptors = process.descriptorsToWatch();
        ASSERT_FALSE(descriptors.empty()) << "nothing to wait on before the end";
        std::vector<pollfd> watched{{other.readEnd.get(), POLLIN, 0}};
        for (const int fd : descriptors)
            watched.push_back({fd, POLLIN, 0});
        // 0 would mean that 20 s passed without a wake-up and -1 that poll failed. The host's own
        // descriptor stays silent, so a positive result comes from the selector's.
        ASSERT_GT(poll(watched.data(), watched.size(), 20'000), 0) << "nothing woke the host";
        // The end, once given, is given again on every later call.
        while (outcomes.size() < 2) {
            // With 0 the call only takes what is there and never waits. A wake-up need not bring a
            // whole outcome, in which case the host goes back to poll; it may also bring more than
            // one, so it asks until nothing is left.
            std::optional<SelectorOutcome> outcome = process.nextOutcomeWithin(0);
            if (!outcome)
                break;
            outcomes.push_back(std::move(*outcome));
        }
    }
    EXPECT_EQ(outcomes[0], SelectorOutcome(ReceiverSelection{kitchen(), MediaType::tab}));
    const SelectorFailure& failure = failureOf(outcomes[1]);
    // The script ends with 3 after its selection, so the second outcome is a failure and not a
    // close, and it reaches the host by the same watching as the selection did.
    EXPECT_EQ(failure.exitStatus, 3);
    EXPECT_EQ(process.descriptorsToWatch(), std::vector<int>{}) << "the end leaves something to wait on";
}

} // namespace
} // namespace receiver_selector
