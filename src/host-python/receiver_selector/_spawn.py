# SPDX-License-Identifier: MIT
"""Starting the selector as a host should, reading its pipes and learning how it ended.

The selector is started with posix_spawn from the C library, through ctypes, rather than with
subprocess or os.posix_spawn: it must start as if from a fresh shell, with no signal blocked and
none ignored, and holding none of the host's descriptors but its three standard streams.
subprocess hands on every signal the host ignores; os.posix_spawn cannot reset the two signals
glibc keeps for itself (its posix_spawn leaves them ignored in the child unless told otherwise),
and cannot close the host's inheritable descriptors without a race.
"""

from __future__ import annotations

import ctypes
import errno
import fcntl
import os
import signal
from collections.abc import Mapping
from typing import Union

from ._outcome import Exchange, SelectorExit, exit_from_status

_libc = ctypes.CDLL(None, use_errno=True)
# The C library's own types are opaque; these sizes hold them on every Linux ABI.
_SPAWN_ATTRIBUTES_SIZE = 1024
_FILE_ACTIONS_SIZE = 1024
_SIGNAL_SET_SIZE = 128
_POSIX_SPAWN_SETSIGDEF = 0x04
_POSIX_SPAWN_SETSIGMASK = 0x08
_READ_SIZE = 65536

ProgramPath = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]


def _checked(result: int) -> None:
    if result != 0:
        raise OSError(result, os.strerror(result))


def _away_from_standard_streams(fd: int) -> int:
    # A pipe end that the host received as 0, 1 or 2 (because it runs with one of them closed)
    # would be overwritten by the child's own standard streams before it is copied there.
    if fd > 2:
        return fd
    moved = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 3)
    os.close(fd)
    return moved


def _pipe() -> tuple[int, int]:
    read_end, write_end = os.pipe()
    return _away_from_standard_streams(read_end), _away_from_standard_streams(write_end)


def _spawn(program: bytes, argument: bytes, environment: Mapping[bytes, bytes], stdin: int | None, out: int,
           err: int) -> int:
    actions = ctypes.create_string_buffer(_FILE_ACTIONS_SIZE)
    attributes = ctypes.create_string_buffer(_SPAWN_ATTRIBUTES_SIZE)
    _checked(_libc.posix_spawn_file_actions_init(actions))
    _checked(_libc.posix_spawnattr_init(attributes))
    try:
        # Standard input is a pipe only for a live panel, which reads its updates there.
        if stdin is None:
            _checked(_libc.posix_spawn_file_actions_addopen(actions, 0, b"/dev/null", os.O_RDONLY, 0))
        else:
            _checked(_libc.posix_spawn_file_actions_adddup2(actions, stdin, 0))
        _checked(_libc.posix_spawn_file_actions_adddup2(actions, out, 1))
        _checked(_libc.posix_spawn_file_actions_adddup2(actions, err, 2))
        _checked(_libc.posix_spawn_file_actions_addclosefrom_np(actions, 3))

        none = ctypes.create_string_buffer(_SIGNAL_SET_SIZE)
        # Every signal the kernel numbers, set bit by bit: sigaddset leaves out glibc's own two.
        every = ctypes.create_string_buffer(b"\xff" * _SIGNAL_SET_SIZE, _SIGNAL_SET_SIZE)
        _libc.sigdelset(every, signal.SIGKILL)
        _libc.sigdelset(every, signal.SIGSTOP)
        _checked(_libc.posix_spawnattr_setsigmask(attributes, none))
        _checked(_libc.posix_spawnattr_setsigdefault(attributes, every))
        _checked(_libc.posix_spawnattr_setflags(attributes, ctypes.c_short(_POSIX_SPAWN_SETSIGDEF | _POSIX_SPAWN_SETSIGMASK)))

        argv = (ctypes.c_char_p * 3)(program, argument, None)
        pairs = [key + b"=" + value for key, value in environment.items()]
        envp = (ctypes.c_char_p * (len(pairs) + 1))(*pairs, None)
        pid = ctypes.c_int(-1)
        # glibc reports the failure of exec itself here too: ENOENT, EACCES, E2BIG.
        _checked(_libc.posix_spawn(ctypes.byref(pid), program, actions, attributes, argv, envp))
        return pid.value
    finally:
        _libc.posix_spawn_file_actions_destroy(actions)
        _libc.posix_spawnattr_destroy(attributes)


def _reap(pid: int) -> SelectorExit | None:
    """Waits for the ended child; None when its status is lost (the host ignores SIGCHLD)."""
    try:
        _, status = os.waitpid(pid, 0)
    except ChildProcessError:
        return None
    return exit_from_status(status)


