# SPDX-License-Identifier: MIT
"""The selector from a host that blocks while it waits."""

from __future__ import annotations

import errno
import select
import signal
import time
import warnings
from collections.abc import Sequence
from types import TracebackType

from ._outcome import Exchange, Outcome, SelectorExit
from ._program import default_program
from ._records import CLOSE, InitData, Receiver, cast_failure, receivers_update
from ._spawn import Child, ProgramPath

# Time the selector has to end on SIGTERM before it is killed.
TERMINATION_GRACE = 5.0
# Time a live panel's update waits, by default, for a selector that takes nothing from its pipe.
UPDATE_TIMEOUT = 5.0


class SelectorProcess:
    """One run of the selector, made by start().

    The selector is started without a shell, the program's path taken as it is (PATH is not
    searched) and the document passed as its only argument; its standard input is /dev/null, or a
    pipe written here when the document asks for a live panel (live_updates), its standard output
    and error are pipes read here, and it inherits no other descriptor of the host's, no blocked
    signal and no ignored one. Use it as a context manager, or end it with wait() or terminate():
    leaving it ends the selector (SIGTERM, then SIGKILL if it does not go) and reaps it, so no
    zombie is left. Not for use from several threads at once.
    """

    def __init__(self, child: Child, exchange: Exchange) -> None:
        self._child = child
        self._exchange = exchange
        # What a write that timed out left of its lines, and whether a close line is among it.
        self._unsent = bytearray()
        self._closing = False

    @classmethod
    def start(cls, init_data: InitData, program: ProgramPath | None = None) -> SelectorProcess:
        """Starts the selector (by default PROGRAM, the installed one) on the document. A selector
        that cannot be started gives its failure as the outcome; this raises only FileNotFoundError,
        saying how to name a program, when none is given and PROGRAM is None."""
        path = default_program() if program is None else program
        exchange = Exchange(live=init_data.live_updates)
        return cls(Child(path, init_data.encode(), exchange), exchange)

    @property
    def pid(self) -> int | None:
        """The selector's process id while it has not been reaped."""
        return self._child.pid

    def outcome(self, timeout: float | None = None) -> Outcome:
        """Waits for what the user does: the selection as soon as its line has arrived (the
        selector then still runs, showing its spinner, until its panel closes), or the selector's
        end. It watches the process itself, not only its pipes, so a selector that has gone is
        noticed even when something it started still holds its output open. Later calls give the
        same outcome. Raises TimeoutError after `timeout` seconds; a later call goes on waiting."""
        deadline = _deadline(timeout)
        child = self._child
        exchange = self._exchange
        while exchange.outcome is None:
            ready = _poll([child.out, child.err, child.pidfd], deadline)
            self._read(ready)
            if exchange.flooded:
                self._await_exit(None)
            elif exchange.outcome is None and child.pidfd in ready:
                child.reap()
            elif exchange.outcome is None and _passed(deadline):
                raise TimeoutError("the selector has not answered yet")
        return exchange.outcome

    def next_outcome(self, timeout: float | None = None) -> Outcome:
        """Each of the user's selections in the order pressed, one a call, each as soon as its line
        has arrived; once every one is given, how the selector ended: SelectorClosed when it ended
        with status 0, whatever was chosen before, SelectorFailure otherwise (a line that is no
        selection among them). A panel that is not live writes one selection at most, a live one
        another after each failure reported. outcome() is the first of these. Raises TimeoutError
        after `timeout` seconds, having given nothing; a later call goes on waiting."""
        deadline = _deadline(timeout)
        waited = False
        while (outcome := self._exchange.next()) is None:
            if waited and _passed(deadline):
                raise TimeoutError("the selector has not answered yet")
            self._pump(deadline)
            waited = True
        return outcome

    def update_receivers(self, receivers: Sequence[Receiver], timeout: float | None = UPDATE_TIMEOUT) -> None:
        """A live panel lists these receivers from now on; the same id is the same receiver.

        Each of the three updates writes one line to the selector's standard input, waiting while
        its pipe is full and reading what the selector writes meanwhile. Raises OSError with
        errno.EBADF when the panel is not live (its standard input is /dev/null), and
        BrokenPipeError (errno.EPIPE) once the selector no longer reads: it has ended, or close()
        was called. Raises TimeoutError when the line is not out after `timeout` seconds (None
        waits for ever), as the selector takes nothing from its pipe (it is stopped, or wedged):
        nothing is lost, and what is left of the line goes out first, whole and in order, with the
        next update or close()."""
        self._send(receivers_update(receivers), timeout)

    def report_cast_failure(self, text: str, timeout: float | None = UPDATE_TIMEOUT) -> None:
        """The cast of the last selection did not start, for `text`'s reason in the user's
        language: the pressed row says so, and the user may choose again. Raises PermissionError
        (errno.EPERM) when no cast runs, since every selection that has arrived has had its
        failure reported (or none has arrived): the selector would refuse the line and end with
        status 1. Otherwise as update_receivers."""
        line = cast_failure(text)
        self._live()
        # Every line on its way is read first: the host can know only of selections read.
        self._child.drain()
        if not self._exchange.cast_runs:
            raise PermissionError(errno.EPERM, "no cast runs: no selection awaits its outcome")
        # Counted before it goes: the next selection may come while the line is being written.
        self._exchange.failures_reported += 1
        self._send(line, timeout)

    def close(self, timeout: float | None = UPDATE_TIMEOUT) -> None:
        """Closes a live panel; the selector then ends with status 0 (wait() to see it). Raises as
        update_receivers. After TimeoutError the selector's standard input stays open, the close
        line waiting in it: close() again to go on waiting, or terminate()."""
        self._live()
        if self._child.stdin is None:
            raise BrokenPipeError(errno.EPIPE, "the selector no longer reads its standard input")
        if not self._closing:
            self._unsent += CLOSE
            self._closing = True
        try:
            self._flush(timeout)
        except TimeoutError:
            # Closed now, a close line still waiting would leave the panel open: the selector takes
            # the end of its input as the host having stopped sending.
            raise
        except BaseException:
            self._child.close_stdin()
            raise
        self._child.close_stdin()

    def wait(self, timeout: float | None = None) -> SelectorExit:
        """Waits until the selector has ended (after a selection, when its panel closes) and
        reaps it. Raises TimeoutError after `timeout` seconds; the selector goes on running."""
        if not self._await_exit(_deadline(timeout)):
            raise TimeoutError("the selector is still running")
        return self._exit()

    def terminate(self, grace: float = TERMINATION_GRACE) -> SelectorExit:
        """Ends the selector now, as a host that no longer needs the panel does: SIGTERM, then
        SIGKILL if it has not ended within `grace` seconds; and reaps it."""
        if self._child.running:
            self._child.send(signal.SIGTERM)
            if not self._await_exit(_deadline(grace)):
                self._child.send(signal.SIGKILL)
                self._await_exit(None)
        return self._exit()

    def __enter__(self) -> SelectorProcess:
        return self

    def __exit__(
        self,
        kind: type[BaseException] | None,
        value: BaseException | None,
        traceback: TracebackType | None,
    ) -> None:
        self.terminate()

    def __del__(self) -> None:
        if self._child.running:
            warnings.warn(f"receiver-selector {self._child.pid} is still running", ResourceWarning, source=self)
            self.terminate()

    def _live(self) -> None:
        if not self._exchange.live:
            raise OSError(errno.EBADF, "the panel is not live: its standard input is /dev/null")

    def _send(self, line: bytes, timeout: float | None) -> None:
        self._live()
        if self._closing or self._child.stdin is None:
            raise BrokenPipeError(errno.EPIPE, "the selector no longer reads its standard input")
        self._unsent += line
        self._flush(timeout)

    def _flush(self, timeout: float | None) -> None:
        """Writes what is left to write, until it is out or `timeout` seconds have passed."""
        deadline = _deadline(timeout)
        child = self._child
        while self._unsent:
            try:
                written = child.write(self._unsent)
            except BrokenPipeError:
                self._unsent.clear()
                raise
            del self._unsent[:written]
            if not self._unsent:
                break
            if _passed(deadline):
                raise TimeoutError(errno.ETIMEDOUT, "the selector has taken nothing of its input meanwhile")
            # The pipe is full: the selector is busy, or writing to us. What it writes is read
            # meanwhile, so that neither waits on the other; its end ends the wait.
            ready = _poll([child.out, child.err, child.pidfd], deadline, writable=child.stdin)
            self._read(ready)
            if child.pidfd in ready:
                child.reap()

    def _pump(self, deadline: float | None) -> None:
        """One wait for the pipes or the process's end, and what it brought."""
        child = self._child
        ready = _poll([child.out, child.err, child.pidfd], deadline)
        self._read(ready)
        if self._exchange.flooded:
            self._await_exit(None)
        elif child.pidfd in ready:
            child.reap()

    def _await_exit(self, deadline: float | None) -> bool:
        child = self._child
        while child.running:
            # The pipes are still read, so that a selector writing to them cannot stall on a full one.
            ready = _poll([child.out, child.err, child.pidfd], deadline)
            self._read(ready)
            if child.pidfd in ready:
                child.reap()
            # A selector that keeps writing keeps poll from timing out: the deadline is looked at
            # whatever poll said.
            elif _passed(deadline):
                return False
        return True

    def _read(self, ready: set[int]) -> None:
        """Reads the pipes that are ready, decides on what has arrived, and kills a selector that
        has flooded them."""
        child = self._child
        for fd in (child.out, child.err):
            if fd is not None and fd in ready and child.read(fd) == 0:
                child.close_pipe(fd)
        self._exchange.decide()
        child.refuse_flood()

    def _exit(self) -> SelectorExit:
        return self._child.exit or SelectorExit()


def _deadline(timeout: float | None) -> float | None:
    return None if timeout is None else time.monotonic() + timeout


def _passed(deadline: float | None) -> bool:
    return deadline is not None and time.monotonic() >= deadline


def _poll(descriptors: list[int | None], deadline: float | None, writable: int | None = None) -> set[int]:
    poller = select.poll()
    for fd in descriptors:
        if fd is not None:
            poller.register(fd, select.POLLIN)
    if writable is not None:
        poller.register(writable, select.POLLOUT)
    timeout = None if deadline is None else max(0.0, deadline - time.monotonic()) * 1000
    return {fd for fd, _ in poller.poll(timeout)}
