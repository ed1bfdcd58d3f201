#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The Python module's process handling, blocking and asyncio alike, against a stand-in selector
that does what the real one does only on a desktop, or never: each ending, each kind of failure,
the bounds of what is held, how it is started and how it is ended."""

from __future__ import annotations

import asyncio
import dataclasses
import errno
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest
from collections.abc import Awaitable, Iterator
from contextlib import contextmanager
from typing import Any, TypeVar

from hostsupport import (
    IMPORT_PATH,
    INHERITANCE_REPORT,
    PATIENCE,
    STAND_IN,
    environment,
    init_data,
    is_alive,
    is_stopped,
    wait_until,
)
from receiver_selector import (
    ERROR_BOUND,
    LINE_BOUND,
    AsyncSelectorProcess,
    InitData,
    MediaType,
    Outcome,
    Receiver,
    ReceiverSelection,
    SelectorClosed,
    SelectorExit,
    SelectorFailure,
    SelectorProcess,
)
from receiver_selector._records import CLOSE, cast_failure, receivers_update

T = TypeVar("T")

LIVING_ROOM = ReceiverSelection(
    receiver=Receiver(friendly_name="Living room", host="192.168.1.20", id="living-room-1", port=7300),
    media_type=MediaType.TAB,
)
PARSE_FAILURE = "Error: Failed to parse input data\n"


class Driver:
    """Runs a selector through one of the module's two forms, with the same calls."""

    def start(self, init: InitData, program: str) -> Any:
        raise NotImplementedError

    def outcome(self, selector: Any, timeout: float | None = None) -> Outcome:
        raise NotImplementedError

    def wait(self, selector: Any) -> SelectorExit:
        raise NotImplementedError

    def terminate(self, selector: Any, grace: float | None = None) -> SelectorExit:
        raise NotImplementedError

    def next_outcome(self, selector: Any) -> Outcome:
        raise NotImplementedError

    def update_receivers(self, selector: Any, receivers: list[Receiver]) -> None:
        raise NotImplementedError

    def report_cast_failure(self, selector: Any, text: str) -> None:
        raise NotImplementedError

    def close_panel(self, selector: Any) -> None:
        raise NotImplementedError

    def close(self) -> None:
        pass


class Blocking(Driver):
    def start(self, init: InitData, program: str) -> SelectorProcess:
        return SelectorProcess.start(init, program)

    def outcome(self, selector: SelectorProcess, timeout: float | None = None) -> Outcome:
        return selector.outcome(timeout)

    def wait(self, selector: SelectorProcess) -> SelectorExit:
        return selector.wait(PATIENCE)

    def terminate(self, selector: SelectorProcess, grace: float | None = None) -> SelectorExit:
        return selector.terminate() if grace is None else selector.terminate(grace)

    def next_outcome(self, selector: SelectorProcess) -> Outcome:
        return selector.next_outcome(PATIENCE)

    def update_receivers(self, selector: SelectorProcess, receivers: list[Receiver]) -> None:
        selector.update_receivers(receivers)

    def report_cast_failure(self, selector: SelectorProcess, text: str) -> None:
        selector.report_cast_failure(text)

    def close_panel(self, selector: SelectorProcess) -> None:
        selector.close()


class Asynchronous(Driver):
    def __init__(self) -> None:
        self.loop = asyncio.new_event_loop()

    def run(self, awaitable: Awaitable[T]) -> T:
        async def within_patience() -> T:
            return await asyncio.wait_for(awaitable, PATIENCE)

        return self.loop.run_until_complete(within_patience())

    def start(self, init: InitData, program: str) -> AsyncSelectorProcess:
        return self.run(AsyncSelectorProcess.start(init, program))

    def outcome(self, selector: AsyncSelectorProcess, timeout: float | None = None) -> Outcome:
        if timeout is None:
            return self.run(selector.outcome())
        return self.run(asyncio.wait_for(selector.outcome(), timeout))

    def wait(self, selector: AsyncSelectorProcess) -> SelectorExit:
        return self.run(selector.wait())

    def terminate(self, selector: AsyncSelectorProcess, grace: float | None = None) -> SelectorExit:
        return self.run(selector.terminate() if grace is None else selector.terminate(grace))

    def next_outcome(self, selector: AsyncSelectorProcess) -> Outcome:
        return self.run(selector.next_outcome())

    def update_receivers(self, selector: AsyncSelectorProcess, receivers: list[Receiver]) -> None:
        self.run(selector.update_receivers(receivers))

    def report_cast_failure(self, selector: AsyncSelectorProcess, text: str) -> None:
        self.run(selector.report_cast_failure(text))

    def close_panel(self, selector: AsyncSelectorProcess) -> None:
        self.run(selector.close())

    def close(self) -> None:
        self.loop.close()


