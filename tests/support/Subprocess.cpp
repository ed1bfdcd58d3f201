// SPDX-License-Identifier: MIT
#include "Subprocess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
// glibc 2.36 declares these without C linkage for C++ (mended in 2.37).
extern "C" {
#include <sys/pidfd.h>
}
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Starts a child process with a chosen environment, streams and descriptor limit, then follows it
// to its end while collecting what it writes. The constructor turns the options into a list of
// stream actions, which posix_spawn carries out or, when a descriptor limit is asked for,
// forkAndRun. After that pump does the reading: one poll over the output pipes and the child's
// pidfd, repeated by the waiting methods until they have what they want or their deadline passes.
// Once reap has filled exit_, the pid is no longer signalled or waited for.
extern char** environ;

namespace receiver_selector::test {
namespace {

std::vector<std::string> environmentFor(const ProcessOptions& options)
{
    std::map<std::string, std::string> variables;
    for (char** entry = environ; options.inheritEnvironment && *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        // Only the first '=' separates: "A=b=c" becomes A with the value "b=c". An entry without
        // one is dropped.
        if (equals != std::string::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    // Applied after the inherited variables, so that an option wins over them; a name without a
    // value removes the variable.
    for (const auto& [name, value] : options.environment) {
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

// The pointers lead into `strings`, which must stay alive and unchanged until the child has been
// started. The null at the end is how exec and posix_spawn know where the list stops.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    result.reserve(strings.size() + 1);
    for (std::string& text : strings)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// What one of the child's standard descriptors becomes before it runs the program: a copy of
// `from`, `path` opened, or closed.
struct StreamAction {
    int descriptor;
    int from = -1;
    const char* path = nullptr;
    int flags = 0;
};

// A child made by fork, for what posix_spawn cannot do before the program runs: lowering a limit.
// Between fork and exec the child makes system calls only, as the streams and SIGPIPE are set up
// for posix_spawn below.
pid_t forkAndRun(const std::vector<StreamAction>& streams, unsigned descriptorLimit, const std::vector<char*>& argv,
                 const std::vector<char*>& envp)
{
    const pid_t pid = fork();
    // In the parent this is the child's pid, or -1 with errno set for the caller to report.
    if (pid != 0)
        return pid;
    for (const StreamAction& stream : streams) {
        const int from = stream.path != nullptr ? open(stream.path, stream.flags | O_CLOEXEC) : stream.from;
        if (stream.path != nullptr && from < 0)
            _exit(127);
        if (from < 0)
            close(stream.descriptor);
        else if (dup2(from, stream.descriptor) < 0)
            _exit(127);
    }
    // Nothing but the standard descriptors, whatever the test runner leaves open without
    // FD_CLOEXEC: the limit is all the program has to work with.
    close_range(3, ~0U, 0);
    struct sigaction defaultAction{};
    defaultAction.sa_handler = SIG_DFL;
    // An ignored signal stays ignored across exec, so the default has to be restored before it.
    sigaction(SIGPIPE, &defaultAction, nullptr);
    // The hard limit is lowered with the soft one, so an unprivileged program cannot raise it
    // again.
    const rlimit limit{descriptorLimit, descriptorLimit};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
        _exit(127);
    // Returns only on failure. The parent has its pid by then, so a program that cannot be run
    // shows up as exit status 127 here, not as an exception from the constructor.
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

// For the posix_spawn family, which returns the error number instead of setting errno.
void check(int result, const char* what)
{
    if (result != 0)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(result));
}

int millisecondsUntil(Clock::time_point deadline)
{
    // Rounded up, so that 0.3 ms left waits 1 ms rather than polling in a busy loop. A deadline in
    // the past gives 0, and one far off is cut to a minute, which the callers' loops make up for.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

} // namespace

std::string describe(const Exit& exit)
{
    if (exit.exited)
        return "exit status " + std::to_string(exit.status);
    // The name comes without its SIG, as in "signal KILL"; a number without a name gives null and
    // is printed itself.
    const char* name = sigabbrev_np(exit.status);
    return "signal " + (name != nullptr ? std::string(name) : std::to_string(exit.status));
}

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
    // The last parenthesis ends the command even if that holds some: in "42 (a) b) S 1" the state
    // S is two characters after it. A zombie, state Z, counts as ended although its entry is still
    // there.
    const std::size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
}

Subprocess::Subprocess(const std::vector<std::string>& arguments, const ProcessOptions& options)
{
    const auto closed = [&](int descriptor) { return options.closedDescriptors.contains(descriptor); };
    std::optional<Pipe> outPipe;
    std::optional<Pipe> errPipe;
    // A pipe is made only for output that has nowhere else to go; otherwise outFd_ stays empty and
    // pump passes over it.
    if (!options.standardOutputFile && !options.standardOutputDescriptor && !closed(STDOUT_FILENO))
        outPipe.emplace();
    if (!options.standardErrorDescriptor && !closed(STDERR_FILENO))
        errPipe.emplace();

    std::vector<StreamAction> streams;
    // Without a descriptor the child reads end of file at once, instead of sharing the test
    // runner's input.
    if (options.standardInputDescriptor)
        streams.push_back({.descriptor = STDIN_FILENO, .from = *options.standardInputDescriptor});
    else
        streams.push_back({.descriptor = STDIN_FILENO, .path = "/dev/null", .flags = O_RDONLY});
    // Opened without O_CREAT or O_TRUNC: the file must exist, and its old content is not cut off.
    if (options.standardOutputFile)
        streams.push_back(
            {.descriptor = STDOUT_FILENO, .path = options.standardOutputFile->c_str(), .flags = O_WRONLY});
    else if (!closed(STDOUT_FILENO))
        streams.push_back({.descriptor = STDOUT_FILENO,
                           .from = options.standardOutputDescriptor.value_or(outPipe ? outPipe->writeEnd.get() : -1)});
    if (!closed(STDERR_FILENO))
        streams.push_back({.descriptor = STDERR_FILENO,
                           .from = options.standardErrorDescriptor.value_or(errPipe ? errPipe->writeEnd.get() : -1)});
    // An action with neither path nor source closes the descriptor. These come last, so closing
    // wins over whatever was set up for the same descriptor above.
    for (const int descriptor : options.closedDescriptors)
        streams.push_back({.descriptor = descriptor});

    std::vector<std::string> argumentCopies = arguments;
    std::vector<std::string> environment = environmentFor(options);
    const std::vector<char*> argv = pointers(argumentCopies);
    const std::vector<char*> envp = pointers(environment);
    if (options.descriptorLimit) {
        spawnedAt_ = Clock::now();
        pid_ = forkAndRun(streams, *options.descriptorLimit, argv, envp);
        if (pid_ < 0)
            throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(errno));
    } else {
        posix_spawn_file_actions_t actions;
        check(posix_spawn_file_actions_init(&actions), "posix_spawn_file_actions_init");
        for (const StreamAction& stream : streams) {
            if (stream.path != nullptr)
                check(posix_spawn_file_actions_addopen(&actions, stream.descriptor, stream.path, stream.flags, 0),
                      "addopen");
            else if (stream.from >= 0)
                check(posix_spawn_file_actions_adddup2(&actions, stream.from, stream.descriptor), "adddup2");
            else
                check(posix_spawn_file_actions_addclose(&actions, stream.descriptor), "addclose");
        }

        // The child starts with the default disposition of SIGPIPE, as under a shell, whatever the
        // test runner has done with it.
        posix_spawnattr_t attributes;
        check(posix_spawnattr_init(&attributes), "posix_spawnattr_init");
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        check(posix_spawnattr_setsigdefault(&attributes, &defaults), "setsigdefault");
        check(posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF), "setflags");

        // Taken before the call, so that times measured from it include the making of the process.
        spawnedAt_ = Clock::now();
        const int spawned = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (spawned != 0)
            throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(spawned));
    }

    // The child is not reaped before this, so its number cannot name another process yet.
    pidfd_ = UniqueFd(pidfd_open(pid_, 0));
    // The destructor does not run for an object whose constructor throws, so the child is killed
    // and reaped here. errno is saved first, because these calls may change it.
    if (!pidfd_) {
        const int error = errno;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        throw std::runtime_error(std::string("pidfd_open: ") + std::strerror(error));
    }
    // The child's ends close with the pipes here; only the reading ends stay.
    if (outPipe)
        outFd_ = std::move(outPipe->readEnd);
    if (errPipe)
        errFd_ = std::move(errPipe->readEnd);
}

// Does not leave the child running or as a zombie. SIGKILL cannot be caught, so the wait is short;
// processes the child started are not signalled.
Subprocess::~Subprocess()
{
    if (!exit_) {
        pidfd_send_signal(pidfd_.get(), SIGKILL, nullptr, 0);
        waitpid(pid_, nullptr, 0);
    }
}

void Subprocess::reap()
{
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    }
    reapedAt_ = Clock::now();
    // For example, exit(3) gives {true, 3} and death by SIGKILL gives {false, 9}.
    exit_ = WIFEXITED(status) ? Exit{true, WEXITSTATUS(status)} : Exit{false, WTERMSIG(status)};
}

void Subprocess::sendSignal(int signal)
{
    if (!exit_)
        pidfd_send_signal(pidfd_.get(), signal, nullptr, 0);
}

bool Subprocess::isRunning()
{
    if (exit_)
        return false;
    // A pidfd becomes readable when its process ends; the timeout of 0 only asks. The pipes are
    // not read here, so a child blocked on a full pipe keeps running until some method pumps.
    pollfd ended{pidfd_.get(), POLLIN, 0};
    if (poll(&ended, 1, 0) == 1)
        reap();
    return !exit_;
}

// One round of waiting and reading. False means that nothing is left to wait for, the child being
// reaped and both pipes finished; true does not promise that anything arrived.
bool Subprocess::pump(Clock::time_point deadline)
{
    std::vector<pollfd> watched;
    for (const UniqueFd* fd : {&outFd_, &errFd_})
        if (*fd)
            watched.push_back({fd->get(), POLLIN, 0});
    if (!exit_)
        watched.push_back({pidfd_.get(), POLLIN, 0});
    if (watched.empty())
        return false;
    if (poll(watched.data(), watched.size(), millisecondsUntil(deadline)) < 0) {
        if (errno == EINTR)
            return true;
        throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
    }
    for (const pollfd& entry : watched) {
        // Any event counts, not just POLLIN: a pipe whose writers are gone may report only
        // POLLHUP, and the read below then finds its end.
        if (entry.revents == 0)
            continue;
        if (entry.fd == pidfd_.get()) {
            reap();
            continue;
        }
        UniqueFd& fd = entry.fd == outFd_.get() ? outFd_ : errFd_;
        std::string& sink = entry.fd == outFd_.get() ? out_ : err_;
        char buffer[65536];
        // One read per round; what remains is picked up by the next poll, so a busy stream does
        // not hold up the other.
        const ssize_t count = read(fd.get(), buffer, sizeof buffer);
        if (count > 0)
            sink.append(buffer, static_cast<std::size_t>(count));
        else if (count == 0 || errno != EINTR)
            fd.reset();
    }
    return true;
}

std::optional<Exit> Subprocess::waitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    // The pipes are emptied during the wait, or a child that writes more than a pipe holds would
    // block and never end. On a timeout the child runs on, and the caller may wait again or
    // terminate it.
    while (!exit_) {
        if (Clock::now() > deadline)
            return std::nullopt;
        pump(deadline);
    }
    // The child has ended: what it left in the pipes is read to their end, for a while at most, in
    // case something it started still holds them open.
    const auto drainDeadline = Clock::now() + 2s;
    while (Clock::now() < drainDeadline && pump(drainDeadline)) {
    }
    return exit_;
}

