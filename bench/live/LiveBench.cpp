// SPDX-License-Identifier: MIT
// live-bench: a live panel under a host that never stops sending. `memory` sends lists of random
// receivers, 1 to 1,200 of them with ids never seen before, as fast as the panel reads them, and
// prints the selector's resident memory as the updates add up: a panel that keeps nothing of the
// rows that went stays level. It starts its own X server and is run on demand only.
#include "Receivers.h"
#include "Sequence.h"
#include "Subprocess.h"
#include "UniqueFd.h"
#include "XClient.h"
#include "XSession.h"

#include "receiver-selector/records/Documents.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <fstream>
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
    std::string selector = RECEIVER_SELECTOR;
};

std::optional<std::size_t> parseCount(std::string_view text)
{
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value == 0)
        return std::nullopt;
    return value;
}

std::optional<Options> parseOptions(int argc, char** argv)
{
    if (argc < 2 || std::string_view(argv[1]) != "memory")
        return std::nullopt;
    Options options;
    options.mode = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--updates" && i + 1 < argc) {
            const std::optional<std::size_t> count = parseCount(argv[++i]);
            if (!count)
                return std::nullopt;
            options.updates = *count;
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
    explicit LivePanel(const std::string& selector) : client_(server_.display())
    {
        InitData initData = initDataFor({});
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

    void send(const Update& update)
    {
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

    // Waits until the selector has read everything sent, and then a moment longer for it to take
    // it in: the benchmark holds the reading end too, so that it can see the pipe empty.
    void waitUntilRead()
    {
        if (!test::waitUntil(
                [&] {
                    int waiting = 0;
                    return ioctl(input_.readEnd.get(), FIONREAD, &waiting) == 0 && waiting == 0;
                },
                60s))
            throw std::runtime_error("the selector stopped reading its input");
        std::this_thread::sleep_for(500ms);
        if (!program_->isRunning())
            throw std::runtime_error("the selector ended: " + program_->standardError());
    }

    void close() { send(ClosePanel{}); }

private:
    test::XServer server_;
    test::XClient client_;
    Pipe input_;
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

} // namespace
} // namespace receiver_selector::bench

int main(int argc, char* argv[])
{
    const std::optional<receiver_selector::bench::Options> options = receiver_selector::bench::parseOptions(argc, argv);
    if (!options) {
        std::fputs("usage: live-bench memory [--updates N] [--selector PATH-OF-RECEIVER-SELECTOR]\n", stderr);
        return 2;
    }
    try {
        return receiver_selector::bench::measureMemory(*options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "live-bench: %s\n", error.what());
        return 1;
    }
}
