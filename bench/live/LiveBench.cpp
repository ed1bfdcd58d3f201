// SPDX-License-Identifier: MIT
// live-bench: a live panel under a host that never stops sending. `memory` sends lists of random
// receivers, 1 to 1,200 of them with ids never seen before, as fast as the panel reads them, and
// prints the selector's resident memory as the updates add up: a panel that keeps nothing of the
// rows that went stays level. `presses` floods the panel with short lists and presses Return on a
// row's cast button every so often: how long a person waits for the press to be taken when the
// host writes faster than the panel can apply. It starts its own X server and is run on demand only.
#include "Receivers.h"
#include "Sequence.h"
#include "Statistics.h"
#include "Subprocess.h"
#include "UniqueFd.h"
#include "XClient.h"
#include "XSession.h"

#include "receiver-selector/records/Documents.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <exception>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/ioctl.h>
#include <unistd.h>

namespace receiver_selector::bench {
namespace {

using namespace std::chrono_literals;
using test::Clock;
using test::Pipe;
using test::ProcessOptions;
using test::Subprocess;

struct Options {
    std::string mode;
    std::size_t updates = 20000;
    std::size_t presses = 50;
    // Lines a second; 0 for as fast as the panel reads them.
    std::size_t rate = 400;
    std::string selector = RECEIVER_SELECTOR;
};

std::optional<std::size_t> parseCount(std::string_view text, bool zeroAllowed = false)
{
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || (value == 0 && !zeroAllowed))
        return std::nullopt;
    return value;
}

std::optional<Options> parseOptions(int argc, char** argv)
{
    if (argc < 2 || (std::string_view(argv[1]) != "memory" && std::string_view(argv[1]) != "presses"))
        return std::nullopt;
    Options options;
    options.mode = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string_view option = argv[i];
        std::size_t* count = option == "--updates"   ? &options.updates
                             : option == "--presses" ? &options.presses
                             : option == "--rate"    ? &options.rate
                                                     : nullptr;
        if (count != nullptr && i + 1 < argc) {
            const std::optional<std::size_t> value = parseCount(argv[++i], option == "--rate");
            if (!value)
                return std::nullopt;
            *count = *value;
        } else if (option == "--selector" && i + 1 < argc) {
            options.selector = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    return options;
}

// The selector's resident memory now, in KiB: VmRSS of /proc/PID/status.
std::size_t residentKib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:"))
            return std::stoul(line.substr(6));
    }
    throw std::runtime_error("the selector has no VmRSS: it has ended");
}

// A live panel on a private X server and the host's end of its standard input.
class LivePanel {
public:
    explicit LivePanel(const std::string& selector, const std::vector<Receiver>& receivers = {})
        : client_(server_.display())
    {
        InitData initData = initDataFor(receivers);
        initData.liveUpdates = true;
        const std::optional<std::string> document = writeInputDocument(initData);
        if (!document)
            throw std::runtime_error("the input document cannot be written");
        ProcessOptions options;
        options.environment = test::programEnvironment(server_.display());
        options.standardInputDescriptor = input_.readEnd.get();
        program_ = std::make_unique<Subprocess>(std::vector<std::string>{selector, *document}, options);
        client_.waitForPanel(*program_);
    }

    Subprocess& program() { return *program_; }
    test::XClient& client() { return client_; }
    const std::string& display() const { return server_.display(); }