class ProcessCases:
    """The cases, for either form; a subclass names the driver."""

    driver: Driver

    def setUp(self) -> None:
        self.scratch = tempfile.mkdtemp()
        self.started: list[Any] = []

    def tearDown(self) -> None:
        for selector in self.started:
            if selector.pid is not None:
                self.driver.terminate(selector)
        self.driver.close()
        shutil.rmtree(self.scratch)

    def start(self, case: str, init: InitData | None = None, program: str = STAND_IN, **extra: str) -> Any:
        with environment(STAND_IN_CASE=case, **extra):
            selector = self.driver.start(init or init_data(), program)
        self.started.append(selector)
        return selector

    def line_file(self, line: bytes) -> str:
        path = os.path.join(self.scratch, "line")
        with open(path, "wb") as f:
            f.write(line)
        return path

    # The three endings.

    def test_a_selection_arrives_while_the_selector_runs_and_it_ends_when_told(self) -> None:
        selector = self.start("select")
        self.assertEqual(self.driver.outcome(selector), LIVING_ROOM)
        self.assertTrue(is_alive(selector.pid))
        self.assertEqual(self.driver.outcome(selector), LIVING_ROOM, "a later call gives the same")
        self.assertEqual(self.driver.terminate(selector), SelectorExit(signal=signal.SIGTERM))
        self.assertIsNone(selector.pid)
        self.assertEqual(self.driver.terminate(selector), SelectorExit(signal=signal.SIGTERM))

    def test_each_end_without_a_selection(self) -> None:
        cases = [
            ("closed with status 0", "closed", SelectorClosed(), SelectorExit(exit_status=0)),
            ("refused with status 1", "refuse", SelectorFailure(message=PARSE_FAILURE, exit_status=1),
             SelectorExit(exit_status=1)),
            ("killed", "killed", SelectorFailure(signal=signal.SIGKILL), SelectorExit(signal=signal.SIGKILL)),
            ("half a line, then status 0", "partial", SelectorFailure(exit_status=0, error=errno.EBADMSG),
             SelectorExit(exit_status=0)),
        ]
        for name, case, outcome, exit in cases:
            with self.subTest(name):
                selector = self.start(case)
                self.assertEqual(self.driver.outcome(selector), outcome)
                self.assertEqual(self.driver.wait(selector), exit)
                self.assertIsNone(selector.pid)

    def test_a_line_that_is_not_a_selection_is_a_bad_message_at_once(self) -> None:
        cases = [
            ("not JSON", b"casting\n"),
            ("a port with a fraction",
             b'{"receiver":{"friendlyName":"a","host":"b","id":"c","port":7300.0},"mediaType":1}\n'),
            ("a port past 64 bits",
             b'{"receiver":{"friendlyName":"a","host":"b","id":"c","port":9223372036854775808},"mediaType":1}\n'),
            ("media type 3", b'{"receiver":{"friendlyName":"a","host":"b","id":"c","port":1},"mediaType":3}\n'),
            ("ill-formed UTF-8", b'{"receiver":{"friendlyName":"\xff","host":"b","id":"c","port":1},"mediaType":1}\n'),
        ]
        for name, line in cases:
            with self.subTest(name):
                selector = self.start("select", STAND_IN_LINE=self.line_file(line))
                self.assertEqual(self.driver.outcome(selector), SelectorFailure(error=errno.EBADMSG))
                self.assertTrue(is_alive(selector.pid), "the selector is the host's to end")

    # What is held of the selector's output.

    def test_the_longest_selection_is_read_whole(self) -> None:
        # As long as it can be: every byte of a document as long as an argument may be an
        # undecodable one, which comes back as U+FFFD.
        head = b'{"receiver":{"friendlyName":"'
        tail = b'","host":"h","id":"i","port":1},"mediaType":2}\n'
        room = LINE_BOUND - len(head) - len(tail)
        name = "\ufffd" * (room // 3) + "x" * (room % 3)
        line = head + name.encode() + tail
        self.assertEqual(len(line), LINE_BOUND)
        selector = self.start("select", STAND_IN_LINE=self.line_file(line))
        self.assertEqual(
            self.driver.outcome(selector),
            ReceiverSelection(receiver=Receiver(friendly_name=name, host="h", id="i", port=1),
                              media_type=MediaType.SCREEN),
        )

    def test_output_past_the_bounds_is_a_bad_message_and_the_selector_is_killed(self) -> None:
        cases = [
            ("standard output without a line feed", "flood-out", {}, ""),
            ("as long as the longest line, but no line feed", "select",
             {"STAND_IN_LINE": self.line_file(b"x" * LINE_BOUND)}, ""),
            ("standard error", "flood-err", {}, "x" * ERROR_BOUND),
        ]
        for name, case, extra, message in cases:
            with self.subTest(name):
                selector = self.start(case, **extra)
                self.assertEqual(self.driver.outcome(selector),
                                 SelectorFailure(message=message, signal=signal.SIGKILL, error=errno.EBADMSG))
                self.assertEqual(self.driver.wait(selector), SelectorExit(signal=signal.SIGKILL))

    # Starting.

    def test_what_cannot_be_started_is_a_failure_with_its_error(self) -> None:
        not_executable = os.path.join(self.scratch, "not-executable")
        with open(not_executable, "w") as f:
            f.write("#!/bin/sh\n")
        no_program = os.path.join(self.scratch, "no-program")
        with open(no_program, "w") as f:
            f.write("echo run by a shell >&2\n")
        os.chmod(no_program, 0o755)
        text_not_executable = os.path.join(self.scratch, "text-not-executable")
        with open(text_not_executable, "w") as f:
            f.write("echo run by a shell >&2\n")
        fifo = os.path.join(self.scratch, "fifo")
        os.mkfifo(fifo)
        too_long = init_data([Receiver(friendly_name="x" * 200_000, host="h", id="i", port=1)])
        cases = [
            ("no such file", None, os.path.join(self.scratch, "missing"), errno.ENOENT),
            ("not executable", None, not_executable, errno.EACCES),
            ("a folder", None, self.scratch, errno.EACCES),
            ("no program, and no interpreter named", None, no_program, errno.ENOEXEC),
            ("a text file, not executable", None, text_not_executable, errno.EACCES),
            ("a FIFO", None, fifo, errno.EACCES),
            ("a document longer than one argument may be", too_long, STAND_IN, errno.E2BIG),
        ]
        for name, init, program, error in cases:
            with self.subTest(name):
                selector = self.start("closed", init, program)
                self.assertEqual(self.driver.outcome(selector), SelectorFailure(error=error))
                self.assertIsNone(selector.pid)
                self.assertEqual(self.driver.wait(selector), SelectorExit())
                self.assertEqual(self.driver.terminate(selector), SelectorExit())

    def test_out_of_descriptors_a_selector_live_or_not_fails_to_start_with_emfile(self) -> None:
        limits = resource.getrlimit(resource.RLIMIT_NOFILE)
        lowest_free = os.open("/dev/null", os.O_RDONLY)
        os.close(lowest_free)
        resource.setrlimit(resource.RLIMIT_NOFILE, (lowest_free, limits[1]))
        try:
            started = [self.start("closed", init) for init in (init_data(), self.live())]
        finally:
            resource.setrlimit(resource.RLIMIT_NOFILE, limits)
        for selector in started:
            self.assertEqual(self.driver.outcome(selector), SelectorFailure(error=errno.EMFILE))

    def test_the_path_is_taken_as_it_is_without_searching_path(self) -> None:
        directory, name = os.path.split(STAND_IN)
        with environment(PATH=directory + os.pathsep + os.environ["PATH"]):
            elsewhere = os.getcwd()
            try:
                os.chdir(self.scratch)
                self.assertEqual(self.driver.outcome(self.start("closed", program=name)),
                                 SelectorFailure(error=errno.ENOENT))
                os.chdir(directory)
                self.assertEqual(self.driver.outcome(self.start("closed", program=name)), SelectorClosed())
            finally:
                os.chdir(elsewhere)

    def test_the_document_is_the_only_argument_byte_for_byte(self) -> None:
        init = init_data([Receiver(friendly_name="📺 TV".encode()[:2].decode("utf-8", "surrogateescape") + "\ud83d",
                                   host="ü", id="", port=-1)])
        selector = self.start("echo", init)
        self.assertEqual(self.driver.outcome(selector),
                         SelectorFailure(message="2:" + init.encode().hex(), exit_status=3))

    def test_standard_input_is_dev_null(self) -> None:
        self.assertEqual(self.driver.outcome(self.start("stdin")),
                         SelectorFailure(message="/dev/null", exit_status=3))

    @unittest.skipIf(INHERITANCE_REPORT is None, "no inheritance report: ctest builds it")
    def test_nothing_of_the_hosts_signals_or_descriptors_is_inherited(self) -> None:
        inheritable_read, inheritable_write = os.pipe()
        os.set_inheritable(inheritable_read, True)
        hangup = signal.signal(signal.SIGHUP, signal.SIG_IGN)
        blocked = signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGUSR1})
        try:
            assert INHERITANCE_REPORT is not None
            selector = self.start("report", program=INHERITANCE_REPORT)
            self.assertEqual(self.driver.outcome(selector),
                             SelectorFailure(message="blocked:\nignored:\ndescriptors:\n", exit_status=3))
        finally:
            signal.pthread_sigmask(signal.SIG_SETMASK, blocked)
            signal.signal(signal.SIGHUP, hangup)
            os.close(inheritable_read)
            os.close(inheritable_write)

    def test_a_host_that_ignores_sigchld_learns_the_status_was_lost(self) -> None:
        previous = signal.signal(signal.SIGCHLD, signal.SIG_IGN)
        try:
            selector = self.start("closed")
            self.assertEqual(self.driver.outcome(selector), SelectorFailure(error=errno.ECHILD))
            self.assertEqual(self.driver.wait(selector), SelectorExit())
            # A line that came before the end still counts.
            self.assertEqual(self.driver.outcome(self.start("select")), LIVING_ROOM)
        finally:
            signal.signal(signal.SIGCHLD, previous)

    # Waiting and ending.

    def test_a_wait_that_times_out_loses_nothing(self) -> None:
        go = os.path.join(self.scratch, "go")
        selector = self.start("select-later", STAND_IN_GO=go)
        with self.assertRaises(TimeoutError):
            self.driver.outcome(selector, timeout=0.05)
        open(go, "w").close()
        self.assertEqual(self.driver.outcome(selector), LIVING_ROOM)

    def test_a_selector_that_ignores_sigterm_is_killed_after_the_grace(self) -> None:
        selector = self.start("deaf")
        self.assertEqual(self.driver.outcome(selector), LIVING_ROOM)
        self.assertEqual(self.driver.terminate(selector, grace=0.2), SelectorExit(signal=signal.SIGKILL))

    # A live panel.

    def live(self, receivers: list[Receiver] | None = None) -> InitData:
        return dataclasses.replace(init_data(receivers), live_updates=True)

    def test_standard_input_is_a_pipe_only_for_a_live_panel(self) -> None:
        outcome = self.driver.outcome(self.start("stdin", self.live()))
        self.assertIsInstance(outcome, SelectorFailure)
        self.assertTrue(outcome.message.startswith("pipe:["), outcome.message)

    def test_a_live_panel_gets_its_updates_as_lines_and_selections_in_the_order_pressed(self) -> None:
        kept = os.path.join(self.scratch, "input")
        kitchen = Receiver(friendly_name="Kitchen", host="192.168.1.31", id="kitchen-1", port=2**63 - 1)
        selector = self.start("live", self.live(), STAND_IN_INPUT=kept)
        self.assertEqual(self.driver.next_outcome(selector), LIVING_ROOM)
        self.driver.update_receivers(selector, [kitchen])
        self.driver.report_cast_failure(selector, 'Busy "living" room \ud83d')
        self.assertEqual(self.driver.next_outcome(selector), LIVING_ROOM)
        self.assertEqual(self.driver.outcome(selector), LIVING_ROOM, "the first outcome is the first selection")
        self.driver.close_panel(selector)
        self.assertEqual(self.driver.next_outcome(selector), SelectorClosed())
        self.assertEqual(self.driver.next_outcome(selector), SelectorClosed())
        self.assertEqual(self.driver.wait(selector), SelectorExit(exit_status=0))
        with open(kept, "rb") as f:
            self.assertEqual(f.read(), b'{"receivers":[{"friendlyName":"Kitchen","host":"192.168.1.31",'
                                       b'"id":"kitchen-1","port":9223372036854775807}]}\n'
                                       b'{"castFailed":"Busy \\"living\\" room \\ud83d"}\n'
                                       b'{"close":true}\n')
        with self.assertRaises(BrokenPipeError):
            self.driver.update_receivers(selector, [])

    def test_an_update_with_a_wrong_value_is_refused_before_anything_is_written(self) -> None:
        kept = os.path.join(self.scratch, "input")
        selector = self.start("live", self.live(), STAND_IN_INPUT=kept)
        self.assertEqual(self.driver.next_outcome(selector), LIVING_ROOM)
        with self.assertRaises(TypeError):
            self.driver.update_receivers(selector, [{"id": "den"}])  # type: ignore[list-item]
        with self.assertRaises(TypeError):
            self.driver.report_cast_failure(selector, 404)  # type: ignore[arg-type]
        # The failure that was not written is not counted: a cast still runs.
        self.driver.report_cast_failure(selector, "Busy")
        self.driver.close_panel(selector)
        self.assertEqual(self.driver.wait(selector), SelectorExit(exit_status=0))
        with open(kept, "rb") as f:
            self.assertEqual(f.read(), b'{"castFailed":"Busy"}\n{"close":true}\n')

    def test_what_a_live_panel_is_not_told_is_refused_on_the_hosts_side(self) -> None:
        # It writes one selection and never another.
        selector = self.start("select", self.live())
        self.assertEqual(self.driver.next_outcome(selector), LIVING_ROOM)
        self.driver.report_cast_failure(selector, "Busy")
        # Its failure is reported, and no other selection has come: no cast runs.
        with self.assertRaises(PermissionError) as raised:
            self.driver.report_cast_failure(selector, "no cast")
        self.assertEqual(raised.exception.errno, errno.EPERM)
        not_live = self.start("select")
        for update in (lambda: self.driver.update_receivers(not_live, []),
                       lambda: self.driver.report_cast_failure(not_live, "x"),
                       lambda: self.driver.close_panel(not_live)):
            with self.assertRaises(OSError) as raised:
                update()
            self.assertEqual(raised.exception.errno, errno.EBADF)

    def test_no_cast_runs_before_the_first_selection(self) -> None:
        go = os.path.join(self.scratch, "go")
        selector = self.start("select-later", self.live(), STAND_IN_GO=go)
        with self.assertRaises(PermissionError):
            self.driver.report_cast_failure(selector, "too early")

    def test_a_live_panel_that_no_longer_reads_gives_a_broken_pipe_and_no_sigpipe_ends_the_host(self) -> None:
        previous = signal.signal(signal.SIGPIPE, signal.SIG_DFL)
        try:
            # It closes its standard input, and says so with a selection.
            deaf = self.start("live-deaf", self.live())
            self.assertEqual(self.driver.next_outcome(deaf), LIVING_ROOM)
            with self.assertRaises(BrokenPipeError):
                self.driver.update_receivers(deaf, [])
            ended = self.start("closed", self.live())
            self.assertEqual(self.driver.next_outcome(ended), SelectorClosed())
            with self.assertRaises(BrokenPipeError):
                self.driver.update_receivers(ended, [])
            self.assertNotIn(signal.SIGPIPE, signal.sigpending())
        finally:
            signal.signal(signal.SIGPIPE, previous)

    def test_an_update_longer_than_the_pipe_goes_out_while_the_selector_writes_a_long_line(self) -> None:
        # The stand-in writes a selection longer than its pipe holds before it reads: the host,
        # writing more than its own pipe holds, must read meanwhile.
        long_name = Receiver(friendly_name="n" * 100_000, host="h", id="long", port=1)
        line = (b'{"receiver":{"friendlyName":"' + b"n" * 100_000 + b'","host":"h","id":"long","port":1},'
                b'"mediaType":1}\n')
        many = [Receiver(friendly_name=f"Receiver {i}", host="10.0.0.1", id=str(i), port=7300) for i in range(3000)]
        kept = os.path.join(self.scratch, "input")
        selector = self.start("live", self.live(), STAND_IN_LINE=self.line_file(line), STAND_IN_INPUT=kept)
        self.driver.update_receivers(selector, many)
        self.driver.close_panel(selector)
        self.assertEqual(self.driver.next_outcome(selector), ReceiverSelection(receiver=long_name,
                                                                               media_type=MediaType.TAB))
        self.assertEqual(self.driver.next_outcome(selector), SelectorClosed())
        with open(kept, "rb") as f:
            self.assertEqual(len(f.read().splitlines()), 2)

    def test_a_second_selection_while_a_cast_runs_is_a_bad_message(self) -> None:
        selector = self.start("live-twice", self.live())
        self.assertEqual(self.driver.next_outcome(selector), LIVING_ROOM)
        self.assertEqual(self.driver.next_outcome(selector), SelectorFailure(error=errno.EBADMSG))
        self.assertTrue(is_alive(selector.pid), "the selector is the host's to end")

    def test_next_outcome_gives_a_panel_that_is_not_live_its_selection_then_its_end(self) -> None:
        selector = self.start("select")
        self.assertEqual(self.driver.next_outcome(selector), LIVING_ROOM)
        self.driver.terminate(selector)
        self.assertEqual(self.driver.next_outcome(selector), SelectorFailure(signal=signal.SIGTERM))
        self.assertEqual(self.driver.outcome(selector), LIVING_ROOM)

    def test_its_end_is_noticed_while_something_it_started_holds_its_output(self) -> None:
        pidfile = os.path.join(self.scratch, "holder")
        selector = self.start("leave-behind", STAND_IN_PIDFILE=pidfile)
        try:
            self.assertEqual(self.driver.outcome(selector), SelectorClosed())
            self.assertEqual(self.driver.wait(selector), SelectorExit(exit_status=0))
        finally:
            with open(pidfile) as f:
                os.kill(int(f.read()), signal.SIGKILL)