class Child:
    """One selector process: its pid while it is not reaped, a pidfd that tells its end apart from
    its pipes' end (something it started may hold those open), the reading ends of its standard
    output and error, and for a live panel the writing end of its standard input. Everything here
    returns at once; the drivers do the waiting."""

    def __init__(self, program: ProgramPath, document: bytes, exchange: Exchange) -> None:
        self.exchange = exchange
        self.pid: int | None = None
        self.pidfd: int | None = None
        self.out: int | None = None
        self.err: int | None = None
        self.stdin: int | None = None
        self.exit: SelectorExit | None = None
        self._refused = False

        out_write = err_write = in_read = -1
        try:
            self.out, out_write = _pipe()
            self.err, err_write = _pipe()
            if exchange.live:
                in_read, self.stdin = _pipe()
            self.pid = _spawn(os.fsencode(program), document, os.environb, in_read if exchange.live else None,
                              out_write, err_write)
        except OSError as error:
            self.exchange.failed_to_start(error.errno)
            self.close()
            return
        finally:
            for fd in (out_write, err_write, in_read):
                if fd >= 0:
                    os.close(fd)
        os.set_blocking(self.out, False)
        os.set_blocking(self.err, False)
        if self.stdin is not None:
            # Our own end: a full pipe makes a write come back, and the driver waits, reading
            # what the selector writes meanwhile.
            os.set_blocking(self.stdin, False)
        try:
            self.pidfd = os.pidfd_open(self.pid)
        except OSError as error:
            if error.errno == errno.ESRCH:
                # A child that has ended stays a zombie until it is waited for, unless the host
                # ignores SIGCHLD: then the kernel has reaped it already, and its number may name
                # another process by now, which must not be signalled. What it wrote is in the pipes.
                self.reap()
                return
            # Without a handle on the process its end could not be told apart from its pipes' end.
            os.kill(self.pid, signal.SIGKILL)
            _reap(self.pid)
            self.pid = None
            self.exchange.failed_to_start(error.errno)
            self.close()

    @property
    def running(self) -> bool:
        return self.pid is not None

    def read(self, fd: int) -> int:
        """Reads once from the pipe `fd` (standard output or error), as much as a buffer holds.
        Gives how much it read: 0 at the pipe's end (close_pipe is then up to the caller), -1 when
        it holds nothing now."""
        try:
            data = os.read(fd, _READ_SIZE)
        except BlockingIOError:
            return -1
        if fd == self.out:
            self.exchange.add_output(data)
        else:
            self.exchange.add_error(data)
        return len(data)

    def close_pipe(self, fd: int) -> None:
        os.close(fd)
        if fd == self.out:
            self.out = None
        else:
            self.err = None

    def drain(self) -> None:
        """Reads what the pipes hold now, until they are empty or the outcome is known (a live
        panel's until they are empty: each of its selections counts)."""
        exchange = self.exchange
        # A live panel's lines count until its end is known, and no further than its bounds.
        while exchange.outcome is None or (exchange.live and exchange.ending is None and not exchange.flooded):
            progressed = False
            for fd in (self.out, self.err):
                if fd is None:
                    continue
                got = self.read(fd)
                if got == 0:
                    self.close_pipe(fd)
                progressed = progressed or got > 0
            if not progressed:
                return
            self.exchange.decide()

    def write(self, data: bytes | bytearray | memoryview) -> int:
        """Writes what a live panel's standard input takes now of `data`; gives how much (0 when
        its pipe is full). Raises BrokenPipeError once the selector no longer reads it, and never
        lets SIGPIPE end the host, whatever the host does with that signal."""
        if self.stdin is None:
            raise BrokenPipeError(errno.EPIPE, "the selector no longer reads its standard input")
        blocked = signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGPIPE})
        pending = signal.SIGPIPE in signal.sigpending()
        try:
            return os.write(self.stdin, data)
        except BlockingIOError:
            return 0
        except BrokenPipeError:
            self.close_stdin()
            # Raised by this write alone, the signal is taken back before it is unblocked.
            if not pending:
                signal.sigtimedwait({signal.SIGPIPE}, 0)
            raise
        finally:
            signal.pthread_sigmask(signal.SIG_SETMASK, blocked)

    def close_stdin(self) -> None:
        if self.stdin is not None:
            os.close(self.stdin)
            self.stdin = None

    def reap(self) -> None:
        """The process has ended: takes its status, then decides on everything it wrote before."""
        assert self.pid is not None
        self.exit = _reap(self.pid)
        self.pid = None
        self._close_pidfd()
        self.close_stdin()
        self.drain()
        self.exchange.ended(self.exit)
        self.close()

    def refuse_flood(self) -> None:
        """Kills a selector that has written past a bound: it has broken the contract, and
        whatever it would write next means nothing. No grace period keeps the host waiting; its
        end gives the outcome."""
        if self.exchange.flooded and not self._refused:
            self._refused = True
            self.send(signal.SIGKILL)

    def send(self, number: int) -> None:
        if self.pidfd is not None:
            signal.pidfd_send_signal(self.pidfd, number)

    def close(self) -> None:
        self._close_pidfd()
        self.close_stdin()
        for fd in (self.out, self.err):
            if fd is not None:
                self.close_pipe(fd)

    def _close_pidfd(self) -> None:
        if self.pidfd is not None:
            os.close(self.pidfd)
            self.pidfd = None
