# SPDX-License-Identifier: MIT
"""What a run of the selector comes to, and the reading of its pipes that decides it."""

from __future__ import annotations

import errno
import os
import signal as signals
from dataclasses import dataclass
from typing import Union

from ._records import ReceiverSelection

# Linux's limit on one argument, its terminating NUL included: no document is longer.
_LONGEST_ARGUMENT = 128 * 1024
# The selection's own members around the receiver, and the line feed.
_SELECTION_FRAMING = len(b'{"receiver":,"mediaType":0}\n')
# The most of standard output held before its line feed, the longest selection line: the receiver
# as the document carried it, but each undecodable byte (InitData.encode) back as U+FFFD, 3 bytes.
LINE_BOUND = 3 * _LONGEST_ARGUMENT + _SELECTION_FRAMING
# What is held of its standard error: the contract's messages are a few dozen bytes and Qt's
# explanation when it cannot start a few hundred; more says nothing a host could use.
ERROR_BOUND = 64 * 1024


@dataclass(frozen=True, slots=True)
class SelectorClosed:
    """The selector ended with status 0 without writing a selection: the user closed the panel, or
    it lost the focus, before any cast."""


@dataclass(frozen=True, kw_only=True, slots=True)
class SelectorFailure:
    """The selector ended without a selection in any other way, or could not be started or
    understood.

    message: everything it wrote on standard error ("Error: Failed to parse input data\\n", say),
        decoded as UTF-8 with U+FFFD for what is not.
    exit_status, signal: how it ended, its exit status or the signal that ended it (a
        signal.Signals); neither is set when it never ran or was not seen to end.
    error: None when the selector ran and ended by itself, its message and status saying why.
        Otherwise an errno value, when the failure is on this side or between the two:
        - errno.EBADMSG: the selector wrote something that is no selection: a first line that does
          not read as a selection document, output that ended without a line feed, more than the
          longest selection line (LINE_BOUND) without a line feed, or more than ERROR_BOUND on
          standard error. Past either bound the outcome is known at once, and a selector still
          running is killed (SIGKILL; signal says so).
        - errno.ECHILD: the host ignores SIGCHLD, so the kernel has reaped the selector and
          discarded how it ended.
        - The error of the system call that could not start or watch it, as its manual page names
          it: from execve, ENOENT (no such file), EACCES (not executable, or a folder on its path
          not searchable), ENOEXEC (not a program this machine runs), E2BIG (a document longer than
          the 128 KiB one argument may be), ETXTBSY, ENOTDIR, ELOOP, ENAMETOOLONG, or any other
          error execve(2) names; from posix_spawn's clone, EAGAIN or ENOMEM; from pipe2 and
          pidfd_open, EMFILE or ENFILE (no descriptor left) and ENOSYS (a kernel older than 5.3).
        Every text can be sent (see InitData.encode), so, unlike the C++ helper, this one never
        gives EINVAL.
    """

    message: str = ""
    exit_status: int | None = None
    signal: int | None = None
    error: int | None = None


@dataclass(frozen=True, kw_only=True, slots=True)
class SelectorExit:
    """How the selector process ended: its exit status, or the signal (a signal.Signals) that ended
    it. Neither is set when it never ran, or when its status was lost (the host ignores SIGCHLD)."""

    exit_status: int | None = None
    signal: int | None = None


Outcome = Union[ReceiverSelection, SelectorClosed, SelectorFailure]


def exit_from_status(status: int) -> SelectorExit:
    """A wait status, of a process that has ended, as SelectorExit."""
    if os.WIFSIGNALED(status):
        return SelectorExit(signal=_signal(os.WTERMSIG(status)))
    return SelectorExit(exit_status=os.WEXITSTATUS(status))


def _signal(number: int) -> int:
    try:
        return signals.Signals(number)
    except ValueError:
        return number


