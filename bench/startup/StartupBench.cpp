// SPDX-License-Identifier: MIT
// startup-bench: what a user waits for between the host starting the selector and its panel being
// on screen, and the memory the selector takes, beside a bare Qt 6 Widgets program that shows the
// same rows, beside the same program showing one empty window (the floor of any Qt 6 Widgets
// program) and beside the generic dialog tools a host could use instead; when each program's first
// frame and its final frame are on screen, which is what a person waits for; the selector as each
// desktop Qt knows starts it, against the selector without one; then what a refused document
// costs, what decoding the largest document costs in-process, how long a key press takes to become
// a selection line, and how long the panel stays once the person has turned away. It starts its
// own X server, so it needs no display, and it is run on demand only: timings belong in a report,
// never in a test's verdict.
#include "Programs.h"
#include "Receivers.h"
#include "Statistics.h"
#include "Subprocess.h"
#include "UniqueFd.h"
#include "XClient.h"
#include "XSession.h"

#include "exchange/InputAcquisition.h"
#include "receiver-selector/host/SelectorProcess.h"
#include "receiver-selector/records/InitData.h"
#include "receiver-selector/records/ReceiverSelection.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <expected>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include <poll.h>
// glibc 2.36 declares it without C linkage for C++ (mended in 2.37).
extern "C" {
#include <sys/pidfd.h>
}

namespace receiver_selector::bench {
namespace {

using namespace std::chrono_literals;
using test::Clock;
using test::describe;
using test::Exit;
using test::Frame;
using test::Key;
using test::NoWindow;
using test::openForWriting;
using test::ProcessOptions;
using test::Subprocess;
using test::UniqueFd;
using test::Window;
using test::WindowMapped;
using test::XClient;
using Environment = std::map<std::string, std::optional<std::string>>;

// One warm-up run fills the page cache and the font caches, so that what is measured is an
// everyday start, not the first one after installing.
constexpr int warmUpRuns = 1;
constexpr auto mapTimeout = 20s;
// Rows a program builds after its window is mapped count towards its memory too; and what the
// window shows then is its final frame, which a person sees from the first frame with its pixels.
constexpr auto settleAfterMap = 1500ms;
constexpr auto focusTimeout = 10s;
constexpr auto lineTimeout = 10s;
constexpr auto exitTimeout = 10s;
constexpr int decodeIterations = 500;
// The lists made for the benchmark, by their number of receivers; the example document of a long
// list is listed after them.
constexpr std::size_t sizes[] = {3, 20, 1200};
// Which of them: the fewest rows, a screenful of them, and the longest list.
constexpr std::size_t fewest = 0;
constexpr std::size_t screenful = 1;
constexpr std::size_t longest = 2;
constexpr std::size_t exampleList = std::size(sizes);
constexpr const char* longListName = "long-list";

struct Options {
    int runs = 7;
    std::string selector = RECEIVER_SELECTOR;
    std::string server = RECEIVER_SELECTOR_SERVER;
    // The value of --programs, resolved against the programs' names once all options are read;
    // nullopt: every program.
    std::optional<std::string> programs;
};

std::optional<Options> parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--runs" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), options.runs);
            if (error != std::errc() || end != value.data() + value.size() || options.runs < 1)
                return std::nullopt;
        } else if (option == "--selector" && i + 1 < argc) {
            options.selector = argv[++i];
        } else if (option == "--server" && i + 1 < argc) {
            options.server = argv[++i];
        } else if (option == "--programs" && i + 1 < argc) {
            options.programs = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    return options;
}

// Holds the children's home and XDG directories and what they write on standard error; removed at
// the end.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "startup-bench.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary directory");
        path_ = pattern;
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The environment every program gets, the same for all: what a desktop session gives, with a home
// and XDG directories of their own, so that no user's settings change what is measured, and a
// session bus address that leads nowhere, so that no program waits on a bus or starts one.
Environment sessionEnvironment(const std::filesystem::path& scratch, const std::string& searchPath)
{
    const std::filesystem::path home = scratch / "home";
    const std::filesystem::path runtime = scratch / "runtime";
    for (const char* directory : {".config", ".cache", ".local/share", ".local/state"})
        std::filesystem::create_directories(home / directory);
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    return {
        {"PATH", searchPath},
        {"HOME", home.string()},
        {"XDG_CONFIG_HOME", (home / ".config").string()},
        {"XDG_CACHE_HOME", (home / ".cache").string()},
        {"XDG_DATA_HOME", (home / ".local/share").string()},
        {"XDG_STATE_HOME", (home / ".local/state").string()},
        {"XDG_RUNTIME_DIR", runtime.string()},
        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (scratch / "no-session-bus").string()},
        {"LANG", "C.UTF-8"},
    };
}