class BlockingTest(ProcessCases, unittest.TestCase):
    def setUp(self) -> None:
        self.driver = Blocking()
        super().setUp()

    def test_wait_gives_up_after_its_timeout(self) -> None:
        selector = self.start("select")
        with self.assertRaises(TimeoutError):
            selector.wait(0.05)
        self.assertTrue(is_alive(selector.pid))

    def test_an_update_to_a_selector_that_takes_no_input_gives_up_and_loses_nothing(self) -> None:
        kept = os.path.join(self.scratch, "input")
        selector = self.start("live", self.live(), STAND_IN_INPUT=kept)
        self.assertEqual(selector.next_outcome(PATIENCE), LIVING_ROOM)
        # Stopped, it reads nothing: the pipe fills with the first update, longer than the pipe holds.
        assert selector.pid is not None
        os.kill(selector.pid, signal.SIGSTOP)
        wait_until(lambda: is_stopped(selector.pid), "the selector is stopped")
        many = [Receiver(friendly_name=f"Receiver {i}", host="10.0.0.1", id=str(i), port=4711) for i in range(3000)]
        with self.assertRaises(TimeoutError):
            selector.update_receivers(many, timeout=0.1)
        with self.assertRaises(TimeoutError):
            selector.report_cast_failure("Busy", timeout=0.1)
        # By default too, a close gives up, and the selector's standard input stays open.
        with self.assertRaises(TimeoutError):
            selector.close()
        with self.assertRaises(BrokenPipeError, msg="nothing goes after a close"):
            selector.update_receivers([])

        os.kill(selector.pid, signal.SIGCONT)
        selector.close()
        self.assertEqual(selector.wait(PATIENCE), SelectorExit(exit_status=0))
        # Each line whole, in the order they were made, and the close line once.
        with open(kept, "rb") as f:
            self.assertEqual(f.read(), receivers_update(many) + cast_failure("Busy") + CLOSE)

    def test_leaving_the_context_ends_the_selector(self) -> None:
        with environment(STAND_IN_CASE="select"):
            with SelectorProcess.start(init_data(), STAND_IN) as selector:
                self.assertEqual(selector.outcome(), LIVING_ROOM)
                pid = selector.pid
        self.assertIsNone(selector.pid)
        self.assertFalse(is_alive(pid))

    def test_a_host_started_with_its_standard_streams_closed(self) -> None:
        # The pipes' ends then come out as 0 and 1, and must not be taken for the selector's own.
        host = (
            "import sys\n"
            "from receiver_selector import SelectorProcess\n"
            "from hostsupport import init_data\n"
            f"selector = SelectorProcess.start(init_data(), {STAND_IN!r})\n"
            "sys.stderr.write(repr(selector.outcome()))\n"
            "selector.terminate()\n"
        )
        ran = subprocess.run(["/bin/sh", "-c", 'exec "$0" -c "$1" <&- >&-', sys.executable, host],
                             env={**os.environ, "STAND_IN_CASE": "select", "PYTHONPATH": IMPORT_PATH},
                             capture_output=True, text=True,
                             timeout=PATIENCE)
        self.assertEqual(ran.stderr, repr(LIVING_ROOM))


