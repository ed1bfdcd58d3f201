// SPDX-License-Identifier: MIT
// The host's side of the pipe: starts the selector on an input document and reads back what the
// user did, the selection as soon as its line arrives, while the panel is still open; and, for a
// live panel, tells it of receivers found and casts that failed.
#pragma once

#include "receiver-selector/host/InstalledSelector.h"
#include "receiver-selector/records/InitData.h"
#include "receiver-selector/records/Receiver.h"
#include "receiver-selector/records/ReceiverSelection.h"

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

namespace receiver_selector {

// The selector ended with status 0 without writing a selection: the user closed the panel, or it
// lost the focus, before any cast.
struct SelectorClosed {
    friend bool operator==(const SelectorClosed&, const SelectorClosed&) = default;
};

// The selector ended without a selection in any other way, or could not be started or understood.
struct SelectorFailure {
    // Everything the selector wrote on standard error, byte for byte ("Error: Failed to parse
    // input data\n", say), up to 64 KiB.
    std::string message;
    // How it ended: the exit status, or the signal that ended it. Neither is set when it never ran.
    std::optional<int> exitStatus;
    std::optional<int> signal;
    // Empty when the selector ended by itself (message and status say why); else, compare with ==:
    // - std::errc::invalid_argument (EINVAL): a text is not UTF-8, and nothing was started: the
    //   selector's repair would echo a receiver the host never sent, while the host can mend it.
    // - std::errc::bad_message (EBADMSG): no selection: a first line that is none, output ending
    //   without a line feed, more than 128 KiB and 28 bytes without one, or more than 64 KiB on
    //   standard error; past a bound a running selector is killed at once (`signal` SIGKILL).
    // - std::errc::no_child_process (ECHILD): the host ignores SIGCHLD; the kernel discarded the end.
    // - A system error (std::system_category()): from execve(2), ENOENT, EACCES, ENOEXEC, E2BIG (a
    //   document past 128 KiB), ETXTBSY, ENOTDIR, ELOOP, ENAMETOOLONG or another; from fork, EAGAIN
    //   or ENOMEM; from pipe2 and pidfd_open, EMFILE, ENFILE or ENOSYS (before Linux 5.3); from
    //   poll, ENOMEM.
    std::error_code error;

    friend bool operator==(const SelectorFailure&, const SelectorFailure&) = default;
};

using SelectorOutcome = std::variant<ReceiverSelection, SelectorClosed, SelectorFailure>;

// How the selector process ended, once it has.
struct SelectorExit {
    std::optional<int> exitStatus;
    std::optional<int> signal;
    friend bool operator==(const SelectorExit&, const SelectorExit&) = default;
};

// One run of the selector: no shell, no PATH search, the document its one argument byte for byte;
// standard input /dev/null or, for liveUpdates, a pipe written here; output and error pipes read
// here; no other descriptor, blocked or ignored signal of the host's. Destroying it ends a running
// selector (SIGTERM, then SIGKILL) and reaps it. Not for use from several threads at once.
class SelectorProcess {
public:
    // `selector` is the program's path (a std::filesystem::path converts to it); by default the
    // program installed with this library, in the same prefix.
    static SelectorProcess start(const InitData& initData, const std::string& selector = installedSelector);

    SelectorProcess(SelectorProcess&& other) noexcept;
    SelectorProcess& operator=(SelectorProcess&& other) noexcept;
    SelectorProcess(const SelectorProcess&) = delete;
    SelectorProcess& operator=(const SelectorProcess&) = delete;
    ~SelectorProcess();

    // Waits for the selection, as soon as its line arrives (the panel still shows its spinner), or
    // the end, watched through a pidfd so that a child still holding the pipes hides nothing. Later
    // calls give the same outcome.
    const SelectorOutcome& outcome();
    // As outcome(), but gives up after `milliseconds` with an empty result; a later call goes on
    // waiting.
    std::optional<SelectorOutcome> outcomeWithin(int milliseconds);

    // Each selection in order, one a call as its line arrives (a live panel writes one more after
    // each failure reported); then the end, again at every later call: SelectorClosed for status 0,
    // else SelectorFailure (a line that is no selection, too). outcome() is the first of these.
    SelectorOutcome nextOutcome();
    // As nextOutcome(), but gives up after `milliseconds` with an empty result, having given
    // nothing; a later call goes on waiting.
    std::optional<SelectorOutcome> nextOutcomeWithin(int milliseconds);