// Makes `environment` this process's own, and so every child's: the selector is started as a C++
// host starts it, through SelectorProcess, which hands it the host's environment.
void adopt(const Environment& environment)
{
    if (clearenv() != 0)
        throw std::runtime_error("cannot clear the environment");
    for (const auto& [name, value] : environment)
        if (value && setenv(name.c_str(), value->c_str(), 1) != 0)
            throw std::runtime_error("cannot set " + name);
}

// The peak resident set size so far (VmHWM), in MiB; nullopt once the process has ended.
std::optional<double> peakMemoryMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // "VmHWM:     41236 kB"; a process that has ended has no memory and no such line.
        if (line.starts_with("VmHWM:"))
            return std::stod(line.substr(6)) / 1024.0;
    }
    return std::nullopt;
}

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// ": " and the first line a program wrote on standard error, to end the description of its failure;
// empty when it wrote nothing.
std::string firstLineOf(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line.empty() ? std::string() : ": " + line;
}

std::string whyNoWindow(NoWindow reason, Subprocess& child, const std::filesystem::path& errorLog)
{
    if (reason == NoWindow::timedOut)
        return "no window within " + std::to_string(mapTimeout.count()) + " s";
    return "ended (" + describe(child.terminate()) + ") before mapping a window" + firstLineOf(errorLog);
}

// Since `start`, in milliseconds: when the first frame with something drawn was seen, and when the
// first frame with the pixels of the last one was. nullopt where no frame is so.
struct FrameTimes {
    std::optional<double> firstDrawnMs;
    std::optional<double> finalMs;
};

FrameTimes frameTimes(const std::vector<Frame>& frames, Clock::time_point start)
{
    FrameTimes times;
    const auto since = [start](Clock::time_point at) {
        return std::chrono::duration<double, std::milli>(at - start).count();
    };
    for (const Frame& frame : frames) {
        if (frame.drawn) {
            times.firstDrawnMs = since(frame.at);
            break;
        }
    }
    if (!frames.empty()) {
        for (const Frame& frame : frames) {
            if (frame.pixels == frames.back().pixels) {
                times.finalMs = since(frame.at);
                break;
            }
        }
    }
    return times;
}

struct StartUp {
    double mapMs;
    double peakMiB;
    FrameTimes frames;
};

std::expected<StartUp, std::string> measureStartUp(const Program& program, const Rows& rows, XClient& x,
                                                   XClient& frameWatch, const std::filesystem::path& scratch)
{
    // Only programs found on this machine are measured.
    std::vector<std::string> arguments{*program.path}; // NOLINT(bugprone-unchecked-optional-access)
    for (std::string& argument : program.arguments(rows))
        arguments.push_back(std::move(argument));
    ProcessOptions options;
    options.environment.insert(program.environment.begin(), program.environment.end());
    UniqueFd input;
    if (program.standardInput) {
        input = test::pipeHolding(program.standardInput(rows));
        options.standardInputDescriptor = input.get();
    }
    options.standardOutputFile = "/dev/null";
    const std::filesystem::path errorLog = scratch / (program.name + ".stderr");
    const UniqueFd errors = openForWriting(errorLog);
    options.standardErrorDescriptor = errors.get();

    x.watchForMap();
    Subprocess child(arguments, options);
    const std::expected<WindowMapped, NoWindow> mapped =
        x.waitForMap(child.endDescriptor(), child.spawnedAt() + mapTimeout);
    if (!mapped)
        return std::unexpected(whyNoWindow(mapped.error(), child, errorLog));
    const std::vector<Frame> frames = frameWatch.recordFrames(mapped->window, mapped->at + settleAfterMap);
    const std::optional<double> peak = peakMemoryMiB(child.pid());
    if (!peak)
        return std::unexpected("ended (" + describe(child.terminate()) + ") within " +
                               std::to_string(settleAfterMap.count()) + " ms of its map" + firstLineOf(errorLog));
    child.terminate();
    return StartUp{milliseconds(mapped->at - child.spawnedAt()), *peak, frameTimes(frames, child.spawnedAt())};
}

// The selector refusing its arguments, where no display is to be had: all of it happens before Qt
// starts, so it costs what a host pays for a bad document.
std::expected<double, std::string>
measureRefusal(const std::string& selector, const std::vector<std::string>& arguments, const std::string& expectedError)
{
    std::vector<std::string> command{selector};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ProcessOptions options;
    options.environment = {{"DISPLAY", std::nullopt}};
    options.standardOutputFile = "/dev/null";
    Subprocess child(command, options);
    const std::optional<Exit> exit = child.waitForExit(exitTimeout);
    if (!exit)
        return std::unexpected("did not end within " + std::to_string(exitTimeout.count()) + " s");
    if (!exit->exited || exit->status != 1)
        return std::unexpected("ended with " + describe(*exit) + " instead of exit status 1");
    if (child.standardError() != expectedError)
        return std::unexpected("wrote \"" + child.standardError() + "\" on standard error");
    return milliseconds(child.reapedAt() - child.spawnedAt());
}

