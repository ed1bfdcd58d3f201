// SPDX-License-Identifier: MIT
#include "Desktops.h"

#include "XSession.h"

// Boost.JSON before Xlib, whose macros (Bool, None ...) would break its declarations.
#include <boost/json.hpp>

#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace receiver_selector::test {
namespace {

// mkdtemp writes the name it picks over the six X's in the string's own buffer, so the pattern
// must be writable and is itself the result: under /tmp, "selector-i3-" becomes /tmp/selector-i3-
// and six characters. The directory exists on return, open to its owner alone; the destructor of
// the desktop that asked for it removes it.
std::string temporaryDirectory(const char* prefix)
{
    std::string pattern = std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error(std::string("mkdtemp failed: ") + std::strerror(errno));
    return pattern;
}

// A file that cannot be opened reads as an empty string rather than an error, which suits the
// failure messages that quote a log.
std::string readWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Appending keeps whatever was written before, and each write lands at the end of the file even
// when standard output and standard error share it. A failed open throws, so the caller holds an
// open descriptor.
UniqueFd openLog(const std::string& path)
{
    UniqueFd descriptor(open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    if (!descriptor)
        throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    return descriptor;
}

// Searches depth first, a node before its children and the tiled ones before the floating ones;
// the first match wins. The result points into the tree passed in, so the parsed value must
// outlive it.
const boost::json::object* findNode(const boost::json::value& node, const auto& wanted)
{
    const boost::json::object& object = node.as_object();
    if (wanted(object))
        return &object;
    for (const char* children : {"nodes", "floating_nodes"}) {
        // A node without one of these lists is simply a leaf there; if_contains gives null where
        // at() would throw.
        if (const boost::json::value* list = object.if_contains(children)) {
            for (const boost::json::value& child : list->as_array()) {
                if (const boost::json::object* found = findNode(child, wanted))
                    return found;
            }
        }
    }
    return nullptr;
}

// A missing member or one that is no integer throws, so a Box is never half filled.
Box boxOf(const boost::json::value& rect)
{
    const boost::json::object& object = rect.as_object();
    return {static_cast<int>(object.at("x").as_int64()), static_cast<int>(object.at("y").as_int64()),
            static_cast<int>(object.at("width").as_int64()), static_cast<int>(object.at("height").as_int64())};
}

// The node of the process's window in sway's tree, or null.
const boost::json::object* windowOf(const boost::json::value& tree, pid_t pid)
{
    return findNode(tree, [&](const boost::json::object& object) {
        const boost::json::value* owner = object.if_contains("pid");
        // Containers that are no window carry no process, and as_int64 throws on another type, so
        // both are ruled out before the comparison.
        return owner != nullptr && owner->is_int64() && owner->as_int64() == pid;
    });
}

} // namespace

I3::I3(const std::string& display)
{
    // Checked before anything is created, so a machine without i3 is left as it was.
    if (access("/usr/bin/i3", X_OK) != 0 || access("/usr/bin/i3-config-wizard", X_OK) != 0)
        throw DesktopUnavailable("i3 is not installed");
    home_ = temporaryDirectory("selector-i3-");
    // As WindowManager does: the first XTEST key gives the server XTEST's key map, which i3 would
    // reload its bindings for; it is given before i3 starts, and before the wizard reads the map.
    xdotool(display, {"key", "shift"});
    // The wizard writes the configuration, then asks a running i3 to reload it; there is none yet.
    ProcessOptions options;
    // With XDG_CONFIG_HOME out of the way, the wizard falls back to .config under HOME, which is
    // where the path below looks for its file.
    options.environment = {{"DISPLAY", display}, {"HOME", home_}, {"XDG_CONFIG_HOME", std::nullopt}};
    // The wizard's exit status is not consulted, as its reload request finds no i3 to answer;
    // whether the file exists decides.
    const Completed wizard = runToCompletion({"/usr/bin/i3-config-wizard", "-m", "alt"}, options);
    const std::string config = home_ + "/.config/i3/config";
    if (!std::filesystem::exists(config))
        throw DesktopUnavailable("i3-config-wizard wrote no configuration: " + wizard.standardError);
    // Its volume keys stay bound, but to nothing: they would set the volume of the machine's sound
    // server and signal every i3status on it.
    {
        // The whole file must be in memory before the next line opens the same path and truncates
        // it. The block then closes the stream, so that every line is on disk before i3 reads the
        // configuration.
        std::istringstream generated(readWhole(config));
        std::ofstream ours(config, std::ios::trunc);
        for (std::string line; std::getline(generated, line);) {
            // The search for a space starts after "bindsym ", at index 8, and so finds the one
            // behind the key's name: "bindsym XF86AudioMute exec x" becomes "bindsym XF86AudioMute
            // nop".
            if (line.starts_with("bindsym XF86Audio"))
                line = line.substr(0, line.find(' ', std::strlen("bindsym "))) + " nop";
            ours << line << '\n';
        }
    }

    const UniqueFd log = openLog(home_ + "/i3.log");
    // The wizard's options serve again, so i3 runs with the same HOME and display.
    options.standardOutputDescriptor = log.get();
    options.standardErrorDescriptor = log.get();
    process_ = std::make_unique<Subprocess>(std::vector<std::string>{"/usr/bin/i3", "-c", config}, options);
    if (!framesWindows(display))
        throw DesktopUnavailable("i3 did not start: " + readWhole(home_ + "/i3.log"));
}

I3::~I3()
{
    // Members are destroyed only after this body, so without the reset the directory would go
    // while the process object still stood. The error code keeps a failed removal from throwing
    // out of the destructor.
    process_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
}

Sway::Sway()
{
    if (access("/usr/bin/sway", X_OK) != 0)
        throw DesktopUnavailable("sway is not installed");
    runtimeDirectory_ = temporaryDirectory("selector-sway-");
    logPath_ = runtimeDirectory_ + "/sway.log";
    // Debian's own configuration, as a new user has it, but for its wallpaper: without the
    // sway-backgrounds package sway would show its bar of configuration errors above the windows,
    // which a person's desktop does not have.
    const std::string config = runtimeDirectory_ + "/config";
    {
        std::istringstream system(readWhole("/etc/sway/config"));
        // The block closes the file before sway is started with it.
        std::ofstream ours(config);
        for (std::string line; std::getline(system, line);)
            ours << (line.starts_with("output * bg ") ? "output * bg #202020 solid_color" : line) << '\n';
    }
    std::vector<std::string> command{"/usr/bin/sway", "-c", config};
    if (geteuid() == 0) {
        constexpr uid_t nobody = 65534;
        // mkdtemp left the directory to root alone; sway, running as nobody, could neither enter
        // it nor create its sockets there.
        if (chown(runtimeDirectory_.c_str(), nobody, nobody) != 0)
            throw std::runtime_error(std::string("chown failed: ") + std::strerror(errno));
        // setpriv changes the identity and then executes sway in its own place, so the process
        // held here is sway itself and signals reach it.
        command.insert(command.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    ProcessOptions options;
    // The headless backend, no input devices and the software renderer let sway start without a
    // screen, a seat or a graphics card. The variables set to nothing would otherwise tie it to
    // the session the tests are run from.
    options.environment = {{"XDG_RUNTIME_DIR", runtimeDirectory_},
                           {"HOME", runtimeDirectory_},
                           {"WLR_BACKENDS", "headless"},
                           {"WLR_LIBINPUT_NO_DEVICES", "1"},
                           {"WLR_RENDERER", "pixman"},
                           {"DISPLAY", std::nullopt},
                           {"WAYLAND_DISPLAY", std::nullopt},
                           {"SWAYSOCK", std::nullopt},
                           {"DBUS_SESSION_BUS_ADDRESS", std::nullopt}};
    // Opened with the rights of the test: permissions are checked on opening, so sway can write
    // through the descriptor even as nobody.
    const UniqueFd log = openLog(logPath_);
    options.standardOutputDescriptor = log.get();
    options.standardErrorDescriptor = log.get();
    process_ = std::make_unique<Subprocess>(command, options);

    const bool ready = waitUntil(
        [&] {
            // A dead process ends the wait at once instead of using up the 30 seconds, so a true
            // result alone does not mean that sway is up; the check after the wait tells the two
            // apart.
            if (!process_->isRunning())
                return true;
            for (const auto& entry : std::filesystem::directory_iterator(runtimeDirectory_)) {
                const std::string name = entry.path().filename();
                // Takes "wayland-1" and passes over the "wayland-1.lock" beside it.
                if (name.starts_with("wayland-") && !name.ends_with(".lock"))
                    socket_ = entry.path();
                else if (name.starts_with("sway-ipc."))
                    ipcSocket_ = entry.path();
            }
            if (socket_.empty() || ipcSocket_.empty())
                return false;
            ProcessOptions quiet;
            // A socket's file can be there before sway serves it; only an answered request shows
            // that it is ready.
            return runToCompletion({"/usr/bin/swaymsg", "-s", ipcSocket_, "-t", "get_outputs"}, quiet).exit.status == 0;
        },
        30s);
    if (!ready || !process_->isRunning())
        throw DesktopUnavailable("sway did not start: " + log_.assign(readWhole(logPath_)));
}

Sway::~Sway()
{
    // Sway gets up to ten seconds to end by itself before its process object and then its
    // directory go.
    if (process_->isRunning()) {
        process_->sendSignal(SIGTERM);
        process_->waitForExit(10s);
    }
    process_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDirectory_, ignored);
}

std::map<std::string, std::optional<std::string>> Sway::clientEnvironment() const
{
    // The socket's full path: the runtime directory is sway's, which the test's clients need not
    // share.
    return {{"WAYLAND_DISPLAY", socket_}, {"XDG_RUNTIME_DIR", std::nullopt}, {"DISPLAY", std::nullopt}};
}

// Each call runs swaymsg once and gives its reply. Naming the socket keeps it from reaching
// another sway through the SWAYSOCK of the test's own environment.
std::string Sway::ipc(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{"/usr/bin/swaymsg", "-s", ipcSocket_};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const Completed result = runToCompletion(command);
    if (!result.exit.exited || result.exit.status != 0)
        throw std::runtime_error("swaymsg failed: " + result.standardError + result.standardOutput);
    return result.standardOutput;
}

// Takes the first output listed and throws if there is none.
Box Sway::output()
{
    const boost::json::value outputs = boost::json::parse(ipc({"-t", "get_outputs"}));
    return boxOf(outputs.as_array().at(0).as_object().at("rect"));
}

// Asks for a fresh tree on each call, and copies the rectangle out before that tree is destroyed.
// No value means that the process has no window in the tree at this moment.
std::optional<Box> Sway::frameOf(pid_t pid)
{
    const boost::json::value tree = boost::json::parse(ipc({"-t", "get_tree"}));
    const boost::json::object* node = windowOf(tree, pid);
    if (node == nullptr)
        return std::nullopt;
    return boxOf(node->at("rect"));
}

Box Sway::workspaceArea()
{
    const boost::json::value workspaces = boost::json::parse(ipc({"-t", "get_workspaces"}));
    for (const boost::json::value& workspace : workspaces.as_array()) {
        if (workspace.at("focused").as_bool())
            return boxOf(workspace.at("rect"));
    }
    throw std::runtime_error("sway has no focused workspace");
}

std::optional<Box> Sway::wholeWindowOf(pid_t pid)
{
    const boost::json::value tree = boost::json::parse(ipc({"-t", "get_tree"}));
    const boost::json::object* node = windowOf(tree, pid);
    if (node == nullptr)
        return std::nullopt;
    // The title bar stands right above the rest.
    const Box frame = boxOf(node->at("rect"));
    // A frame at y 23, 697 high, under a title bar of 23 gives a whole window at y 0, 720 high.
    // With a height of 0 the frame is the whole window.
    const int title = boxOf(node->at("deco_rect")).height;
    return Box{frame.x, frame.y - title, frame.width, frame.height + title};
}

std::optional<Box> Sway::contentOf(pid_t pid)
{
    const boost::json::value tree = boost::json::parse(ipc({"-t", "get_tree"}));
    const boost::json::object* node = windowOf(tree, pid);
    if (node == nullptr)
        return std::nullopt;
    const Box frame = boxOf(node->at("rect"));
    // This rectangle is relative to the frame: a frame at (100, 50) with a window_rect at (2, 0)
    // puts the content at (102, 50).
    const Box window = boxOf(node->at("window_rect"));
    return Box{frame.x + window.x, frame.y + window.y, window.width, window.height};
}

std::optional<pid_t> Sway::focusedProcess()
{
    const boost::json::value tree = boost::json::parse(ipc({"-t", "get_tree"}));
    const boost::json::object* node =
        findNode(tree, [](const boost::json::object& object) { return object.at("focused").as_bool(); });
    // The focus may rest on something that is no window, such as an empty workspace, which has no
    // pid.
    if (node == nullptr || !node->contains("pid"))
        return std::nullopt;
    return static_cast<pid_t>(node->at("pid").as_int64());
}

bool Sway::shows(const Box& area, std::uint32_t rgb)
{
    ProcessOptions options;
    options.environment = clientEnvironment();
    // grim takes "x,y WIDTHxHEIGHT": a Box of 10, 20, 30, 40 becomes "10,20 30x40".
    const std::string geometry = std::to_string(area.x) + "," + std::to_string(area.y) + " " +
                                 std::to_string(area.width) + "x" + std::to_string(area.height);
    const Completed shot = runToCompletion({"/usr/bin/grim", "-g", geometry, "-t", "ppm", "-"}, options);
    if (!shot.exit.exited || shot.exit.status != 0)
        throw std::runtime_error("grim failed: " + shot.standardError);
    // A binary PPM: "P6", width, height and the largest value (255), each followed by one space or
    // line feed, then three bytes a pixel.
    std::istringstream header(shot.standardOutput);
    std::string magic;
    int width = 0;
    int height = 0;
    int maximum = 0;
    header >> magic >> width >> height >> maximum;
    if (magic != "P6" || maximum != 255 || !header)
        throw std::runtime_error("grim wrote no binary PPM");
    // Reading the maximum stops right behind its last digit, and exactly one byte separates it
    // from the pixels; skipping white space instead could swallow pixel bytes that look like it.
    // For "P6\n30 40\n255\n" tellg gives 12, the pixels start at 13 and take 3600 bytes.
    const auto start = static_cast<std::size_t>(header.tellg()) + 1;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    if (shot.standardOutput.size() < start + size)
        throw std::runtime_error("grim's picture is cut short");
    for (std::size_t at = start; at < start + size; at += 3) {
        const auto channel = [&](std::size_t i) {
            // Through unsigned char first: where char is signed, a byte of 0xFF would otherwise
            // widen to 0xFFFFFFFF and spoil the colour put together below.
            return static_cast<std::uint32_t>(static_cast<unsigned char>(shot.standardOutput[at + i]));
        };
        if ((channel(0) << 16 | channel(1) << 8 | channel(2)) == rgb)
            return true;
    }
    return false;
}

// Reads the file anew on each call into the one member, so the text behind an earlier reference
// changes too.
const std::string& Sway::log()
{
    return log_.assign(readWhole(logPath_));
}

VirtualInput::VirtualInput(const std::map<std::string, std::optional<std::string>>& environment, Box extent)
    : extent_(extent)
{
    Pipe input;
    ProcessOptions options;
    options.environment = environment;
    options.standardInputDescriptor = input.readEnd.get();
    process_ = std::make_unique<Subprocess>(std::vector<std::string>{VIRTUAL_INPUT}, options);
    // The write end must outlive the constructor: left in the local pipe it would close here, and
    // the helper would take that for its end of input.
    toChild_ = std::move(input.writeEnd);
}

// The pipe is closed before the wait, since the helper ends only on its end of input; the other
// way round the wait would run to its limit.
VirtualInput::~VirtualInput()
{
    toChild_.reset(); // its end of input: it takes its devices away and ends
    process_->waitForExit(5s);
}

// Sends one command and blocks until it is answered, so commands take effect in the order of the
// calls. The count of commands sent is also the count of answer lines to wait for, which holds
// only while each command is a single line.
void VirtualInput::command(const std::string& line)
{
    const std::string text = line + '\n';
    if (write(toChild_.get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("virtual-input is gone: " + process_->standardError());
    // It answers each command with one line; this one's is the last.
    const std::optional<std::string> answers = process_->waitForStandardOutputLines(++commands_);
    if (!answers)
        throw std::runtime_error("virtual-input did not answer " + line + ": " + process_->standardError());
    // Starting at size - 2 steps over the final line feed to the one before it: in "ok\nok\n" it
    // finds index 2, and the answer starts at 3. The first command's "ok\n" has no earlier line
    // feed, so the answer starts at 0.
    const std::size_t start = answers->rfind('\n', answers->size() - 2);
    const std::string answer = answers->substr(start == std::string::npos ? 0 : start + 1);
    if (answer != "ok\n")
        throw std::runtime_error("virtual-input said " + answer);
}

// Sends the position relative to the extent, together with the extent's size: with an extent at
// (100, 50) of 1280 by 720, moveTo(740, 410) sends "move 640 360 1280 720", its middle.
void VirtualInput::moveTo(int x, int y)
{
    command("move " + std::to_string(x - extent_.x) + ' ' + std::to_string(y - extent_.y) + ' ' +
            std::to_string(extent_.width) + ' ' + std::to_string(extent_.height));
}

void VirtualInput::click()
{
    command("click");
}

void VirtualInput::plugKeyboard()
{
    command("keyboard");
}

void VirtualInput::unplugKeyboard()
{
    command("remove-keyboard");
}

// The keys go into the command's line as they are, so they must hold no line feed: it would make a
// second command and put the count of answers out of step.
void VirtualInput::key(const std::string& keys)
{
    command("key " + keys);
}

} // namespace receiver_selector::test