Exit Subprocess::terminate(std::chrono::milliseconds grace)
{
    // Does nothing if the child has been reaped already; waitForExit then returns the status it
    // kept.
    sendSignal(SIGTERM);
    if (const std::optional<Exit> ended = waitForExit(grace))
        return *ended;
    sendSignal(SIGKILL);
    if (const std::optional<Exit> killed = waitForExit(5s))
        return *killed;
    throw std::runtime_error("process " + std::to_string(pid_) + " did not end after SIGKILL");
}

std::optional<std::string> Subprocess::waitForStandardOutputLines(std::size_t lines, std::chrono::milliseconds timeout)
{
    return waitForStandardOutput(
        [lines](const std::string& out) {
            // Only finished lines count: "a\nb" is one line.
            return static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')) >= lines;
        },
        timeout);
}

std::optional<std::string> Subprocess::waitForStandardOutput(const std::function<bool(const std::string&)>& complete,
                                                             std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    // The condition sees all the output since the start, and is tested before the checks for
    // giving up, so output already collected is enough even after the pipe has closed. A closed
    // pipe ends the wait early, as nothing more can come.
    while (!complete(out_)) {
        if (Clock::now() > deadline || !outFd_)
            return std::nullopt;
        pump(deadline);
    }
    return out_;
}

void Subprocess::closeStandardOutput()
{
    // With no reader left, the child's next write raises SIGPIPE. What was read before stays in
    // out_.
    outFd_.reset();
}

Completed runToCompletion(const std::vector<std::string>& arguments, const ProcessOptions& options,
                          std::chrono::milliseconds timeout)
{
    Subprocess child(arguments, options);
    const std::optional<Exit> exit = child.waitForExit(timeout);
    // The exception destroys `child`, which kills the process that is still running.
    if (!exit)
        throw std::runtime_error(arguments[0] + " did not end in time");
    return {*exit, child.standardOutput(), child.standardError()};
}

} // namespace receiver_selector::test