// How a selector started through SelectorProcess ended without a selection, for a failure's text.
std::string describe(const SelectorOutcome& outcome)
{
    if (std::holds_alternative<ReceiverSelection>(outcome))
        return "wrote a selection";
    if (std::holds_alternative<SelectorClosed>(outcome))
        return "closed without a selection";
    const auto& failure = std::get<SelectorFailure>(outcome);
    std::string text = failure.exitStatus ? "ended with exit status " + std::to_string(*failure.exitStatus)
                       : failure.signal   ? "ended by signal " + std::to_string(*failure.signal)
                                          : "failed: " + failure.error.message();
    if (!failure.message.empty())
        text += ": " + failure.message.substr(0, failure.message.find('\n'));
    return text;
}

// Waits until the keyboard focus is in the panel's `window`. It arrives a little after the map and
// sends no event to the benchmark's connection, so it is polled. What went wrong, or nullopt.
std::optional<std::string> waitForFocus(XClient& x, Window window)
{
    const auto deadline = Clock::now() + focusTimeout;
    while (!x.focusIsWithin(window)) {
        if (Clock::now() > deadline)
            return "the panel did not get the keyboard within " + std::to_string(focusTimeout.count()) + " s";
        std::this_thread::sleep_for(5ms);
    }
    return std::nullopt;
}

// From Return pressed on the focused first cast button to the selection arriving at the host,
// which starts the selector and reads its choice as any C++ host does.
std::expected<double, std::string> measureKeyToLine(const std::string& selector, const Rows& rows, XClient& x)
{
    x.watchForMap();
    const Clock::time_point started = Clock::now();
    SelectorProcess process = SelectorProcess::start(initDataFor(rows.receivers), selector);
    if (process.pid() < 0)
        return std::unexpected(describe(process.outcome()));
    // The selector is not reaped before outcome() or wait(), so its number names it still.
    const UniqueFd end(pidfd_open(process.pid(), 0));
    if (!end)
        return std::unexpected("cannot watch the selector: pidfd_open failed");
    const std::expected<WindowMapped, NoWindow> mapped = x.waitForMap(end.get(), started + mapTimeout);
    if (!mapped)
        return std::unexpected(mapped.error() == NoWindow::timedOut
                                   ? "no window within " + std::to_string(mapTimeout.count()) + " s"
                                   : describe(process.outcome()) + " before mapping a window");
    if (const std::optional<std::string> late = waitForFocus(x, mapped->window))
        return std::unexpected(*late);
    // Tab moves the focus from the pop-up to the first cast button.
    x.sendKey(Key::tab, true);
    x.sendKey(Key::tab, false);
    std::this_thread::sleep_for(200ms);

    const Clock::time_point pressed = Clock::now();
    x.sendKey(Key::enter, true);
    const std::optional<SelectorOutcome> outcome = process.outcomeWithin(static_cast<int>(lineTimeout / 1ms));
    const Clock::time_point arrived = Clock::now();
    x.sendKey(Key::enter, false);
    process.terminate();

    if (!outcome)
        return std::unexpected("no selection within " + std::to_string(lineTimeout.count()) + " s");
    const ReceiverSelection expected{.receiver = rows.receivers.front(), .mediaType = rows.mediaType};
    const auto* selection = std::get_if<ReceiverSelection>(&*outcome);
    if (selection == nullptr)
        return std::unexpected(describe(*outcome) + " instead of the first receiver's");
    if (*selection != expected)
        return std::unexpected("selected " + selection->receiver.friendlyName + " instead of the first receiver");
    return milliseconds(arrived - pressed);
}

// From the keyboard focus leaving the panel for another window, which the person clicked into, to
// the end of the selector's process: how long the panel lingers after the person has turned away,
// and how long its host waits to learn that it has closed.
std::expected<double, std::string> measureFocusLossToEnd(const std::string& selector, const Rows& rows, XClient& x)
{
    // Another program's window for the person to turn to, in the screen's top left corner.
    const Window other = x.openWindow({0, 0, 100, 100});
    x.watchForMap();
    Subprocess child({selector, rows.document});
    const auto ended = [&](Clock::time_point deadline) {
        pollfd end{child.endDescriptor(), POLLIN, 0};
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return poll(&end, 1, static_cast<int>(std::max<long long>(left, 0))) > 0;
    };
    const auto failure = [&](const std::string& what) {
        x.closeWindow(other);
        return std::unexpected(what);
    };
    const std::expected<WindowMapped, NoWindow> mapped =
        x.waitForMap(child.endDescriptor(), child.spawnedAt() + mapTimeout);
    if (!mapped)
        return failure(mapped.error() == NoWindow::timedOut
                           ? "no window within " + std::to_string(mapTimeout.count()) + " s"
                           : "ended (" + describe(child.terminate()) + ") before mapping a window");
    if (const std::optional<std::string> late = waitForFocus(x, mapped->window))
        return failure(*late);
    // A person turns away from a panel that has settled, not from one still starting.
    std::this_thread::sleep_for(settleAfterMap);
    // Without a window manager nobody moves the focus for the click: the benchmark does, at once.
    x.clickInto(other);
    x.giveFocusTo(other);
    const Clock::time_point lost = Clock::now();
    const bool endedInTime = ended(lost + exitTimeout);
    const Clock::time_point end = Clock::now();
    x.closeWindow(other);
    if (!endedInTime)
        return std::unexpected("still running " + std::to_string(exitTimeout.count()) + " s after the focus left (" +
                               describe(child.terminate()) + ")");
    const std::optional<Exit> exit = child.waitForExit(exitTimeout);
    if (!exit || !exit->exited || exit->status != 0)
        return std::unexpected("ended with " + (exit ? describe(*exit) : std::string("no exit")) +
                               " instead of exit status 0");
    if (!child.standardOutput().empty())
        return std::unexpected("wrote \"" + child.standardOutput() + "\" on standard output");
    return milliseconds(end - lost);
}

