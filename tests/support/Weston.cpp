// SPDX-License-Identifier: MIT
#include "Weston.h"

#include <X11/Xlib.h>

#include <X11/Xutil.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace receiver_selector::test {
namespace {

constexpr const char* westonPath = "/usr/bin/weston";

std::string uniqueSocketName()
{
    static std::atomic<int> count{0};
    return "selector-test-" + std::to_string(getpid()) + '-' + std::to_string(++count);
}

bool isSocket(const std::string& path)
{
    struct stat status{};
    return stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// The top-level X window weston shows its output in: it names itself by its class.
Window westonWindow(Display* x)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(x, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;
        XClassHint hint{};
        if (XGetClassHint(x, children[i], &hint) != 0) {
            if (hint.res_class != nullptr && std::strcmp(hint.res_class, "Weston Compositor") == 0)
                found = children[i];
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

} // namespace

Weston::Weston(const std::string& xDisplay, int width, int height)
{
    if (access(westonPath, X_OK) != 0)
        throw WestonUnavailable(std::string(westonPath) + " is not installed");

    // Wayland wants its runtime directory private to the user; mkdtemp makes it with mode 0700.
    std::string pattern = std::filesystem::temp_directory_path() / "selector-weston-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error(std::string("mkdtemp failed: ") + std::strerror(errno));
    runtimeDirectory_ = pattern;
    socketName_ = uniqueSocketName();

    // Weston's messages and its protocol dump go to a file, not a pipe: nobody reads a pipe while
    // the test waits on the program, and a full pipe would stop the compositor mid-frame.
    logPath_ = runtimeDirectory_ + "/weston.log";
    const UniqueFd logFile(open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600));
    if (!logFile) {
        std::filesystem::remove_all(runtimeDirectory_);
        throw std::runtime_error("cannot create " + logPath_ + ": " + std::strerror(errno));
    }

    ProcessOptions options;
    options.environment = {{"DISPLAY", xDisplay},
                           {"XDG_RUNTIME_DIR", runtimeDirectory_},
                           {"WAYLAND_DISPLAY", std::nullopt},
                           {"WAYLAND_SOCKET", std::nullopt},
                           {"WAYLAND_DEBUG", std::nullopt}};
    options.standardOutputFile = "/dev/null";
    options.standardErrorDescriptor = logFile.get();
    // The X11 backend with the pixman renderer needs no GPU; no configuration file, so that the
    // developer's own weston.ini changes nothing; no idle blanking or locking in the middle of a
    // test. --debug with the proto scope puts every request and event, with its client, in the log.
    try {
        process_ = std::make_unique<Subprocess>(
            std::vector<std::string>{westonPath, "--backend=x11-backend.so", "--use-pixman", "--shell=desktop-shell.so",
                                     "--socket=" + socketName_, "--width=" + std::to_string(width),
                                     "--height=" + std::to_string(height), "--idle-time=0", "--no-config", "--debug",
                                     "--logger-scopes=log,proto"},
            options);
    } catch (...) {
        std::filesystem::remove_all(runtimeDirectory_);
        throw;
    }

    // The destructor does not run should the constructor throw from here on: this guard ends weston
    // and removes the directory instead.
    struct Abandon {
        Weston* weston;
        ~Abandon()
        {
            if (weston != nullptr)
                weston->shutDown();
        }
    } abandon{this};

    const std::string socketPath = runtimeDirectory_ + '/' + socketName_;
    bool listening = false;
    const bool ready = waitUntil([&] {
        readLog();
        listening = listening || isSocket(socketPath);
        return (listening && shellReady_) || !process_->isRunning();
    });
    if (!listening && !process_->isRunning()) {
        // It ended before it took clients: its backend or renderer cannot run here.
        readLog();
        throw WestonUnavailable(log_.empty() ? "weston ended at once, saying nothing" : log_);
    }
    if (!ready || !process_->isRunning())
        throw std::runtime_error("weston started but its shell did not become ready; its log:\n" + log());

    giveWindowTheXFocus(xDisplay);
    abandon.weston = nullptr;
}

Weston::~Weston()
{
    shutDown();
}

void Weston::shutDown() noexcept
{
    if (process_) {
        // Asked to end, weston takes its helper clients (the shell's panel, the on-screen keyboard)
        // with it; the Subprocess kills it should it not end in time.
        if (process_->isRunning()) {
            process_->sendSignal(SIGTERM);
            process_->waitForExit(5s);
        }
        process_.reset();
    }
    if (!runtimeDirectory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(runtimeDirectory_, ignored);
        runtimeDirectory_.clear();
    }
}

void Weston::giveWindowTheXFocus(const std::string& xDisplay)
{
    // Without a window manager the X keyboard follows the pointer; the focus given to weston's
    // window keeps it there wherever the pointer goes. It is given before any client has a window:
    // weston takes the keyboard from its clients while its X window lacks the focus, and a panel
    // that loses the keyboard closes.
    Display* x = XOpenDisplay(xDisplay.c_str());
    if (x == nullptr)
        throw std::runtime_error("cannot open display " + xDisplay);
    Window window = 0;
    const bool found = waitUntil([&] { return (window = westonWindow(x)) != 0; });
    bool focused = false;
    if (found) {
        XSetInputFocus(x, window, RevertToParent, CurrentTime);
        XSync(x, False);
        focused = waitUntil([&] {
            Window now = 0;
            int revert = 0;
            XGetInputFocus(x, &now, &revert);
            return now == window;
        });
    }
    XCloseDisplay(x);
    if (!found)
        throw std::runtime_error("weston's window did not appear on " + xDisplay + "; its log:\n" + log());
    if (!focused)
        throw std::runtime_error("weston's window did not get the X keyboard focus");
}

std::map<std::string, std::optional<std::string>> Weston::clientEnvironment() const
{
    return {{"WAYLAND_DISPLAY", socketName_},
            {"XDG_RUNTIME_DIR", runtimeDirectory_},
            {"WAYLAND_SOCKET", std::nullopt},
            {"WAYLAND_DEBUG", std::nullopt},
            {"DISPLAY", std::nullopt}};
}

bool Weston::aWindowHasTheKeyboard()
{
    readLog();
    return keyboardClient_ && clientsWithWindows_.contains(*keyboardClient_);
}

std::size_t Weston::clientsWithWindows()
{
    readLog();
    return clientsWithWindows_.size();
}

std::size_t Weston::framesSinceTheKeyboardCame()
{
    readLog();
    return framesSinceTheKeyboardCame_;
}

const std::string& Weston::log()
{
    readLog();
    return log_;
}

void Weston::readLog()
{
    std::ifstream file(logPath_, std::ios::binary);
    if (!file)
        return;
    file.seekg(static_cast<std::streamoff>(log_.size()));
    std::ostringstream appended;
    appended << file.rdbuf();
    log_ += appended.str();
    // Only whole lines: weston may be in the middle of writing the last one.
    for (std::size_t end = log_.find('\n', parsed_); end != std::string::npos; end = log_.find('\n', parsed_)) {
        follow(log_.substr(parsed_, end - parsed_));
        parsed_ = end + 1;
    }
}

void Weston::follow(const std::string& line)
{
    // A protocol line reads "[time][proto] client 0x5581... rq xdg_surface@16.get_toplevel(...)",
    // "rq" for a client's request and "ev" for weston's event to it.
    static const std::string marker = "[proto] client ";
    const std::size_t start = line.find(marker);
    if (start == std::string::npos)
        return;
    std::istringstream words(line.substr(start + marker.size()));
    std::string client;
    std::string direction;
    std::string message;
    if (!(words >> client >> direction >> message))
        return;
    const std::size_t at = message.find('@');
    const std::size_t dot = message.find('.', at == std::string::npos ? 0 : at);
    if (at == std::string::npos || dot == std::string::npos)
        return;
    const std::string interface = message.substr(0, at);
    const std::string name = message.substr(dot + 1, message.find('(') - dot - 1);

    if (direction == "rq" && interface == "xdg_surface" && name == "get_toplevel")
        clientsWithWindows_.insert(client);
    else if (direction == "rq" && interface == "weston_desktop_shell" && name == "desktop_ready")
        shellReady_ = true;
    else if (direction == "ev" && interface == "wl_keyboard" && name == "enter") {
        keyboardClient_ = client;
        framesSinceTheKeyboardCame_ = 0;
    } else if (direction == "rq" && interface == "wl_surface" && name == "commit" && keyboardClient_ == client)
        ++framesSinceTheKeyboardCame_;
    else if (direction == "ev" && interface == "wl_keyboard" && name == "leave" && keyboardClient_ == client)
        keyboardClient_.reset();
}

} // namespace receiver_selector::test