class AsyncioTest(ProcessCases, unittest.TestCase):
    def setUp(self) -> None:
        self.driver = Asynchronous()
        super().setUp()

    def test_leaving_the_context_ends_the_selector(self) -> None:
        async def host() -> tuple[AsyncSelectorProcess, int | None]:
            async with await AsyncSelectorProcess.start(init_data(), STAND_IN) as selector:
                self.assertEqual(await selector.outcome(), LIVING_ROOM)
                return selector, selector.pid

        with environment(STAND_IN_CASE="select"):
            selector, pid = asyncio.run(host())
        self.assertIsNone(selector.pid)
        self.assertFalse(is_alive(pid))

    def test_several_selectors_at_once_on_one_loop(self) -> None:
        async def host() -> list[Outcome]:
            with environment(STAND_IN_CASE="select"):
                first = await AsyncSelectorProcess.start(init_data(), STAND_IN)
            with environment(STAND_IN_CASE="refuse"):
                second = await AsyncSelectorProcess.start(init_data(), STAND_IN)
            outcomes = await asyncio.gather(first.outcome(), second.outcome())
            await first.terminate()
            return list(outcomes)

        self.assertEqual(asyncio.run(host()), [LIVING_ROOM, SelectorFailure(message=PARSE_FAILURE, exit_status=1)])



if __name__ == "__main__":
    unittest.main()
