// SPDX-License-Identifier: MIT
#include "receiver-selector/host/SelectorProcess.h"

#include "receiver-selector/records/Documents.h"
#include "receiver-selector/records/Update.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
// glibc 2.36 declares these without C linkage for C++ (mended in 2.37).
extern "C" {
#include <sys/pidfd.h>
}
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

namespace receiver_selector {
namespace {

using Clock = std::chrono::steady_clock;

// Linux's limit on one argument, its terminating NUL included: no document the selector is given
// is longer.
constexpr std::size_t longestArgument = std::size_t{128} * 1024;
// The selection's own members around the receiver, and the line feed.
constexpr std::string_view selectionFraming = R"({"receiver":,"mediaType":0})"
                                              "\n";
// The receiver object comes back as the document carried it, so no selection line is longer.
constexpr std::size_t longestSelectionLine = longestArgument + selectionFraming.size();
// The contract's messages are a few dozen bytes and Qt's explanation when it cannot start a few
// hundred; a standard error longer than this says nothing a host could use.
constexpr std::size_t longestMessage = std::size_t{64} * 1024;

std::error_code lastError()
{
    return {errno, std::system_category()};
}

void closeDescriptor(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// A pipe end that the host received as 0, 1 or 2 (because the host itself runs with one of them
// closed) would be overwritten by the child's own standard streams before it is copied there.
int awayFromStandardStreams(int fd)
{
    if (fd > STDERR_FILENO)
        return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd);
    return moved;
}

bool makePipe(int& readEnd, int& writeEnd)
{
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0)
        return false;
    readEnd = awayFromStandardStreams(ends[0]);
    writeEnd = awayFromStandardStreams(ends[1]);
    return readEnd >= 0 && writeEnd >= 0;
}

std::optional<Clock::time_point> deadlineAfter(std::optional<int> timeoutMilliseconds)
{
    if (!timeoutMilliseconds || *timeoutMilliseconds < 0)
        return std::nullopt;
    return Clock::now() + std::chrono::milliseconds(*timeoutMilliseconds);
}

int pollTimeout(std::optional<Clock::time_point> deadline)
{
    if (!deadline)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Appends what the pipe holds now to `into`, up to `limit` bytes in all, and closes the pipe at its
// end. Once `into` is full one more buffer at most is read and dropped, so that a child writing
// without end neither stalls on a full pipe nor keeps the caller here.
void drain(int& fd, std::string& into, std::size_t limit)
{
    while (fd >= 0) {
        std::array<char, 65536> buffer;
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got > 0) {
            const std::size_t room = limit - std::min(limit, into.size());
            into.append(buffer.data(), std::min(room, static_cast<std::size_t>(got)));
            if (into.size() >= limit)
                return;
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            closeDescriptor(fd);
        } else if (errno == EAGAIN) {
            return;
        }
    }
}

SelectorFailure failureToStart(std::error_code error)
{
    SelectorFailure failure;
    failure.error = error;
    return failure;
}

// Writes to a pipe whose reader may have gone without a SIGPIPE, which would end a host that
// keeps its default action: the signal, blocked for the write, is taken back if the write raised
// it. Gives what write gives.
ssize_t writeWithoutSigpipe(int fd, const char* data, std::size_t size)
{
    sigset_t sigpipe;
    sigemptyset(&sigpipe);
    sigaddset(&sigpipe, SIGPIPE);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &sigpipe, &before);
    sigset_t pending;
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    const ssize_t written = write(fd, data, size);
    const int error = errno;
    if (written < 0 && error == EPIPE && !wasPending) {
        const timespec now{};
        while (sigtimedwait(&sigpipe, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return written;
}

} // namespace

SelectorProcess SelectorProcess::start(const InitData& initData, const std::string& selector)
{
    SelectorProcess process;
    const std::optional<std::string> document = writeInputDocument(initData);
    if (!document) {
        process.outcome_ = failureToStart(std::make_error_code(std::errc::invalid_argument));
        return process;
    }

    int outWrite = -1;
    int errWrite = -1;
    int inRead = -1;
    process.live_ = initData.liveUpdates;
    if (!makePipe(process.outFd_, outWrite) || !makePipe(process.errFd_, errWrite) ||
        (process.live_ && !makePipe(inRead, process.inFd_))) {
        process.outcome_ = failureToStart(lastError());
        closeDescriptor(outWrite);
        closeDescriptor(errWrite);
        closeDescriptor(inRead);
        process.closeDescriptors();
        return process;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input is a pipe only for a live panel, which reads its updates there.
    if (process.live_)
        posix_spawn_file_actions_adddup2(&actions, inRead, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outWrite, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errWrite, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    // The selector starts as if from a fresh shell: no signal blocked, none ignored (a host that
    // ignores SIGPIPE or blocks SIGTERM would otherwise hand that on).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    // Every signal the kernel numbers, set bit by bit: sigfillset and sigaddset leave out the two
    // that glibc keeps for itself (32 and 33), and posix_spawn's child sets those to ignored, which
    // the program would inherit, unless it is told to reset them too.
    sigset_t all;
    std::memset(&all, 0xFF, sizeof all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string program = selector;
    std::string argument = *document;
    std::array<char*, 3> arguments{program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    closeDescriptor(outWrite);
    closeDescriptor(errWrite);
    closeDescriptor(inRead);
    if (spawned != 0) {
        // glibc reports the failure of exec itself here too: ENOENT, EACCES, E2BIG.
        process.outcome_ = failureToStart({spawned, std::system_category()});
        process.closeDescriptors();
        return process;
    }
    process.pid_ = pid;

    fcntl(process.outFd_, F_SETFL, O_NONBLOCK);
    fcntl(process.errFd_, F_SETFL, O_NONBLOCK);
    // Our own end, so that a full pipe makes a write wait here, where the selector's output is
    // still read meanwhile.
    if (process.inFd_ >= 0)
        fcntl(process.inFd_, F_SETFL, O_NONBLOCK);
    process.pidFd_ = pidfd_open(pid, 0);
    if (process.pidFd_ < 0) {
        const std::error_code error = lastError();
        if (error == std::errc::no_such_process) {
            // A child that has ended stays a zombie until it is waited for, unless the host ignores
            // SIGCHLD: then the kernel has reaped it already, and its number may name another
            // process by now, which must not be signalled. What it wrote is in the pipes.
            process.reap();
            return process;
        }
        // Without a handle on the process its end could not be told apart from its pipes' end.
        kill(pid, SIGKILL);
        process.reap();
        process.outcome_ = failureToStart(error);
        return process;
    }
    return process;
}

SelectorProcess::SelectorProcess(SelectorProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      pidFd_(std::exchange(other.pidFd_, -1)),
      outFd_(std::exchange(other.outFd_, -1)),
      errFd_(std::exchange(other.errFd_, -1)),
      inFd_(std::exchange(other.inFd_, -1)),
      live_(other.live_),
      unsent_(std::move(other.unsent_)),
      closing_(other.closing_),
      out_(std::move(other.out_)),
      err_(std::move(other.err_)),
      exit_(other.exit_),
      outcome_(std::move(other.outcome_)),
      selections_(std::move(other.selections_)),
      given_(other.given_),
      failuresReported_(other.failuresReported_),
      ending_(std::move(other.ending_))
{
}

SelectorProcess& SelectorProcess::operator=(SelectorProcess&& other) noexcept
{
    if (this != &other) {
        SelectorProcess gone(std::move(*this));
        pid_ = std::exchange(other.pid_, -1);
        pidFd_ = std::exchange(other.pidFd_, -1);
        outFd_ = std::exchange(other.outFd_, -1);
        errFd_ = std::exchange(other.errFd_, -1);
        inFd_ = std::exchange(other.inFd_, -1);
        live_ = other.live_;
        unsent_ = std::move(other.unsent_);
        closing_ = other.closing_;
        out_ = std::move(other.out_);
        err_ = std::move(other.err_);
        exit_ = other.exit_;
        outcome_ = std::move(other.outcome_);
        selections_ = std::move(other.selections_);
        given_ = other.given_;
        failuresReported_ = other.failuresReported_;
        ending_ = std::move(other.ending_);
    }
    return *this;
}

SelectorProcess::~SelectorProcess()
{
    if (pid_ >= 0)
        terminate();
    closeDescriptors();
}

const SelectorOutcome& SelectorProcess::outcome()
{
    return *advance(std::nullopt);
}

std::optional<SelectorOutcome> SelectorProcess::outcomeWithin(int milliseconds)
{
    if (const SelectorOutcome* known = advance(milliseconds))
        return *known;
    return std::nullopt;
}

SelectorExit SelectorProcess::wait()
{
    awaitExit(std::nullopt);
    return exit_.value_or(SelectorExit{});
}

SelectorExit SelectorProcess::terminate(int graceMilliseconds)
{
    if (pid_ >= 0) {
        pidfd_send_signal(pidFd_, SIGTERM, nullptr, 0);
        if (!awaitExit(graceMilliseconds)) {
            pidfd_send_signal(pidFd_, SIGKILL, nullptr, 0);
            awaitExit(std::nullopt);
        }
    }
    return exit_.value_or(SelectorExit{});
}

const SelectorOutcome* SelectorProcess::advance(std::optional<int> timeoutMilliseconds)
{
    if (!advanceUntil(timeoutMilliseconds, Until::outcome))
        return nullptr;
    return &*outcome_; // NOLINT(bugprone-unchecked-optional-access): known once advanceUntil says so
}

SelectorOutcome SelectorProcess::nextOutcome()
{
    // Without a deadline the wait ends only with something to give.
    return *nextOutcomeWithinOrEver(std::nullopt); // NOLINT(bugprone-unchecked-optional-access)
}

std::optional<SelectorOutcome> SelectorProcess::nextOutcomeWithin(int milliseconds)
{
    return nextOutcomeWithinOrEver(milliseconds);
}

std::optional<SelectorOutcome> SelectorProcess::nextOutcomeWithinOrEver(std::optional<int> timeoutMilliseconds)
{
    if (!advanceUntil(timeoutMilliseconds, Until::next))
        return std::nullopt;
    if (given_ < selections_.size())
        return selections_[given_++];
    // The end is known once the selector has been reaped, or has failed before any selection came.
    return ending_ ? *ending_ : *outcome_; // NOLINT(bugprone-unchecked-optional-access)
}

bool SelectorProcess::reached(Until until) const
{
    if (until == Until::outcome)
        return outcome_.has_value();
    return given_ < selections_.size() || ending_ ||
           (outcome_ && !std::holds_alternative<ReceiverSelection>(*outcome_));
}

bool SelectorProcess::advanceUntil(std::optional<int> timeoutMilliseconds, Until until)
{
    const auto done = [&] { return reached(until); };
    const std::optional<Clock::time_point> deadline = deadlineAfter(timeoutMilliseconds);
    while (!done()) {
        std::vector<pollfd> watched;
        for (const int fd : {outFd_, errFd_, pidFd_})
            if (fd >= 0)
                watched.push_back({fd, POLLIN, 0});
        if (poll(watched.data(), watched.size(), pollTimeout(deadline)) < 0) {
            if (errno == EINTR)
                continue;
            // Without memory for the wait (ENOMEM); a descriptor limit lowered below the three
            // watched would say EINVAL, but then the host itself could not go on.
            SelectorFailure failure = failureToStart(lastError());
            failure.message = heldMessage();
            if (!outcome_)
                outcome_ = failure;
            ending_ = std::move(failure);
            return true;
        }
        drainPipes();
        if (decideOnLine() && done())
            return true;
        if (floodToRefuse()) {
            refuseFlood();
            continue;
        }
        pollfd ended{pidFd_, POLLIN, 0};
        if (pidFd_ >= 0 && poll(&ended, 1, 0) == 1) {
            reap();
            continue;
        }
        if (deadline && Clock::now() >= *deadline)
            return done();
    }
    return true;
}

bool SelectorProcess::awaitExit(std::optional<int> timeoutMilliseconds)
{
    const std::optional<Clock::time_point> deadline = deadlineAfter(timeoutMilliseconds);
    while (pid_ >= 0) {
        // The pipes are still read, so that a selector writing to them cannot stall on a full one.
        std::vector<pollfd> watched{{pidFd_, POLLIN, 0}};
        for (const int fd : {outFd_, errFd_})
            if (fd >= 0)
                watched.push_back({fd, POLLIN, 0});
        const int ready = poll(watched.data(), watched.size(), pollTimeout(deadline));
        if (ready < 0 && errno != EINTR)
            return false;
        drainPipes();
        decideOnLine();
        if (floodToRefuse())
            refuseFlood();
        else if (ready > 0 && (watched[0].revents & POLLIN) != 0)
            reap();
        // A selector that keeps writing keeps poll from timing out: the deadline is looked at
        // whatever poll said.
        else if (deadline && Clock::now() >= *deadline)
            return false;
    }
    return exit_.has_value();
}

void SelectorProcess::reap()
{
    int status = 0;
    pid_t reaped = -1;
    do
        reaped = waitpid(pid_, &status, 0);
    while (reaped < 0 && errno == EINTR);
    SelectorExit exit;
    std::error_code lost;
    if (reaped < 0)
        lost = lastError(); // ECHILD: the host ignores SIGCHLD, and the kernel reaped the selector.
    else if (WIFEXITED(status))
        exit.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        exit.signal = WTERMSIG(status);
    exit_ = exit;
    pid_ = -1;
    closeDescriptor(pidFd_);
    // Nothing reads what would be written to it now.
    closeDescriptor(inFd_);
    unsent_.clear();

    if (outcome_ && !live_) {
        decideEnding();
        return;
    }
    // Whatever it wrote before it ended is in the pipes by now.
    drainPipes();
    if (decideOnLine() && !live_) {
        decideEnding();
        return;
    }
    if (floodToRefuse()) {
        refuseFlood();
        return;
    }
    if (outcome_) {
        decideEnding();
        return;
    }
    if (out_.empty() && !lost && exit.exitStatus == 0) {
        outcome_ = SelectorClosed{};
        return;
    }
    SelectorFailure failure;
    failure.message = heldMessage();
    failure.exitStatus = exit.exitStatus;
    failure.signal = exit.signal;
    failure.error = lost ? lost : out_.empty() ? std::error_code() : std::make_error_code(std::errc::bad_message);
    outcome_ = std::move(failure);
    decideEnding();
}

void SelectorProcess::decideEnding()
{
    if (ending_)
        return;
    // No selection came: the end is the outcome.
    if (!std::holds_alternative<ReceiverSelection>(*outcome_)) { // NOLINT(bugprone-unchecked-optional-access)
        ending_ = outcome_;
        return;
    }
    // After selections, as after none: closed when it ended with 0 (a live panel's output holding
    // no line begun and never ended), a failure otherwise.
    const bool lost = !exit_->exitStatus && !exit_->signal; // NOLINT(bugprone-unchecked-optional-access)
    const bool lineBegun = live_ && !out_.empty();
    if (exit_->exitStatus == 0 && !lineBegun) { // NOLINT(bugprone-unchecked-optional-access)
        ending_ = SelectorClosed{};
        return;
    }
    SelectorFailure failure;
    failure.message = heldMessage();
    failure.exitStatus = exit_->exitStatus; // NOLINT(bugprone-unchecked-optional-access)
    failure.signal = exit_->signal;         // NOLINT(bugprone-unchecked-optional-access)
    if (lost)
        failure.error = std::make_error_code(std::errc::no_child_process);
    else if (lineBegun)
        failure.error = std::make_error_code(std::errc::bad_message);
    ending_ = std::move(failure);
}

void SelectorProcess::drainPipes()
{
    // A live panel's lines are taken off as they are complete, so that what is held is the line
    // still coming, within the same bound as a panel's one line.
    if (live_) {
        while (outFd_ >= 0 && out_.size() < longestSelectionLine) {
            const std::size_t before = out_.size();
            drain(outFd_, out_, longestSelectionLine);
            takeLines();
            if (out_.size() == before)
                break;
        }
    } else {
        drain(outFd_, out_, longestSelectionLine);
    }
    // Standard error is kept one byte past its bound, so that a message longer than it shows.
    drain(errFd_, err_, longestMessage + 1);
}

std::string SelectorProcess::heldMessage() const
{
    return err_.substr(0, longestMessage);
}

bool SelectorProcess::overflowed() const
{
    return (out_.size() >= longestSelectionLine && out_.find('\n') == std::string::npos) ||
           err_.size() > longestMessage;
}

bool SelectorProcess::floodToRefuse() const
{
    // A panel that is not live has said what it had to say with its first line; a live one goes
    // on, and is held to the bounds until its end is known.
    return (!outcome_ || (live_ && !ending_)) && overflowed();
}

void SelectorProcess::refuseFlood()
{
    SelectorFailure failure;
    failure.message = heldMessage();
    failure.error = std::make_error_code(std::errc::bad_message);
    // It broke the contract and what it writes next means nothing: SIGKILL, without the grace
    // period that would keep the host waiting. The outcome (a live panel's end, after a selection)
    // is set before the reaping, which so decides nothing else.
    const bool first = !outcome_;
    ending_ = failure;
    if (first)
        outcome_ = failure;
    if (pid_ >= 0) {
        pidfd_send_signal(pidFd_, SIGKILL, nullptr, 0);
        awaitExit(std::nullopt);
    }
    failure.exitStatus = exit_ ? exit_->exitStatus : std::nullopt;
    failure.signal = exit_ ? exit_->signal : std::nullopt;
    if (first)
        outcome_ = failure;
    ending_ = std::move(failure);
}

bool SelectorProcess::decideOnLine()
{
    if (live_) {
        takeLines();
        return outcome_.has_value();
    }
    if (outcome_)
        return true;
    const std::size_t lineEnd = out_.find('\n');
    if (lineEnd == std::string::npos)
        return false;
    std::optional<ReceiverSelection> selection = readSelectionLine(std::string_view(out_).substr(0, lineEnd));
    if (selection) {
        selections_.push_back(*selection);
        outcome_ = std::move(*selection);
    } else {
        SelectorFailure failure;
        failure.message = heldMessage();
        failure.exitStatus = exit_ ? exit_->exitStatus : std::nullopt;
        failure.signal = exit_ ? exit_->signal : std::nullopt;
        failure.error = std::make_error_code(std::errc::bad_message);
        outcome_ = std::move(failure);
    }
    return true;
}

void SelectorProcess::takeLines()
{
    // After a line that is no selection nothing it writes is believed.
    while (!ending_) {
        const std::size_t lineEnd = out_.find('\n');
        if (lineEnd == std::string::npos)
            return;
        std::optional<ReceiverSelection> selection = readSelectionLine(std::string_view(out_).substr(0, lineEnd));
        out_.erase(0, lineEnd + 1);
        // A selection while another's cast runs is none either: the panel takes no press then.
        if (selection && selections_.size() <= failuresReported_) {
            if (!outcome_)
                outcome_ = *selection;
            selections_.push_back(std::move(*selection));
            continue;
        }
        SelectorFailure failure;
        failure.message = heldMessage();
        failure.error = std::make_error_code(std::errc::bad_message);
        if (!outcome_)
            outcome_ = failure;
        ending_ = std::move(failure);
        out_.clear();
    }
    // What comes after is read, so that the selector never waits on a full pipe, and dropped.
    out_.clear();
}

std::error_code SelectorProcess::updateReceivers(const std::vector<Receiver>& receivers, int timeoutMilliseconds)
{
    return send(live_ ? writeUpdateLine(ReceiversUpdate{.receivers = receivers}) : std::nullopt, timeoutMilliseconds);
}

std::error_code SelectorProcess::reportCastFailure(const std::string& text, int timeoutMilliseconds)
{
    if (!live_)
        return send(std::nullopt, timeoutMilliseconds);
    const std::optional<std::string> line = writeUpdateLine(CastFailed{.text = text});
    if (!line)
        return send(line, timeoutMilliseconds);
    // A cast runs while a selection has come that has had no failure reported. The host can know
    // only of selections read, and every line on its way is read first.
    drainPipes();
    if (selections_.size() <= failuresReported_)
        return std::make_error_code(std::errc::operation_not_permitted);
    // Counted before it goes: the next selection may come while the line is still being written.
    failuresReported_ += 1;
    return send(line, timeoutMilliseconds);
}

std::error_code SelectorProcess::close(int timeoutMilliseconds)
{
    if (!live_)
        return std::make_error_code(std::errc::bad_file_descriptor);
    if (inFd_ < 0)
        return std::make_error_code(std::errc::broken_pipe);
    if (!closing_) {
        unsent_ += *writeUpdateLine(ClosePanel{}); // NOLINT(bugprone-unchecked-optional-access): it has no text
        closing_ = true;
    }
    const std::error_code sent = flush(timeoutMilliseconds);
    // Closed now, a close line still waiting would leave the panel open: the selector takes the end
    // of its input as the host having stopped sending.
    if (sent != std::errc::timed_out)
        closeDescriptor(inFd_);
    return sent;
}

std::error_code SelectorProcess::send(const std::optional<std::string>& line, int timeoutMilliseconds)
{
    if (!live_)
        return std::make_error_code(std::errc::bad_file_descriptor);
    if (!line)
        return std::make_error_code(std::errc::invalid_argument);
    if (inFd_ < 0 || closing_)
        return std::make_error_code(std::errc::broken_pipe);
    unsent_ += *line;
    return flush(timeoutMilliseconds);
}

std::error_code SelectorProcess::flush(int timeoutMilliseconds)
{
    const std::optional<Clock::time_point> deadline = deadlineAfter(timeoutMilliseconds);
    std::size_t written = 0;
    while (inFd_ >= 0 && written < unsent_.size()) {
        const ssize_t count = writeWithoutSigpipe(inFd_, unsent_.data() + written, unsent_.size() - written);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno != EAGAIN) {
            // EPIPE: the selector's end is closed, as it has ended.
            closeDescriptor(inFd_);
            break;
        }
        // The pipe is full: the selector is busy, or writing to us. What it writes is read
        // meanwhile, so that neither waits on the other; its end ends the wait.
        if (deadline && Clock::now() >= *deadline) {
            unsent_.erase(0, written);
            return std::make_error_code(std::errc::timed_out);
        }
        std::vector<pollfd> watched{{inFd_, POLLOUT, 0}};
        for (const int fd : {outFd_, errFd_, pidFd_})
            if (fd >= 0)
                watched.push_back({fd, POLLIN, 0});
        if (poll(watched.data(), watched.size(), pollTimeout(deadline)) < 0 && errno != EINTR) {
            unsent_.erase(0, written);
            return lastError();
        }
        drainPipes();
        decideOnLine();
        if (floodToRefuse())
            refuseFlood();
        pollfd ended{pidFd_, POLLIN, 0};
        if (pidFd_ >= 0 && poll(&ended, 1, 0) == 1)
            reap();
    }
    // Its standard input is closed once the selector no longer reads it, or has ended.
    const bool out = inFd_ >= 0;
    unsent_.clear();
    if (!out)
        return std::make_error_code(std::errc::broken_pipe);
    return {};
}

std::vector<int> SelectorProcess::descriptorsToWatch() const
{
    std::vector<int> watched;
    for (const int fd : {outFd_, errFd_, pidFd_})
        if (fd >= 0)
            watched.push_back(fd);
    return watched;
}

void SelectorProcess::closeDescriptors()
{
    closeDescriptor(pidFd_);
    closeDescriptor(outFd_);
    closeDescriptor(errFd_);
    closeDescriptor(inFd_);
    unsent_.clear();
}

} // namespace receiver_selector
