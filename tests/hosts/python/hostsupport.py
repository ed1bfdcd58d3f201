# SPDX-License-Identifier: MIT
"""What the Python host module's tests share: documents, the programs under test, and a private X
server on which a person's key presses reach the real panel."""

from __future__ import annotations

import os
import subprocess
import sys
import time
from collections.abc import Callable, Iterator
from contextlib import contextmanager

# ctest names what the tests run: the module as the build tree lays it out beside the program (on
# PYTHONPATH), the stand-in selector and the inheritance report. Run by `python3 -m unittest`, they
# run the installed module, or else the checkout's own, and the checkout's stand-in; the C++
# inheritance report then is not there, nor, unless RECEIVER_SELECTOR_PROGRAM names it, the program.
HERE = os.path.dirname(os.path.abspath(__file__))
BY_CTEST = "STAND_IN_SELECTOR" in os.environ
SOURCE_DIR = os.environ.get("SOURCE_DIR", os.path.dirname(os.path.dirname(os.path.dirname(HERE))))
STAND_IN = os.environ.get("STAND_IN_SELECTOR", os.path.join(HERE, "..", "stand-in-selector"))
INHERITANCE_REPORT = os.environ.get("INHERITANCE_REPORT")
# What the Python tests give node's require() for the Node.js module, whose documents they compare.
NODE_MODULE = "receiver-selector" if BY_CTEST else os.path.join(SOURCE_DIR, "src", "host-node")
if not BY_CTEST:
    try:
        import receiver_selector  # noqa: F401
    except ModuleNotFoundError:
        sys.path.insert(0, os.path.join(SOURCE_DIR, "src", "host-python"))

import receiver_selector  # noqa: E402
from receiver_selector import InitData, MediaType, Receiver  # noqa: E402

# Where a Python host these tests start finds the module and this one.
IMPORT_PATH = os.pathsep.join([os.path.dirname(os.path.dirname(receiver_selector.__file__)), HERE])
# Generous: the sanitizer build on a loaded machine starts slowly. No timing is asserted.
PATIENCE = 60.0


def init_data(receivers: list[Receiver] | None = None) -> InitData:
    return InitData(
        receivers=receivers
        if receivers is not None
        else [Receiver(friendly_name="Living room", host="192.168.1.20", id="living-room-1", port=7300)],
        default_media_type=MediaType.TAB,
        i18n_extension_name="Beam Lantern",
        i18n_cast_button_title="Cast",
        i18n_media_type_app="App",
        i18n_media_type_tab="Tab",
        i18n_media_type_screen="Screen",
        i18n_media_select_cast_label="Cast",
        i18n_media_select_to_label="to",
    )


def wait_until(condition: Callable[[], bool], what: str) -> None:
    deadline = time.monotonic() + PATIENCE
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting until {what}")
        time.sleep(0.01)


def is_alive(pid: int) -> bool:
    """Whether the process runs: not ended, and not a zombie waiting for its parent."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def is_stopped(pid: int | None) -> bool:
    """Whether the process is stopped (by SIGSTOP, say)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "T"
    except FileNotFoundError:
        return False


@contextmanager
def environment(**changes: str | None) -> Iterator[None]:
    """Sets (or, for None, removes) variables of this process's environment, which a selector
    started meanwhile inherits; restores them after."""
    saved = {name: os.environ.get(name) for name in changes}
    try:
        for name, value in changes.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        yield
    finally:
        for name, value in saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value


class XServer:
    """Xvfb on a display it picks itself, and xdotool's real key presses through XTEST."""

    def __init__(self) -> None:
        read_end, write_end = os.pipe()
        self._server = subprocess.Popen(
            ["/usr/bin/Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=[write_end],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as announcement:
            while not number.endswith(b"\n"):
                got = announcement.read(1)
                if not got:
                    raise AssertionError("Xvfb did not start")
                number += got
        self.display = ":" + number.decode().strip()

    def close(self) -> None:
        self._server.terminate()
        self._server.wait()

    def program_environment(self) -> dict[str, str | None]:
        """The real program's environment: X11 on this display and nothing else, the C locale, and
        no runtime directory, which Qt would complain of on standard error."""
        return {"DISPLAY": self.display, "QT_QPA_PLATFORM": "xcb", "WAYLAND_DISPLAY": None,
                "XDG_RUNTIME_DIR": None, "LC_ALL": "C", "LANG": "C"}

    def xdotool(self, *arguments: str) -> str:
        return subprocess.run(["/usr/bin/xdotool", *arguments], env={**os.environ, "DISPLAY": self.display},
                              check=True, capture_output=True, text=True).stdout

    def focused_pid(self) -> int | None:
        try:
            return int(self.xdotool("getwindowfocus", "getwindowpid"))
        except (subprocess.CalledProcessError, ValueError):
            return None

    def wait_for_panel(self, pid: int) -> None:
        """Waits until the process's panel is on screen with the keyboard."""
        wait_until(lambda: self.focused_pid() == pid, "the panel has the keyboard")

    def key(self, *names: str) -> None:
        self.xdotool("key", *names)

    def focused_height(self) -> int:
        """The height of the window with the keyboard, the panel's in these tests."""
        shell = self.xdotool("getwindowfocus", "getwindowgeometry", "--shell")
        return int(dict(line.split("=", 1) for line in shell.split())["HEIGHT"])

    def wait_for_height(self, condition: Callable[[int], bool], what: str) -> int:
        """Waits until the panel's height meets `condition`: a panel shows that it has taken an
        update by growing or shrinking. Gives the height."""
        wait_until(lambda: condition(self.focused_height()), what)
        return self.focused_height()
