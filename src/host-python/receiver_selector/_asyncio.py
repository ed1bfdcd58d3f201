# SPDX-License-Identifier: MIT
"""The selector from a host that runs an asyncio event loop."""

from __future__ import annotations

import asyncio
import signal
import warnings
from types import TracebackType

from ._blocking import TERMINATION_GRACE
from ._installation import PROGRAM
from ._outcome import Exchange, Outcome, SelectorExit
from ._records import InitData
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
        for fd in (child.out, child.err):
            if fd is not None:
                loop.add_reader(fd, self._on_pipe, fd)
        if child.pidfd is not None:
            loop.add_reader(child.pidfd, self._on_end)
        self._settle()

    @classmethod
    async def start(cls, init_data: InitData, program: ProgramPath = PROGRAM) -> AsyncSelectorProcess:
        """Starts the selector (by default the installed one) on the document. A selector that
        cannot be started gives its failure as the outcome; this raises nothing of its own."""
        exchange = Exchange()
        return cls(Child(program, init_data.encode(), exchange), exchange, asyncio.get_running_loop())

    @property
    def pid(self) -> int | None:
        """The selector's process id while it has not been reaped."""
        return self._child.pid

    async def outcome(self) -> Outcome:
        """The selection as soon as its line has arrived, while the panel is still open, or the
        selector's end. Later calls give the same outcome."""
        return await asyncio.shield(self._outcome)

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
        self._settle()

    def _forget_readers(self) -> None:
        for fd in (self._child.out, self._child.err, self._child.pidfd):
            if fd is not None:
                self._loop.remove_reader(fd)

    def _settle(self) -> None:
        outcome = self._exchange.outcome
        if outcome is not None and not self._outcome.done():
            self._outcome.set_result(outcome)
        if not self._child.running and not self._exited.done():
            self._exited.set_result(self._child.exit or SelectorExit())