    // From any thread, a line at a time.
    void send(const Update& update)
    {
        const std::lock_guard writing(writing_);
        const std::optional<std::string> line = writeUpdateLine(update);
        if (!line)
            throw std::runtime_error("an update line cannot be written");
        std::string_view rest = *line;
        while (!rest.empty()) {
            const ssize_t written = write(input_.writeEnd.get(), rest.data(), rest.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                throw std::runtime_error("the selector stopped reading its input");
            rest.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    // Waits until the selector has read everything sent, and then `more` for it to take it in: the
    // benchmark holds the reading end too, so that it can see the pipe empty.
    void waitUntilRead(std::chrono::milliseconds more = 500ms)
    {
        if (!test::waitUntil(
                [&] {
                    int waiting = 0;
                    return ioctl(input_.readEnd.get(), FIONREAD, &waiting) == 0 && waiting == 0;
                },
                60s))
            throw std::runtime_error("the selector stopped reading its input");
        std::this_thread::sleep_for(more);
        if (!program_->isRunning())
            throw std::runtime_error("the selector ended: " + program_->standardError());
    }

    void close() { send(ClosePanel{}); }

private:
    test::XServer server_;
    test::XClient client_;
    Pipe input_;
    std::mutex writing_;
    std::unique_ptr<Subprocess> program_;
};

// `count` receivers whose ids no list has had before: the `serial`th list's.
std::vector<Receiver> randomReceivers(std::uint64_t serial, std::size_t count)
{
    std::vector<Receiver> receivers;
    receivers.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t h = mix(serial * 4096 + i);
        receivers.push_back(
            Receiver{.friendlyName = "Room " + hex(h >> 40, 4) + " speaker",
                     .host = "10.30." + std::to_string((h >> 8) % 250) + '.' + std::to_string(h % 250 + 2),
                     .id = hex(h, 16),
                     .port = 8100 + static_cast<std::int64_t>(h % 100)});
    }
    return receivers;
}

int measureMemory(const Options& options)
{
    LivePanel panel(options.selector);
    std::printf("Resident memory (VmRSS) of a live panel sent lists of 1 to 1,200 receivers with new ids, "
                "as fast as it reads them\n");
    std::printf("%10s  %10s  %10s\n", "updates", "MiB", "seconds");
    const auto started = Clock::now();
    const auto report = [&](std::size_t updates) {
        panel.waitUntilRead();
        const double mib = static_cast<double>(residentKib(panel.program().pid())) / 1024.0;
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        std::printf("%10zu  %10.1f  %10.0f\n", updates, mib, seconds);
        std::fflush(stdout);
    };
    report(0);
    std::size_t nextReport = 1000;
    for (std::size_t sent = 1; sent <= options.updates; ++sent) {
        const std::size_t count = 1 + mix(~sent) % 1200;
        panel.send(ReceiversUpdate{randomReceivers(sent, count)});
        if (sent == nextReport || sent == options.updates) {
            report(sent);
            nextReport = nextReport < 5000 ? nextReport + 1000 : nextReport + 5000;
        }
    }
    panel.close();
    const std::optional<test::Exit> exit = panel.program().waitForExit();
    if (!exit || !exit->exited || exit->status != 0) {
        std::fprintf(stderr, "live-bench: the selector did not end with status 0 on close: %s\n",
                     exit ? test::describe(*exit).c_str() : "still running");
        return 1;
    }
    return 0;
}

// Lists of 1 to 20 receivers, `rate` a second, each with `first` at its head and the rest with
// new ids, from a thread of its own until it is told to stop; paused while told to.
class Flood {
public:
    Flood(LivePanel& panel, Receiver first, std::size_t rate)
        : panel_(panel), first_(std::move(first)), rate_(rate), thread_([this] { run(); })
    {
    }
    ~Flood()
    {
        stop_ = true;
        thread_.join();
    }

    void pause(bool paused) { paused_ = paused; }
    std::size_t sent() const { return sent_; }

private:
    void run()
    {
        auto next = Clock::now();
        while (!stop_) {
            if (paused_) {
                std::this_thread::sleep_for(1ms);
                next = Clock::now();
                continue;
            }
            const std::uint64_t serial = ++sent_;
            std::vector<Receiver> receivers = randomReceivers(serial, mix(serial) % 20);
            receivers.insert(receivers.begin(), first_);
            panel_.send(ReceiversUpdate{std::move(receivers)});
            if (rate_ != 0) {
                next += std::chrono::nanoseconds(1s) / rate_;
                std::this_thread::sleep_until(next);
            }
        }
    }

    LivePanel& panel_;
    Receiver first_;
    std::size_t rate_;
    std::atomic<bool> stop_ = false;
    std::atomic<bool> paused_ = false;
    std::atomic<std::size_t> sent_ = 0;
    std::thread thread_;
};

// From Return pressed on the cast button of a row that every list keeps at its head to the
// selection line read off the selector's standard output, while lines flood in; after each the
// host says the cast failed, which lets the person press again.
int measurePresses(const Options& options)
{
    const Receiver first{.friendlyName = "Hall display", .host = "10.30.0.2", .id = "hall-display", .port = 8100};
    LivePanel panel(options.selector, {first});
    // A press held while the button is disabled would come again by the key's repeat, and be
    // counted from the first.
    test::runOnDisplay(panel.display(), {"/usr/bin/xset", "r", "off"});
    test::XClient& x = panel.client();
    // Tab moves the focus from the pop-up to the first row's cast button, where it stays: the row
    // stays in every list.
    x.sendKey(test::Key::tab, true);
    x.sendKey(test::Key::tab, false);
    std::this_thread::sleep_for(300ms);

    const std::string line = "{\"receiver\":{\"friendlyName\":\"Hall display\",\"host\":\"10.30.0.2\",\"id\":"
                             "\"hall-display\",\"port\":8100},\"mediaType\":1}\n";
    std::string expected;
    std::vector<double> waits;
    Flood flood(panel, first, options.rate);
    for (std::size_t press = 0; press < options.presses; ++press) {
        // Long enough for the lines sent to pile up in the pipe, however fast the panel reads.
        std::this_thread::sleep_for(std::chrono::milliseconds(200 + mix(press) % 200));
        const Clock::time_point pressed = Clock::now();
        x.sendKey(test::Key::enter, true);
        expected += line;
        const std::optional<std::string> read = panel.program().waitForStandardOutputLines(press + 1, 10s);
        const Clock::time_point arrived = Clock::now();
        x.sendKey(test::Key::enter, false);
        if (!read || *read != expected) {
            std::fprintf(stderr, "live-bench: press %zu gave no selection line, or another: %s\n", press + 1,
                         read ? read->c_str() : "nothing within 10 s");
            return 1;
        }
        waits.push_back(std::chrono::duration<double, std::milli>(arrived - pressed).count());
        // The failure goes out after the lists before it; the next press waits until the panel
        // has taken it and its button takes presses again: until the pipe is empty, and then for
        // as long as the lines of the panel's last read can take.
        flood.pause(true);
        panel.send(CastFailed{"The hall display is busy"});
        panel.waitUntilRead(1s);
        flood.pause(false);
    }
    const Summary summary = summarize(waits);
    std::printf("Return to selection line under a flood of lists of 1 to 20 receivers, %s, %zu presses, "
                "%zu lines sent\n",
                options.rate == 0 ? "as fast as the panel reads them"
                                  : (std::to_string(options.rate) + " a second").c_str(),
                options.presses, flood.sent());
    std::printf("median %.1f ms, best %.1f ms, worst %.1f ms\n", summary.median, summary.minimum, summary.maximum);
    return 0;
}

} // namespace
} // namespace receiver_selector::bench

int main(int argc, char* argv[])
{
    const std::optional<receiver_selector::bench::Options> options = receiver_selector::bench::parseOptions(argc, argv);
    if (!options) {
        std::fputs("usage: live-bench memory [--updates N] [--selector PATH-OF-RECEIVER-SELECTOR]\n"
                   "       live-bench presses [--presses N] [--rate LINES-A-SECOND, 0 for unbounded] "
                   "[--selector PATH-OF-RECEIVER-SELECTOR]\n",
                   stderr);
        return 2;
    }
    try {
        if (options->mode == "presses")
            return receiver_selector::bench::measurePresses(*options);
        return receiver_selector::bench::measureMemory(*options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "live-bench: %s\n", error.what());
        return 1;
    }
}
