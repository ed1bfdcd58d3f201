// SPDX-License-Identifier: MIT
#include "Subprocess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace selector::testing {
namespace {

std::vector<std::string> environmentWith(const std::map<std::string, std::optional<std::string>>& changes)
{
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : changes) {
        if (value)
            variables[name] = *value;
        else
            variables.erase(name);
    }
    std::vector<std::string> result;
    for (const auto& [name, value] : variables)
        result.push_back(name + '=' + value);
    return result;
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (std::string& text : strings)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

void check(int result, const char* what)
{
    if (result != 0)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(result));
}

} // namespace

void pauseBriefly()
{
    std::this_thread::sleep_for(10ms);
}

bool isAlive(pid_t pid)
{
    // /proc/PID/stat: "PID (COMMAND) STATE ...", where the command may hold spaces and parentheses.
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(file, stat))
        return false;
    const std::size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
}

Subprocess::Subprocess(const std::vector<std::string>& arguments, const ProcessOptions& options)
{
    const auto closed = [&](int descriptor) { return options.closedDescriptors.contains(descriptor); };
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    const bool outputToPipe =
        !options.standardOutputFile && !options.standardOutputDescriptor && !closed(STDOUT_FILENO);
    if (outputToPipe && pipe2(outPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const bool errorToPipe = !options.standardErrorDescriptor && !closed(STDERR_FILENO);
    if (errorToPipe && pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");

    posix_spawn_file_actions_t actions;
    check(posix_spawn_file_actions_init(&actions), "posix_spawn_file_actions_init");
    check(posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0), "addopen");
    if (options.standardOutputFile)
        check(
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.standardOutputFile->c_str(), O_WRONLY, 0),
            "addopen");
    else if (!closed(STDOUT_FILENO))
        check(posix_spawn_file_actions_adddup2(&actions, options.standardOutputDescriptor.value_or(outPipe[1]),
                                               STDOUT_FILENO),
              "adddup2");
    if (!closed(STDERR_FILENO))
        check(posix_spawn_file_actions_adddup2(&actions, options.standardErrorDescriptor.value_or(errPipe[1]),
                                               STDERR_FILENO),
              "adddup2");
    for (const int descriptor : options.closedDescriptors)
        check(posix_spawn_file_actions_addclose(&actions, descriptor), "addclose");

    // The child starts with the default disposition of SIGPIPE, as under a shell, whatever the
    // test runner has done with it.
    posix_spawnattr_t attributes;
    check(posix_spawnattr_init(&attributes), "posix_spawnattr_init");
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    check(posix_spawnattr_setsigdefault(&attributes, &defaults), "setsigdefault");
    check(posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF), "setflags");

    std::vector<std::string> argumentCopies = arguments;
    std::vector<std::string> environment = environmentWith(options.environment);
    const std::vector<char*> argv = pointers(argumentCopies);
    const std::vector<char*> envp = pointers(environment);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    check(spawned, "posix_spawn");

    if (outPipe[1] != -1)
        close(outPipe[1]);
    if (errPipe[1] != -1)
        close(errPipe[1]);
    outFd_ = outPipe[0];
    errFd_ = errPipe[0];
}

Subprocess::~Subprocess()
{
    if (!exit_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (outFd_ != -1)
        close(outFd_);
    if (errFd_ != -1)
        close(errFd_);
}

void Subprocess::sendSignal(int signal)
{
    kill(pid_, signal);
}

bool Subprocess::isRunning()
{
    if (exit_)
        return false;
    int status = 0;
    const pid_t result = waitpid(pid_, &status, WNOHANG);
    if (result == 0)
        return true;
    exit_ = WIFEXITED(status) ? Exit{true, WEXITSTATUS(status)} : Exit{false, WTERMSIG(status)};
    return false;
}

bool Subprocess::pump(std::chrono::milliseconds wait)
{
    std::vector<pollfd> fds;
    if (outFd_ != -1)
        fds.push_back({outFd_, POLLIN, 0});
    if (errFd_ != -1)
        fds.push_back({errFd_, POLLIN, 0});
    if (fds.empty())
        return false;
    if (poll(fds.data(), fds.size(), static_cast<int>(wait.count())) <= 0)
        return true;
    for (const pollfd& entry : fds) {
        if ((entry.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;
        char buffer[4096];
        const ssize_t count = read(entry.fd, buffer, sizeof buffer);
        std::string& sink = entry.fd == outFd_ ? out_ : err_;
        if (count > 0) {
            sink.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            close(entry.fd);
            (entry.fd == outFd_ ? outFd_ : errFd_) = -1;
        }
    }
    return true;
}

std::optional<Exit> Subprocess::waitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (isRunning()) {
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        if (!pump(10ms))
            pauseBriefly();
    }
    // The child has ended: drain what it left in the pipes (bounded, in case something it started
    // still holds them open).
    const auto drainDeadline = std::chrono::steady_clock::now() + 2s;
    while ((outFd_ != -1 || errFd_ != -1) && std::chrono::steady_clock::now() < drainDeadline)
        pump(10ms);
    return exit_;
}

std::optional<std::string> Subprocess::waitForStandardOutputLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (out_.find('\n') == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline || outFd_ == -1)
            return std::nullopt;
        pump(10ms);
    }
    return out_;
}

void Subprocess::closeStandardOutput()
{
    if (outFd_ != -1)
        close(outFd_);
    outFd_ = -1;
}

Completed runToCompletion(const std::vector<std::string>& arguments, const ProcessOptions& options,
                          std::chrono::milliseconds timeout)
{
    Subprocess child(arguments, options);
    const std::optional<Exit> exit = child.waitForExit(timeout);
    if (!exit)
        throw std::runtime_error(arguments[0] + " did not end in time");
    return {*exit, child.standardOutput(), child.standardError()};
}

} // namespace selector::testing