// The samples of one figure; a figure that failed once is not measured again.
struct Samples {
    std::vector<double> values;
    std::optional<std::string> failure;

    void add(const std::expected<double, std::string>& sample, bool counted)
    {
        if (!sample)
            failure = sample.error();
        else if (counted)
            values.push_back(*sample);
    }
};

struct StartUpSamples {
    std::vector<double> mapMs;
    std::vector<double> peakMiB;
    // Only the runs whose frames could be told apart: a window that never drew anything has no
    // first frame.
    std::vector<double> firstFrameMs;
    std::vector<double> finalFrameMs;
    std::optional<std::string> failure;
};

struct Results {
    // By program, then by size.
    std::vector<std::vector<StartUpSamples>> startUps;
    Samples badDocument;
    Samples noArgument;
    // By size.
    std::vector<Samples> keyToLine;
    std::vector<Samples> focusLossToEnd;
    Samples decoding;
};

// How many of the sizes, smallest first, a program is measured at: all of them, or only the
// smallest for a program that lists no rows, since more rows would change nothing it does.
std::size_t sizesFor(const Program& program, std::size_t sizeCount)
{
    return program.listsRows ? sizeCount : std::min<std::size_t>(sizeCount, 1);
}

// The lists made for the benchmark, then the example document of a long list as a host would send
// it, with names and addresses of its own.
std::vector<Rows> listsToShow()
{
    std::vector<Rows> result;
    for (const std::size_t size : sizes) {
        std::vector<Receiver> receivers = makeReceivers(size);
        std::string document = inputDocumentFor(receivers);
        result.push_back({std::move(receivers), std::move(document), std::to_string(size), startMediaType});
    }
    std::ifstream file(LONG_LIST_DOCUMENT, std::ios::binary);
    if (!file.is_open())
        throw std::runtime_error(std::string("cannot open the input document ") + LONG_LIST_DOCUMENT);
    std::string document((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::vector<std::string> arguments{"receiver-selector", document};
    std::expected<InitData, Failure> initData = readInitData(arguments);
    if (!initData)
        throw std::runtime_error(std::string("cannot decode the input document ") + LONG_LIST_DOCUMENT);
    result.push_back({std::move(initData->receivers), std::move(document), longListName, initData->defaultMediaType});
    return result;
}

Samples measureDecoding(const Rows& rows)
{
    Samples decoding;
    const std::vector<std::string> arguments{"receiver-selector", rows.document};
    for (int i = 0; i < decodeIterations; ++i) {
        const Clock::time_point start = Clock::now();
        const bool decoded = readInitData(arguments).has_value();
        const Clock::time_point end = Clock::now();
        if (!decoded) {
            decoding.failure = "the document did not decode";
            break;
        }
        decoding.values.push_back(milliseconds(end - start));
    }
    return decoding;
}

void printSummary(const std::vector<double>& values)
{
    const Summary summary = summarize(values);
    std::printf("%9.1f %8.1f %8.1f", summary.median, summary.minimum, summary.maximum);
}

std::string ratio(const std::vector<double>& ours, const std::vector<double>& theirs)
{
    if (ours.empty() || theirs.empty())
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", summarize(ours).median / summarize(theirs).median);
    return text;
}

void printFigureHeading(const std::string& title)
{
    std::printf("\n%s\n  %-24s %9s %8s %8s\n", title.c_str(), "(ms)", "median", "min", "max");
}

void printFigure(const std::string& label, const Samples& samples, const char* verdict)
{
    std::printf("  %-24s", label.c_str());
    if (!samples.values.empty())
        printSummary(samples.values);
    if (samples.failure)
        std::printf("   FAILED: %s", samples.failure->c_str());
    else if (*verdict != '\0')
        std::printf("   %s", verdict);
    std::printf("\n");
}

// The ratio of two medians, where one program's samples of a figure stand beside another's.
std::string ratioOf(const StartUpSamples& ours, const StartUpSamples& theirs,
                    std::vector<double> StartUpSamples::* figure)
{
    return ratio(ours.*figure, theirs.*figure);
}

void printFrameHeading(int nameWidth)
{
    std::printf("%*s%28s%28s\n", nameWidth + 10, "", "first frame (ms)", "final frame (ms)");
    std::printf("%-*s %9s %9s %8s %8s %9s %8s %8s\n", nameWidth, "program", "receivers", "median", "min", "max",
                "median", "min", "max");
}

// A figure's median, minimum and maximum, or dashes where no run gave one.
void printSummaryOrNone(const std::vector<double>& values)
{
    if (values.empty())
        std::printf("%9s %8s %8s", "-", "-", "-");
    else
        printSummary(values);
}

// The selector started as a desktop starts it, against the selector started without one: what the
// desktop adds to the launch.
void printDesktops(const std::vector<Rows>& rowsBySize, const std::vector<Program>& programs, const Results& results)
{
    if (std::ranges::none_of(programs, [](const Program& program) { return program.desktop.has_value(); }))
        return;
    std::printf("\nOn a desktop: receiver-selector as each desktop's session starts it, to receiver-selector without\n"
                "one, in the same runs (ratios of medians; VmHWM as the difference of medians)\n");
    std::printf("%-24s %9s %12s %12s %12s %12s\n", "desktop", "receivers", "time to map", "first frame", "final frame",
                "VmHWM");
    const std::vector<StartUpSamples>& without = results.startUps.front();
    for (std::size_t p = 1; p < programs.size(); ++p) {
        const std::optional<std::string>& desktop = programs[p].desktop;
        if (!desktop || !programs[p].path)
            continue;
        for (std::size_t s = 0; s < rowsBySize.size(); ++s) {
            const StartUpSamples& with = results.startUps[p][s];
            if (with.failure || without[s].failure)
                continue;
            const double memory = summarize(with.peakMiB).median - summarize(without[s].peakMiB).median;
            std::printf("%-24s %9s %12s %12s %12s %+8.1f MiB\n", desktop->c_str(), rowsBySize[s].label.c_str(),
                        ratioOf(with, without[s], &StartUpSamples::mapMs).c_str(),
                        ratioOf(with, without[s], &StartUpSamples::firstFrameMs).c_str(),
                        ratioOf(with, without[s], &StartUpSamples::finalFrameMs).c_str(), memory);
        }
    }
}

// What the rows on screen cost: each program's final frame with a screenful of receivers and with
// the longest list, less its final frame with the fewest, side by side with a bare Qt window that
// shows the same widgets; a bare window makes every row of a long list, so only the screenful
// compares like with like.
void printRowsOnScreen(const std::vector<Program>& programs, const Results& results)
{
    const auto cost = [&](std::size_t p, std::size_t s) -> std::optional<double> {
        const std::vector<double>& many = results.startUps[p][s].finalFrameMs;
        const std::vector<double>& few = results.startUps[p][fewest].finalFrameMs;
        if (many.empty() || few.empty())
            return std::nullopt;
        return summarize(many).median - summarize(few).median;
    };
    const auto bare = std::find_if(programs.begin(), programs.end(),
                                   [](const Program& program) { return program.name == "bare-qt-list"; });
    const std::size_t b = static_cast<std::size_t>(bare - programs.begin());
    std::printf("\nRows on screen: the final frame's median less that with %zu receivers\n", sizes[fewest]);
    std::printf("  %-24s %14s %14s\n", "(ms)", (std::to_string(sizes[screenful]) + " receivers").c_str(),
                (std::to_string(sizes[longest]) + " receivers").c_str());
    const auto row = [&](const std::string& name, std::size_t p) {
        const auto shown = [&](std::size_t s) {
            const std::optional<double> value = cost(p, s);
            char text[32];
            std::snprintf(text, sizeof text, value ? "%+.1f" : "-", value.value_or(0));
            return std::string(text);
        };
        std::printf("  %-24s %14s %14s\n", name.c_str(), shown(screenful).c_str(), shown(longest).c_str());
    };
    row("receiver-selector", 0);
    if (bare == programs.end() || !bare->path)
        return;
    row(bare->name, b);
    const std::optional<double> ours = cost(0, screenful);
    const std::optional<double> theirs = cost(b, screenful);
    if (ours && theirs && *theirs > 0)
        std::printf("  a screenful of rows costs receiver-selector %.2fx what it costs %s\n", *ours / *theirs,
                    bare->name.c_str());
}

// The selector served by the resident panel against itself started cold and against dmenu, the
// fastest of the peers: final frames, medians of the same runs.
void printResident(const std::vector<Rows>& rowsBySize, const std::vector<Program>& programs, const Results& results)
{
    const auto indexOf = [&programs](auto predicate) -> std::optional<std::size_t> {
        const auto found = std::ranges::find_if(programs, predicate);
        if (found == programs.end() || !found->path)
            return std::nullopt;
        return static_cast<std::size_t>(found - programs.begin());
    };
    const std::optional<std::size_t> resident = indexOf([](const Program& program) { return program.resident; });
    if (!resident)
        return;
    const std::optional<std::size_t> dmenu = indexOf([](const Program& program) { return program.name == "dmenu"; });
    std::printf("\nResident: receiver-selector served by its resident panel, its final frame against itself started\n"
                "cold and against dmenu (medians; the VmHWM above is the thin selector's own)\n");
    std::printf("%-10s %12s %12s %12s %14s %14s\n", "receivers", "resident", "cold", "dmenu", "to cold", "to dmenu");
    for (std::size_t s = 0; s < rowsBySize.size(); ++s) {
        const StartUpSamples& served = results.startUps[*resident][s];
        const StartUpSamples& cold = results.startUps.front()[s];
        const auto median = [](const StartUpSamples& samples) {
            char text[32] = "-";
            if (!samples.failure && !samples.finalFrameMs.empty())
                std::snprintf(text, sizeof text, "%.1f ms", summarize(samples.finalFrameMs).median);
            return std::string(text);
        };
        const StartUpSamples none{};
        const StartUpSamples& peer = dmenu ? results.startUps[*dmenu][s] : none;
        std::printf("%-10s %12s %12s %12s %14s %14s\n", rowsBySize[s].label.c_str(), median(served).c_str(),
                    median(cold).c_str(), dmenu ? median(peer).c_str() : "not installed",
                    ratioOf(served, cold, &StartUpSamples::finalFrameMs).c_str(),
                    dmenu ? ratioOf(served, peer, &StartUpSamples::finalFrameMs).c_str() : "-");
    }
}

// Prints the report; false when a figure of this tree's programs failed.
bool printReport(const Options& options, const test::XServer& server, const std::vector<Rows>& rowsBySize,
                 const std::vector<Program>& programs, const Results& results)
{
    std::printf("startup-bench: %d run%s after %d warm-up run, every program in turn in each run\n", options.runs,
                options.runs == 1 ? "" : "s", warmUpRuns);
    std::printf("X server: Xvfb %dx%dx24 on %s, no window manager\n", server.width(), server.height(),
                server.display().c_str());
    for (const Rows& rows : rowsBySize) {
        if (rows.label == longListName)
            std::printf("input document %s: %zu receivers, %zu bytes\n", LONG_LIST_DOCUMENT, rows.receivers.size(),
                        rows.document.size());
        else
            std::printf("input document of %zu receivers: %zu bytes\n", rows.receivers.size(), rows.document.size());
    }

    // As wide as the longest name, so that the columns stay aligned whichever programs are measured.
    int nameWidth = static_cast<int>(std::string_view("program").size());
    for (const Program& program : programs)
        nameWidth = std::max(nameWidth, static_cast<int>(program.name.size()));
    // The receivers column of a program that lists no rows.
    const auto receiversOf = [&rowsBySize](const Program& program, std::size_t s) {
        return program.listsRows ? rowsBySize[s].label : std::string("-");
    };

    std::printf("\nStart-up: spawn to the first map of a top-level window, and VmHWM %lld ms after that map\n",
                static_cast<long long>(settleAfterMap.count()));
    std::printf("%*s%28s%28s\n", nameWidth + 10, "", "time to map (ms)", "VmHWM (MiB)");
    std::printf("%-*s %9s %9s %8s %8s %9s %8s %8s\n", nameWidth, "program", "receivers", "median", "min", "max",
                "median", "min", "max");
    bool passed = true;
    for (std::size_t p = 0; p < programs.size(); ++p) {
        if (!programs[p].path) {
            std::printf("%-*s not installed\n", nameWidth, programs[p].name.c_str());
            continue;
        }
        for (std::size_t s = 0; s < sizesFor(programs[p], rowsBySize.size()); ++s) {
            const StartUpSamples& samples = results.startUps[p][s];
            std::printf("%-*s %9s", nameWidth, programs[p].name.c_str(), receiversOf(programs[p], s).c_str());
            if (samples.failure) {
                std::printf("   %s\n", samples.failure->c_str());
                passed = passed && !programs[p].builtHere;
                continue;
            }
            std::printf(" ");
            printSummary(samples.mapMs);
            std::printf(" ");
            printSummary(samples.peakMiB);
            std::printf("\n");
        }
    }

    std::printf("\nFrames: spawn to the first frame with anything drawn in that window, and to the final frame, the\n"
                "first whose pixels equal those of the window %lld ms after its map\n",
                static_cast<long long>(settleAfterMap.count()));
    printFrameHeading(nameWidth);
    for (std::size_t p = 0; p < programs.size(); ++p) {
        if (!programs[p].path)
            continue;
        for (std::size_t s = 0; s < sizesFor(programs[p], rowsBySize.size()); ++s) {
            const StartUpSamples& samples = results.startUps[p][s];
            if (samples.failure)
                continue;
            std::printf("%-*s %9s ", nameWidth, programs[p].name.c_str(), receiversOf(programs[p], s).c_str());
            printSummaryOrNone(samples.firstFrameMs);
            std::printf(" ");
            printSummaryOrNone(samples.finalFrameMs);
            std::printf("\n");
        }
    }

    const std::vector<StartUpSamples>& ours = results.startUps.front();
    std::printf("\nRatios of medians: receiver-selector to each other program with as many receivers, and to a\n"
                "program that lists no rows (\"-\") with %zu receivers\n",
                sizes[fewest]);
    std::printf("%-*s %9s %12s %12s %12s %12s\n", nameWidth, "other", "receivers", "time to map", "VmHWM",
                "first frame", "final frame");
    for (std::size_t p = 1; p < programs.size(); ++p) {
        if (!programs[p].path || programs[p].desktop)
            continue;
        for (std::size_t s = 0; s < sizesFor(programs[p], rowsBySize.size()); ++s) {
            const StartUpSamples& theirs = results.startUps[p][s];
            std::printf("%-*s %9s %12s %12s %12s %12s\n", nameWidth, programs[p].name.c_str(),
                        receiversOf(programs[p], s).c_str(), ratioOf(ours[s], theirs, &StartUpSamples::mapMs).c_str(),
                        ratioOf(ours[s], theirs, &StartUpSamples::peakMiB).c_str(),
                        ratioOf(ours[s], theirs, &StartUpSamples::firstFrameMs).c_str(),
                        ratioOf(ours[s], theirs, &StartUpSamples::finalFrameMs).c_str());
        }
    }
    for (const std::size_t s : {screenful, longest, exampleList}) {
        std::printf("receiver-selector with %s to itself with %zu: time to map %s, VmHWM %s, final frame %s\n",
                    s == exampleList ? longListName : (std::to_string(sizes[s]) + " receivers").c_str(), sizes[fewest],
                    ratio(ours[s].mapMs, ours[fewest].mapMs).c_str(),
                    ratio(ours[s].peakMiB, ours[fewest].peakMiB).c_str(),
                    ratio(ours[s].finalFrameMs, ours[fewest].finalFrameMs).c_str());
    }
    printRowsOnScreen(programs, results);

    printDesktops(rowsBySize, programs, results);
    printResident(rowsBySize, programs, results);

    printFigureHeading("Refused arguments: spawn to reaped exit, without DISPLAY or WAYLAND_DISPLAY");
    printFigure("argument \"{\"", results.badDocument, "status 1, \"Error: Failed to parse input data\\n\"");
    printFigure("no argument", results.noArgument, "status 1, \"Error: Not enough args\\n\"");

    printFigureHeading("Decoding the " + std::to_string(sizes[longest]) +
                       "-receiver document in-process (readInitData), " + std::to_string(decodeIterations) +
                       " iterations");
    printFigure("readInitData", results.decoding, "");
    if (!results.decoding.values.empty() && !ours[0].mapMs.empty())
        std::printf("  the median is %.1f %% of receiver-selector's median time to map with %zu receivers\n",
                    100 * summarize(results.decoding.values).median / summarize(ours[fewest].mapMs).median,
                    sizes[fewest]);

    const auto listOf = [&](std::size_t s) {
        return rowsBySize[s].label == longListName ? std::string(longListName) : rowsBySize[s].label + " receivers";
    };
    printFigureHeading("Key press to selection line: Return on the focused first cast button to the line's end, read "
                       "through SelectorProcess");
    for (std::size_t s = 0; s < rowsBySize.size(); ++s)
        printFigure(listOf(s), results.keyToLine[s], "the first receiver's line");

    printFigureHeading("Focus loss to end: the keyboard focus moved to a window clicked into, to the selector's end");
    for (std::size_t s = 0; s < rowsBySize.size(); ++s)
        printFigure(listOf(s), results.focusLossToEnd[s], "status 0, nothing written");

    const auto failed = [](const Samples& samples) { return samples.failure.has_value(); };
    return passed && !failed(results.badDocument) && !failed(results.noArgument) && !failed(results.decoding) &&
           std::ranges::none_of(results.keyToLine, failed) && std::ranges::none_of(results.focusLossToEnd, failed);
}

std::string inheritedSearchPath()
{
    const char* pathVariable = std::getenv("PATH");
    return pathVariable != nullptr ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
}

int run(const Options& options, std::vector<Program> programs, const std::string& searchPath)
{
    const std::vector<Rows> rowsBySize = listsToShow();
    const ScratchDirectory scratch;
    adopt(sessionEnvironment(scratch.path(), searchPath));
    const test::XServer server(1920, 1080);
    XClient x(server.display());
    // The frames are heard on a connection of their own, so that the figures of the other stay as
    // they were.
    XClient frameWatch(server.display());
    setenv("DISPLAY", server.display().c_str(), 1);

    // The resident panel's server, on a runtime directory of its own that only the resident
    // selector is given: every other start of the selector stays a cold one.
    std::unique_ptr<Subprocess> residentServer;
    if (std::ranges::any_of(programs, [](const Program& program) { return program.resident; })) {
        const std::filesystem::path runtime = scratch.path() / "resident";
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        ProcessOptions serverOptions;
        serverOptions.environment = {{"XDG_RUNTIME_DIR", runtime.string()}};
        residentServer = std::make_unique<Subprocess>(std::vector<std::string>{options.server}, serverOptions);
        for (Program& program : programs)
            if (program.resident)
                program.environment["XDG_RUNTIME_DIR"] = runtime.string();
        if (!test::waitUntil([&] { return std::filesystem::exists(runtime / "receiver-selector.socket"); }, 10s))
            throw std::runtime_error("the resident panel's server did not start: " + residentServer->standardError());
    }

    Results results;
    results.startUps.assign(programs.size(), std::vector<StartUpSamples>(rowsBySize.size()));
    results.keyToLine.resize(rowsBySize.size());
    results.focusLossToEnd.resize(rowsBySize.size());

    // Each run takes every program in turn, so that whatever else the machine is doing weighs on
    // all of them alike.
    for (int run = 0; run < warmUpRuns + options.runs; ++run) {
        const bool counted = run >= warmUpRuns;
        if (counted)
            std::fprintf(stderr, "startup-bench: run %d of %d\n", run - warmUpRuns + 1, options.runs);
        else
            std::fprintf(stderr, "startup-bench: warm-up run\n");
        for (std::size_t p = 0; p < programs.size(); ++p) {
            for (std::size_t s = 0; s < sizesFor(programs[p], rowsBySize.size()) && programs[p].path; ++s) {
                StartUpSamples& samples = results.startUps[p][s];
                if (samples.failure)
                    continue;
                const std::expected<StartUp, std::string> startUp =
                    measureStartUp(programs[p], rowsBySize[s], x, frameWatch, scratch.path());
                if (!startUp) {
                    samples.failure = startUp.error();
                } else if (counted) {
                    samples.mapMs.push_back(startUp->mapMs);
                    samples.peakMiB.push_back(startUp->peakMiB);
                    const auto& frames = startUp->frames;
                    if (frames.firstDrawnMs)
                        samples.firstFrameMs.push_back(*frames.firstDrawnMs);
                    if (frames.finalMs)
                        samples.finalFrameMs.push_back(*frames.finalMs);
                }
            }
        }
        if (!results.badDocument.failure)
            results.badDocument.add(measureRefusal(options.selector, {"{"}, "Error: Failed to parse input data\n"),
                                    counted);
        if (!results.noArgument.failure)
            results.noArgument.add(measureRefusal(options.selector, {}, "Error: Not enough args\n"), counted);
        for (std::size_t s = 0; s < rowsBySize.size(); ++s) {
            if (!results.keyToLine[s].failure)
                results.keyToLine[s].add(measureKeyToLine(options.selector, rowsBySize[s], x), counted);
            if (!results.focusLossToEnd[s].failure)
                results.focusLossToEnd[s].add(measureFocusLossToEnd(options.selector, rowsBySize[s], x), counted);
        }
    }
    // Decoding needs neither a display nor the other programs: it runs after them, on a quiet
    // machine.
    results.decoding = measureDecoding(rowsBySize[longest]);

    return printReport(options, server, rowsBySize, programs, results) ? 0 : 1;
}

} // namespace
} // namespace receiver_selector::bench

