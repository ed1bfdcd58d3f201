// SPDX-License-Identifier: MIT
// receiver-selector-server, the resident panel's systemd user service (receiver-selector.socket,
// receiver-selector(1)): it serves the socket systemd hands it, or makes its own when started
// directly; with --standby it is one of its own standby panels.
#include "Dispatcher.h"
#include "exchange/ProcessContract.h"
#include "panel/PanelEntry.h"
#include "program/PanelModule.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using namespace receiver_selector;
using resident::Descriptor;

// systemd's first passed descriptor (sd_listen_fds(3)).
constexpr int firstPassedDescriptor = 3;

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "receiver-selector-server: %s\n", what.c_str());
    std::exit(1);
}

// The socket systemd passed, where it started this process for it.
Descriptor passedSocket()
{
    const char* count = std::getenv("LISTEN_FDS");
    const char* pid = std::getenv("LISTEN_PID");
    if (count == nullptr || pid == nullptr || std::strtol(pid, nullptr, 10) != getpid())
        return {};
    if (std::strcmp(count, "1") != 0)
        fail("expects one socket from systemd, got LISTEN_FDS=" + std::string(count));
    int type = 0;
    socklen_t size = sizeof(type);
    if (getsockopt(firstPassedDescriptor, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM)
        fail("the socket systemd passed is not a stream socket");
    fcntl(firstPassedDescriptor, F_SETFD, FD_CLOEXEC);
    // The standby panels are this process's children and must not take systemd's word as theirs.
    unsetenv("LISTEN_FDS");
    unsetenv("LISTEN_PID");
    unsetenv("LISTEN_FDNAMES");
    return Descriptor(firstPassedDescriptor);
}

// The socket this process makes itself. A socket left by a server that ended without removing it
// answers no one and is replaced; one that answers belongs to a server that runs.
Descriptor ownSocket(const std::string& path)
{
    sockaddr_un address{};
    if (path.size() >= sizeof(address.sun_path))
        fail("the socket's path is too long: " + path);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const auto* generic = reinterpret_cast<const sockaddr*>(&address);
    Descriptor probe(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (connect(probe.get(), generic, sizeof(address)) == 0)
        fail("a server already serves " + path);
    if (errno == ECONNREFUSED)
        unlink(path.c_str());
    Descriptor listening(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // Made with the mode it keeps: nobody else may ever connect, not even for a moment.
    const mode_t mask = umask(0077);
    const int bound = bind(listening.get(), generic, sizeof(address));
    umask(mask);
    if (bound != 0 || chmod(path.c_str(), 0700) != 0 || listen(listening.get(), 64) != 0)
        fail("cannot listen on " + path + ": " + std::strerror(errno));
    return listening;
}

pid_t startStandby(const std::string& program, int control, const std::vector<std::string>& environment)
{
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child != 0)
        return child;
    // A standby or a served panel never outlives its server: its selectors then end with a
    // failure at once rather than wait on a panel nobody accounts for.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent || dup2(control, firstPassedDescriptor) < 0)
        _exit(127);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    std::vector<char*> variables;
    for (const std::string& variable : environment)
        variables.push_back(const_cast<char*>(variable.c_str()));
    variables.push_back(nullptr);
    char standby[] = "--standby";
    char* arguments[] = {const_cast<char*>(program.c_str()), standby, nullptr};
    execve(program.c_str(), arguments, variables.data());
    _exit(127);
}

std::string ownPath()
{
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) == path.size())
        fail("cannot find its own path");
    path.resize(static_cast<std::size_t>(length));
    return path;
}

[[noreturn]] void usage()
{
    fail("usage: receiver-selector-server [--quiet-period SECONDS] [--verbose]");
}

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && arguments[0] == "--standby") {
        guardProcessBoundary();
        auto* serve = reinterpret_cast<ServePanel*>(panelModuleEntry(servePanelSymbol));
        return serve(firstPassedDescriptor);
    }

    server::DispatcherOptions options;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        if (arguments[index] == "--verbose") {
            options.verbose = true;
        } else if (arguments[index] == "--quiet-period" && index + 1 < arguments.size()) {
            char* end = nullptr;
            const std::string seconds(arguments[++index]);
            const long value = std::strtol(seconds.c_str(), &end, 10);
            if (seconds.empty() || *end != '\0' || value < 0)
                usage();
            options.quietPeriod = std::chrono::seconds(value);
        } else {
            usage();
        }
    }
    std::signal(SIGPIPE, SIG_IGN);

    Descriptor listening = passedSocket();
    std::string made;
    if (!listening) {
        const std::optional<std::string> path = resident::socketPath();
        if (!path)
            fail("XDG_RUNTIME_DIR is not set to a full path");
        listening = ownSocket(*path);
        made = *path;
    }
    struct stat madeSocket{};
    if (!made.empty())
        stat(made.c_str(), &madeSocket);

    const std::string program = ownPath();
    options.startStandby = [&program](int control, const std::vector<std::string>& environment) {
        return startStandby(program, control, environment);
    };
    options.moduleIdentity = panelModuleIdentity;
    // systemd's user manager knows of a display only where the session told it: without one, a
    // standby could only fail.
    if (std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr)
        options.ownEnvironment = resident::lastingEnvironment(environ);
    const int status = server::Dispatcher(std::move(listening), std::move(options)).run();

    // The socket it made goes with it, unless another server has made its own there since.
    struct stat now{};
    if (!made.empty() && stat(made.c_str(), &now) == 0 && now.st_ino == madeSocket.st_ino &&
        now.st_dev == madeSocket.st_dev)
        unlink(made.c_str());
    return status;
}
