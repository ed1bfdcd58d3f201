# SPDX-License-Identifier: MIT
"""The selector from a host that runs an asyncio event loop."""

from __future__ import annotations

import asyncio
import errno
import signal
import warnings
from collections.abc import Sequence
from types import TracebackType

from ._blocking import TERMINATION_GRACE
from ._outcome import Exchange, Outcome, SelectorExit
from ._program import default_program
from ._records import CLOSE, InitData, Receiver, cast_failure, receivers_update
from ._spawn import Child, ProgramPath


class AsyncSelectorProcess:
    """One run of the selector, made by start(), on the running event loop; as SelectorProcess in
    everything else. The loop watches the selector's pipes and the process itself (through a
    pidfd), so no child watcher is involved. Use it as an async context manager, or end it with
    wait() or terminate(). Every wait here may be cancelled (by asyncio.timeout, say) and begun
    again without losing anything the selector said."""

    def __init__(self, child: Child, exchange: Exchange, loop: asyncio.AbstractEventLoop) -> None:
        self._child = child
        self._exchange = exchange
        self._loop = loop
        self._outcome: asyncio.Future[Outcome] = loop.create_future()
        self._exited: asyncio.Future[SelectorExit] = loop.create_future()
        # Resolved, and made anew, each time the selector has said something.
        self._said: asyncio.Future[None] = loop.create_future()
        # The update lines not yet written, and the writes waiting for their line to be out: each
        # until the count of bytes written passes its mark.
        self._unwritten = bytearray()
        self._written = 0
        self._queued = 0
        self._sends: list[tuple[int, asyncio.Future[None]]] = []
        # Standard input is closed once what was written before close() is out.
        self._closing = False
        for fd in (child.out, child.err):
            if fd is not None:
                loop.add_reader(fd, self._on_pipe, fd)
        if child.pidfd is not None:
            loop.add_reader(child.pidfd, self._on_end)
        self._settle()

    @classmethod
    async def start(cls, init_data: InitData, program: ProgramPath | None = None) -> AsyncSelectorProcess:
        """Starts the selector on the document, as SelectorProcess.start."""
        path = default_program() if program is None else program
        exchange = Exchange(live=init_data.live_updates)
        return cls(Child(path, init_data.encode(), exchange), exchange, asyncio.get_running_loop())

    @property
    def pid(self) -> int | None:
        """The selector's process id while it has not been reaped."""
        return self._child.pid

    async def outcome(self) -> Outcome:
        """The selection as soon as its line has arrived, while the panel is still open, or the
        selector's end. Later calls give the same outcome."""
        return await asyncio.shield(self._outcome)

    async def next_outcome(self) -> Outcome:
        """Each selection in the order pressed, then how the selector ended, as
        SelectorProcess.next_outcome. A wait that is cancelled has given nothing."""
        while (outcome := self._exchange.next()) is None:
            await asyncio.shield(self._said)
        return outcome

    async def update_receivers(self, receivers: Sequence[Receiver]) -> None:
        """As SelectorProcess.update_receivers. The line goes out whole, in the order the updates
        were made, even when the wait for it is cancelled."""
        await self._send(receivers_update(receivers))

    async def report_cast_failure(self, text: str) -> None:
        """As SelectorProcess.report_cast_failure."""
        line = cast_failure(text)
        self._live()
        # Every line on its way is read first: the host can know only of selections read.
        self._child.drain()
        self._settle()
        if not self._exchange.cast_runs:
            raise PermissionError(errno.EPERM, "no cast runs: no selection awaits its outcome")
        self._exchange.failures_reported += 1
        await self._send(line)

    async def close(self) -> None:
        """As SelectorProcess.close."""
        self._closing = True
        await self._send(CLOSE)

    async def wait(self) -> SelectorExit:
        """Waits until the selector has ended (after a selection, when its panel closes)."""
        return await asyncio.shield(self._exited)

    async def terminate(self, grace: float = TERMINATION_GRACE) -> SelectorExit:
        """Ends the selector now: SIGTERM, then SIGKILL if it has not ended within `grace`
        seconds; and reaps it."""
        if self._child.running:
            self._child.send(signal.SIGTERM)
            try:
                await asyncio.wait_for(asyncio.shield(self._exited), grace)
            except TimeoutError:
                self._child.send(signal.SIGKILL)
        return await asyncio.shield(self._exited)

    async def __aenter__(self) -> AsyncSelectorProcess:
        return self

    async def __aexit__(
        self,
        kind: type[BaseException] | None,
        value: BaseException | None,
        traceback: TracebackType | None,
    ) -> None:
        await self.terminate()

    def __del__(self) -> None:
        if self._child.running:
            # Nothing can be awaited here: the selector is asked to go, and the loop's readers are
            # given up.
            warnings.warn(f"receiver-selector {self._child.pid} is still running", ResourceWarning, source=self)
            self._child.send(signal.SIGTERM)
            self._forget_readers()
            self._child.close()

    def _live(self) -> None:
        if not self._exchange.live:
            raise OSError(errno.EBADF, "the panel is not live: its standard input is /dev/null")

    async def _send(self, line: bytes) -> None:
        self._live()
        if self._child.stdin is None:
            raise BrokenPipeError(errno.EPIPE, "the selector no longer reads its standard input")
        self._unwritten += line
        self._queued += len(line)
        done: asyncio.Future[None] = self._loop.create_future()
        self._sends.append((self._queued, done))
        if len(self._unwritten) == len(line):
            self._loop.add_writer(self._child.stdin, self._on_writable)
        await asyncio.shield(done)

    def _on_writable(self) -> None:
        stdin = self._child.stdin
        try:
            written = self._child.write(self._unwritten)
        except BrokenPipeError as error:
            if stdin is not None:
                self._loop.remove_writer(stdin)
            self._unwritten.clear()
            self._fail_sends(error)
            return
        del self._unwritten[:written]
        self._written += written
        while self._sends and self._sends[0][0] <= self._written:
            _, done = self._sends.pop(0)
            if not done.done():
                done.set_result(None)
        if not self._unwritten and stdin is not None:
            self._loop.remove_writer(stdin)
            if self._closing:
                self._child.close_stdin()

    def _fail_sends(self, error: BaseException) -> None:
        for _, done in self._sends:
            if not done.done():
                done.set_exception(error)
        self._sends.clear()

    def _on_pipe(self, fd: int) -> None:
        if self._child.read(fd) == 0:
            self._loop.remove_reader(fd)
            self._child.close_pipe(fd)
        self._exchange.decide()
        self._child.refuse_flood()
        self._settle()

    def _on_end(self) -> None:
        self._forget_readers()
        self._child.reap()
        if self._sends:
            self._unwritten.clear()
            self._fail_sends(BrokenPipeError(errno.EPIPE, "the selector has ended"))
        self._settle()

    def _forget_readers(self) -> None:
        for fd in (self._child.out, self._child.err, self._child.pidfd):
            if fd is not None:
                self._loop.remove_reader(fd)
        if self._child.stdin is not None:
            self._loop.remove_writer(self._child.stdin)

    def _settle(self) -> None:
        if not self._said.done():
            self._said.set_result(None)
        self._said = self._loop.create_future()
        outcome = self._exchange.outcome
        if outcome is not None and not self._outcome.done():
            self._outcome.set_result(outcome)
        if not self._child.running and not self._exited.done():
            self._exited.set_result(self._child.exit or SelectorExit())