    // A live panel's updates (receiver-selector(1), LIVE PANEL): each writes one line, waiting while
    // the pipe is full and reading the selector's output meanwhile. Empty when it went out, else:
    // - std::errc::bad_file_descriptor (EBADF): the panel is not live;
    // - std::errc::invalid_argument (EINVAL): a text is not UTF-8 (see SelectorFailure::error);
    // - std::errc::operation_not_permitted (EPERM), reportCastFailure only: no cast runs, every
    //   selection's failure reported already; the selector would refuse the line with status 1;
    // - std::errc::broken_pipe (EPIPE): the selector has ended or close() was called (a line cut in
    //   the middle went out in part);
    // - std::errc::timed_out (ETIMEDOUT): not out within `timeoutMilliseconds` (negative: no limit),
    //   the selector stopped or wedged; the rest goes out first, whole, with the next update or close().
    // The receivers the panel lists from now on; the same id is the same receiver.
    std::error_code updateReceivers(const std::vector<Receiver>& receivers, int timeoutMilliseconds = 5'000);
    // The cast of the last selection did not start, for `text`'s reason in the user's language:
    // the pressed row says so, and the user may choose again.
    std::error_code reportCastFailure(const std::string& text, int timeoutMilliseconds = 5'000);
    // Closes the panel; the selector then ends with status 0 (wait() to see it). After
    // std::errc::timed_out its standard input stays open, the close line waiting in it: close()
    // again to go on waiting, or terminate().
    std::error_code close(int timeoutMilliseconds = 5'000);

    // The selector's process id while it has not been reaped; -1 before it ran or once reaped.
    pid_t pid() const { return pid_; }

    // For a host that waits on other things in the same poll(): the descriptors that turn readable
    // when the selector has written something or ended. Once one is, nextOutcomeWithin(0) takes in
    // what came. A pipe is left out once its end has been read, the process once it is reaped.
    std::vector<int> descriptorsToWatch() const;

    // Waits until the selector has ended (after a selection, when its panel closes) and reaps it.
    SelectorExit wait();
    // Ends the selector now, as a host that no longer needs the panel does, and reaps it: SIGTERM,
    // then SIGKILL if it has not ended within `graceMilliseconds`.
    SelectorExit terminate(int graceMilliseconds = 5'000);

private:
    SelectorProcess() = default;
    // Reads what has arrived and notes the process's end, waiting at most `timeoutMilliseconds`
    // (for ever when absent); the outcome once it is known, null when the time ran out first.
    const SelectorOutcome* advance(std::optional<int> timeoutMilliseconds);
    std::optional<SelectorOutcome> nextOutcomeWithinOrEver(std::optional<int> timeoutMilliseconds);
    // What a wait is for: the first outcome, or the next for nextOutcome.
    enum class Until { outcome, next };
    bool reached(Until until) const;
    // Reads, decides and notes the end until `until` is reached, waiting at most
    // `timeoutMilliseconds` (for ever when absent); whether it is.
    bool advanceUntil(std::optional<int> timeoutMilliseconds, Until until);
    // Decides on a complete first line of standard output, if one has arrived, and of a live
    // panel's on every line; whether the outcome is known.
    bool decideOnLine();
    // A live panel's lines, each decided and taken off standard output as it is complete.
    void takeLines();
    // Writes one update line to a live panel's standard input, after what is left of those before.
    std::error_code send(const std::optional<std::string>& line, int timeoutMilliseconds);
    // Writes what is left to write, until it is out or `timeoutMilliseconds` have passed.
    std::error_code flush(int timeoutMilliseconds);
    // How the selector ended, for nextOutcome, once it has.
    void decideEnding();
    // Reads what the pipes hold, each up to its bound.
    void drainPipes();
    // Whether more has arrived than any selection line or any message of a selector holds.
    bool overflowed() const;
    // Whether the selector has written past a bound while what it writes still matters.
    bool floodToRefuse() const;
    // Gives up on a selector that has written past a bound, and kills it.
    void refuseFlood();
    std::string heldMessage() const;
    bool awaitExit(std::optional<int> timeoutMilliseconds);
    void reap();
    void closeDescriptors();

    pid_t pid_ = -1;
    int pidFd_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    int inFd_ = -1; // a live panel's standard input, until close() or the selector's end
    bool live_ = false;
    // What a write that timed out left of its lines, and whether a close line is among it.
    std::string unsent_;
    bool closing_ = false;
    std::string out_;
    std::string err_;
    std::optional<SelectorExit> exit_;
    std::optional<SelectorOutcome> outcome_;
    // Every selection that has arrived, how many nextOutcome has given, and how many failures were
    // reported: a live selector may write one selection more than that, and no more.
    std::vector<ReceiverSelection> selections_;
    std::size_t given_ = 0;
    std::size_t failuresReported_ = 0;
    std::optional<SelectorOutcome> ending_;
};

} // namespace receiver_selector