class Exchange:
    """What the selector has said so far, and the outcome it comes to. The drivers (blocking and
    asyncio) feed it what they read and the process's end; it holds no more than the bounds.

    outcome is the first of what the user did: a selection, or how the selector ended. A live
    panel writes a selection after each failure reported; next() gives them all in order, then
    how it ended (ending)."""

    def __init__(self, live: bool = False) -> None:
        self.live = live
        self._out = bytearray()
        self._line_end = -1
        self._err = bytearray()
        self.outcome: Outcome | None = None
        self.selections: list[ReceiverSelection] = []
        self._given = 0
        self.failures_reported = 0
        self.ending: Outcome | None = None

    @property
    def flooded(self) -> bool:
        """Whether the selector has written past a bound, while what it writes still matters: the
        driver kills it, and its end gives the outcome."""
        if self.live:
            # What is held of standard output is the line still coming.
            return self.ending is None and (len(self._out) >= LINE_BOUND or len(self._err) > ERROR_BOUND)
        return self.outcome is None and (
            (self._line_end < 0 and len(self._out) >= LINE_BOUND) or len(self._err) > ERROR_BOUND
        )

    @property
    def cast_runs(self) -> bool:
        """Whether a selection has come that has had no failure reported."""
        return len(self.selections) > self.failures_reported

    def add_output(self, data: bytes) -> None:
        if self.live:
            self._take_lines(data)
            return
        # What comes after the line, or past the bound, is read (so that the selector never waits
        # on a full pipe) but not kept.
        if self._line_end >= 0 or len(self._out) >= LINE_BOUND:
            return
        start = len(self._out)
        self._out += data[: LINE_BOUND - start]
        self._line_end = self._out.find(b"\n", start)

    def _take_lines(self, data: bytes) -> None:
        # After a line that is no selection nothing it writes is believed, nor kept.
        if self.ending is not None:
            return
        self._out += data
        while (end := self._out.find(b"\n")) >= 0 and self.ending is None:
            line = bytes(self._out[:end])
            del self._out[: end + 1]
            try:
                selection = ReceiverSelection.decode(line)
            except ValueError:
                selection = None
            # A selection while another's cast runs is none either: the panel takes no press then.
            if selection is not None and not self.cast_runs:
                self.selections.append(selection)
                if self.outcome is None:
                    self.outcome = selection
            else:
                self._end(self._failure(None, errno.EBADMSG))
        if self.ending is not None:
            self._out.clear()

    def add_error(self, data: bytes) -> None:
        # Kept one byte past its bound, so that a message longer than it shows.
        self._err += data[: ERROR_BOUND + 1 - len(self._err)]

    def decide(self) -> None:
        """Decides on a complete first line of standard output, if one has arrived (a live panel's
        lines are decided as they arrive)."""
        if self.live or self.outcome is not None or self._line_end < 0:
            return
        try:
            selection = ReceiverSelection.decode(bytes(self._out[: self._line_end]))
        except ValueError:
            self._end(self._failure(None, errno.EBADMSG))
            return
        self.selections.append(selection)
        self.outcome = selection

    def next(self) -> Outcome | None:
        """The next selection not yet given, or once all are, how the selector ended; None while
        neither is known."""
        if self._given < len(self.selections):
            self._given += 1
            return self.selections[self._given - 1]
        if self.ending is not None:
            return self.ending
        return None

    def failed_to_start(self, error: int) -> None:
        self._end(SelectorFailure(error=error))

    def ended(self, exit: SelectorExit | None) -> None:
        """The process has ended (exit None: its status was lost), and everything it wrote before
        has been added."""
        self.decide()
        if self.ending is not None:
            return
        if not self.live and self.outcome is not None:
            # Its one line was a selection: the end is how the process ended.
            if exit is None:
                self._end(self._failure(exit, errno.ECHILD))
            elif exit.exit_status == 0:
                self._end(SelectorClosed())
            else:
                self._end(self._failure(exit, None))
        elif self.flooded:
            self._end(self._failure(exit, errno.EBADMSG))
        elif exit is None:
            self._end(self._failure(exit, errno.ECHILD))
        elif exit.exit_status == 0 and not self._out:
            # Closed, before any selection or after them.
            self._end(SelectorClosed())
        else:
            # Output that ended without a line feed is a line begun and never ended.
            self._end(self._failure(exit, errno.EBADMSG if self._out else None))

    def _end(self, ending: Outcome) -> None:
        self.ending = ending
        if self.outcome is None:
            self.outcome = ending

    def _failure(self, exit: SelectorExit | None, error: int | None) -> SelectorFailure:
        return SelectorFailure(
            message=self._err[:ERROR_BOUND].decode("utf-8", "replace"),
            exit_status=exit.exit_status if exit else None,
            signal=exit.signal if exit else None,
            error=error,
        )