int main(int argc, char* argv[])
{
    const char* const usage =
        "usage: startup-bench [--runs N] [--selector PATH-OF-RECEIVER-SELECTOR] [--server PATH-OF-ITS-SERVER]\n"
        "                     [--programs NAME,NAME,...]\n";
    const std::optional<receiver_selector::bench::Options> options = receiver_selector::bench::parseOptions(argc, argv);
    if (!options) {
        std::fputs(usage, stderr);
        return 2;
    }
    try {
        const std::string searchPath = receiver_selector::bench::inheritedSearchPath();
        std::vector<receiver_selector::bench::Program> programs =
            receiver_selector::bench::programsToMeasure(options->selector, BARE_QT_LIST, BARE_QT_WINDOW, searchPath);
        if (options->programs) {
            // A misspelt name is caught here, before an X server is started for nothing.
            auto named = receiver_selector::bench::onlyTheNamed(programs, *options->programs);
            if (!named) {
                std::fprintf(stderr, "startup-bench: no program is named \"%s\"; the names are:\n",
                             named.error().c_str());
                for (const receiver_selector::bench::Program& program : programs)
                    std::fprintf(stderr, "  %s\n", program.name.c_str());
                std::fputs(usage, stderr);
                return 2;
            }
            programs = std::move(*named);
        }
        return receiver_selector::bench::run(*options, programs, searchPath);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "startup-bench: %s\n", error.what());
        return 1;
    }
}
