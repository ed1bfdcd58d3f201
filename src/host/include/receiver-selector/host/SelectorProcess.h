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
    // Empty when the selector ran and ended by itself, its message and status saying why. Set when
    // the failure is on this side or between the two, to one of these (compare with ==):
    // - std::errc::invalid_argument (EINVAL): a text of the document is not UTF-8; nothing was
    //   started. The selector would repair such text (U+FFFD for each ill-formed sequence), but a
    //   selection would then echo a receiver the host never sent, equal to none of its own; so the
    //   host side refuses it, where the host can still mend or replace the text.
    // - std::errc::bad_message (EBADMSG): the selector wrote something that is no selection: a
    //   first line that does not read as a selection document, output that ended without a line
    //   feed, more than the longest selection line (128 KiB, the longest document an argument
    //   carries, and the selection's own 28 bytes) without a line feed, or more than 64 KiB on
    //   standard error. Past either bound the outcome is known at once, and a selector still running
    //   is killed (SIGKILL, `signal` says so).
    // - std::errc::no_child_process (ECHILD): the host ignores SIGCHLD, so the kernel has reaped the
    //   selector and discarded how it ended.
    // - The error of the system call that could not start or watch it, in std::system_category(),
    //   as its manual page names it: from execve, ENOENT (no such file), EACCES (not executable,
    //   or a folder on its path not searchable), ENOEXEC (not a program this machine runs), E2BIG
    //   (a document longer than the 128 KiB one argument may be), ETXTBSY (being written), ENOTDIR,
    //   ELOOP, ENAMETOOLONG (a path that cannot be followed), or any other error execve(2) names
    //   for a file that cannot be run; from fork, EAGAIN or ENOMEM (no process could be made); from
    //   pipe2 and pidfd_open, EMFILE or ENFILE (no descriptor left) and ENOSYS (a kernel older than
    //   5.3, without pidfds); from poll while waiting, ENOMEM.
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

// One run of the selector. It is started without a shell, the program's path taken as it is (no
// search of PATH) and the document passed as its only argument, byte for byte; its standard input
// is /dev/null, or a pipe written here when the document asks for a live panel (liveUpdates), its
// standard output and error are pipes read here, and it inherits no other descriptor of the
// host's, no blocked signal and no ignored one. The object owns the process: destroying it while
// the selector still runs ends the selector (SIGTERM, then SIGKILL if it does not go) and reaps it,
// so no zombie is left either way. Not for use from several threads at once.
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

    // Waits for what the user does: the selection as soon as its line has arrived (the selector
    // then still runs, showing its spinner, until its panel closes), or the selector's end. It
    // watches the process itself, not only its pipes, so a selector that has gone is noticed even
    // when something it started still holds its output open. Later calls give the same outcome.
    const SelectorOutcome& outcome();
    // As outcome(), but gives up after `milliseconds` with an empty result; a later call goes on
    // waiting.
    std::optional<SelectorOutcome> outcomeWithin(int milliseconds);

    // Each of the user's selections in the order pressed, one a call, each as soon as its line has
    // arrived; once every one is given, how the selector ended: SelectorClosed when it ended with
    // status 0, whatever it chose before, SelectorFailure otherwise (a line that is no selection
    // among them). A panel that is not live writes one selection at most; a live one writes another
    // after each failure reported. outcome() is the first of these; later calls after the end give
    // the end again.
    SelectorOutcome nextOutcome();
    // As nextOutcome(), but gives up after `milliseconds` with an empty result, having given
    // nothing; a later call goes on waiting.
    std::optional<SelectorOutcome> nextOutcomeWithin(int milliseconds);

    // A live panel's updates (receiver-selector(1), LIVE PANEL): each writes one update line to the
    // selector's standard input, waiting while the pipe is full, and reading what the selector
    // writes meanwhile. The error is empty when the line went out; otherwise it is one of:
    // - std::errc::bad_file_descriptor (EBADF): the panel is not live, and its standard input is
    //   /dev/null;
    // - std::errc::invalid_argument (EINVAL): a text is not UTF-8 (see SelectorFailure::error);
    // - std::errc::operation_not_permitted (EPERM), from reportCastFailure only: no cast runs, since
    //   every selection that has arrived has had its failure reported (or none has arrived). The
    //   selector would refuse the line and end with status 1;
    // - std::errc::broken_pipe (EPIPE): the selector no longer reads, as it has ended, or close()
    //   was called (a line it stopped reading in the middle of went out in part);
    // - std::errc::timed_out (ETIMEDOUT): the line was not out after `timeoutMilliseconds` (5 s by
    //   default, a negative value waits for ever), as the selector takes nothing from its pipe (it
    //   is stopped, or wedged). Nothing is lost: what is left of the line goes out first, whole and
    //   in order, with the next update or close().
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
