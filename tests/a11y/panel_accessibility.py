#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The real selector on a private X server, read and pressed through AT-SPI as a screen reader does.

Run with Debian's /usr/bin/python3 (pyatspi is a Debian package; a pyenv or venv Python lacks it):

    /usr/bin/python3 panel_accessibility.py PATH/TO/receiver-selector [--accessibility-bus-alone]

It starts everything it needs and ends all of it again: an Xvfb of its own, a D-Bus session bus of
its own (on which the accessibility bus and its registry are started on demand), and the selector
with Qt's accessibility bridge switched on. Nothing of the desktop it runs in is used, so it runs
beside other tests and in a desktop session alike.

With --accessibility-bus-alone the selector is not told of the session bus: it is given the
accessibility bus's address in AT_SPI_BUS_ADDRESS, as a host that knows it may pass it.
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Generous: the sanitizer build on a loaded two-core machine starts slowly. None of these is a
# timing assertion; each only bounds how long a poll waits for something that should come.
START_TIMEOUT = 60.0
EVENT_TIMEOUT = 10.0
LINE_TIMEOUT = 20.0
AFTER_PRESS_TIMEOUT = 15.0
EXIT_TIMEOUT = 20.0
POLL_INTERVAL = 0.05

# The document the test passes. The heading texts are not the examples' "Cast" and "to", so that a
# name made of them can only have come from the document; the default media type is not the
# examples' either, so that the line shows it is the one written.
RECEIVERS = [
    {"friendlyName": "Living room", "host": "192.168.1.20", "id": "living-room-1", "port": 4711},
    {"friendlyName": "Kitchen", "host": "192.168.1.31", "id": "kitchen-1", "port": 7300},
    {"friendlyName": "Bedroom", "host": "fe80::1", "id": "bedroom-1", "port": 6420},
]
DOCUMENT = {
    "receivers": RECEIVERS,
    "defaultMediaType": 2,
    "i18n_extensionName": "Beam Lantern",
    "i18n_castButtonTitle": "Cast",
    "i18n_mediaTypeApp": "App",
    "i18n_mediaTypeTab": "Tab",
    "i18n_mediaTypeScreen": "Screen",
    "i18n_mediaSelectCastLabel": "Send",
    "i18n_mediaSelectToLabel": "to the",
}
PRESSED = 1  # the second row: a focus that slips to a neighbour shows in either direction


def selection_line(receiver, media_type):
    """The line a host reads, written as the manual page shows it: compact, members in this order."""
    ordered = {key: receiver[key] for key in ("friendlyName", "host", "id", "port")}
    text = json.dumps({"receiver": ordered, "mediaType": media_type}, separators=(",", ":"), ensure_ascii=False)
    return (text + "\n").encode("utf-8")


class Failure(Exception):
    """A step the following checks depend on did not happen; the run stops there."""


class Report:
    def __init__(self):
        self.results = []

    def check(self, label, ok, found=""):
        self.results.append((label, ok))
        print(f"{'PASS' if ok else 'FAIL'}  {label}")
        if not ok and found:
            for line in found.rstrip("\n").split("\n"):
                print(f"        {line}")
        sys.stdout.flush()
        return ok

    def summary(self):
        failed = [label for label, ok in self.results if not ok]
        print(f"\nchecks: {len(self.results) - len(failed)} of {len(self.results)} passed")
        for label in failed:
            print(f"  failed: {label}")
        return not failed


def wait_until(condition, timeout, pump=None):
    """Polls `condition` until it returns something true or `timeout` passes; returns its last value."""
    deadline = time.monotonic() + timeout
    while True:
        if pump:
            pump()
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(POLL_INTERVAL)


class PrivateSession:
    """An X server and a D-Bus session bus of the test's own, in a scratch directory of its own."""

    def __init__(self):
        self.scratch = tempfile.mkdtemp(prefix="selector-a11y-")
        self.processes = []  # (name, Popen), in the order they were started
        self.xvfb_log = os.path.join(self.scratch, "xvfb.log")
        self.dbus_log = os.path.join(self.scratch, "dbus.log")

    def start(self):
        # Whatever of a desktop the caller's environment names must not be reached: another bus or
        # display would mix in other programs' accessibles or send ours elsewhere.
        for name in ("AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "DISPLAY",
                     "SESSION_MANAGER"):
            os.environ.pop(name, None)
        # The accessibility bus puts its socket under XDG_RUNTIME_DIR; a private one keeps
        # tests running side by side from sharing it.
        runtime = os.path.join(self.scratch, "runtime")
        os.mkdir(runtime, 0o700)
        os.environ["XDG_RUNTIME_DIR"] = runtime

        os.environ["DISPLAY"] = ":" + self._start_reporting("Xvfb", [
            "Xvfb", "-displayfd", "{fd}", "-nolisten", "tcp", "-screen", "0", "1280x1024x24", "-noreset"],
            self.xvfb_log)
        # The bus is started with the display set, as a desktop session's is. The accessibility bus
        # launcher it starts on demand then also leaves the bus's address on the display's root
        # window, where Qt reads it at once when it starts; without it Qt asks the session bus
        # and hears back only after the panel has opened, and the panel's announcement is lost.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self._start_reporting("dbus-daemon", [
            "dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address={fd}"], self.dbus_log)

    def _start_reporting(self, name, arguments, log_path):
        """Starts a server that writes where it can be reached on a pipe, and returns that."""
        read_end, write_end = os.pipe()
        arguments = [a.replace("{fd}", str(write_end)) for a in arguments]
        with open(log_path, "wb") as log:
            process = subprocess.Popen(arguments, pass_fds=[write_end], stdin=subprocess.DEVNULL,
                                       stdout=log, stderr=log)
        os.close(write_end)
        self.processes.append((name, process))
        text = b""
        deadline = time.monotonic() + START_TIMEOUT
        os.set_blocking(read_end, False)
        while not text.endswith(b"\n") and time.monotonic() < deadline and process.poll() is None:
            try:
                chunk = os.read(read_end, 4096)
            except BlockingIOError:
                time.sleep(POLL_INTERVAL)
                continue
            if not chunk:
                break
            text += chunk
        os.close(read_end)
        if not text.endswith(b"\n"):
            with open(log_path, "rb") as log:
                raise Failure(f"{name} did not start; it said: {log.read().decode(errors='replace')}")
        return text.decode().strip()

    def stop(self):
        # The bus first: the accessibility bus launcher and registry it started end with it.
        for name, process in reversed(self.processes):
            end_process(process)
        shutil.rmtree(self.scratch, ignore_errors=True)


def end_process(process):
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class Selector:
    """The selector, its standard output read as it comes, as a host must."""

    def __init__(self, path, scratch, accessibility_bus=None, name="selector"):
        environment = dict(os.environ)
        if accessibility_bus:
            del environment["DBUS_SESSION_BUS_ADDRESS"]
            environment["AT_SPI_BUS_ADDRESS"] = accessibility_bus
        environment.update({
            "QT_QPA_PLATFORM": "xcb",
            # Qt talks to AT-SPI only when the desktop says a screen reader runs, or with this.
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "LC_ALL": "C.UTF-8",
        })
        self.stderr_path = os.path.join(scratch, name + ".stderr")
        with open(self.stderr_path, "wb") as stderr:
            self.process = subprocess.Popen([path, json.dumps(DOCUMENT, ensure_ascii=False)], env=environment,
                                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=stderr)
        os.set_blocking(self.process.stdout.fileno(), False)
        self.stdout = b""

    @property
    def pid(self):
        return self.process.pid

    def read_stdout(self):
        while True:
            try:
                chunk = os.read(self.process.stdout.fileno(), 65536)
            except BlockingIOError:
                return
            if not chunk:
                return
            self.stdout += chunk

    def wait_for_line(self, timeout):
        def line_or_end():
            self.read_stdout()
            return b"\n" in self.stdout or self.process.poll() is not None
        wait_until(line_or_end, timeout)
        return self.stdout.split(b"\n", 1)[0] + b"\n" if b"\n" in self.stdout else None

    def wait_for_exit(self, timeout):
        def ended():
            self.read_stdout()
            return self.process.poll() is not None
        wait_until(ended, timeout)
        self.read_stdout()
        return self.process.poll()

    def stderr(self):
        with open(self.stderr_path, "rb") as stderr:
            return stderr.read()

    def stop(self):
        end_process(self.process)


# --- Reading the accessibility tree ---------------------------------------------------------------

pyatspi = None
GLib = None
Gio = None


def import_atspi():
    global pyatspi, GLib, Gio
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Gio as gio
        from gi.repository import GLib as glib
        import pyatspi as atspi
    except (ImportError, ValueError) as error:
        raise Failure(f"pyatspi cannot be loaded ({error}); this test needs Debian's python3-pyatspi "
                      f"and Debian's /usr/bin/python3 (this is {sys.executable})")
    pyatspi, GLib, Gio = atspi, glib, gio


def accessibility_bus_address():
    """The accessibility bus's address, as the session bus's org.a11y.Bus gives it."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                              GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1, None)
    return reply.unpack()[0]


def pump_events():
    """Hands queued AT-SPI events to the listener: they arrive through GLib's default context."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def safe(function, default=None):
    try:
        return function()
    except Exception:  # an accessible that went away meanwhile, or a call it does not answer
        return default


def identity(accessible):
    return safe(lambda: (accessible.app.bus_name, accessible.path))


def role_name(accessible):
    return safe(accessible.getRoleName, "?")


def name_of(accessible):
    return safe(lambda: accessible.name, None)


def description_of(accessible):
    return safe(lambda: accessible.description, None)


def states_of(accessible):
    return set(safe(lambda: accessible.getState().getStates(), []))


def state_names(accessible):
    return sorted(pyatspi.stateToString(s) for s in states_of(accessible))


def children(accessible):
    count = safe(lambda: accessible.childCount, 0)
    return [c for c in (safe(lambda i=i: accessible.getChildAtIndex(i)) for i in range(count)) if c is not None]


def descendants(accessible):
    found = []
    pending = children(accessible)
    while pending:
        current = pending.pop(0)
        found.append(current)
        pending[0:0] = children(current)
    return found


def describe(accessible):
    return (f"{role_name(accessible)!r} name={name_of(accessible)!r} "
            f"description={description_of(accessible)!r} states={state_names(accessible)}")


def tree(accessible, depth=0):
    lines = ["  " * depth + describe(accessible)]
    for child in children(accessible):
        lines.append(tree(child, depth + 1))
    return "\n".join(lines)


def is_inside(accessible, ancestor):
    wanted = identity(ancestor)
    current = accessible
    for _ in range(100):
        if identity(current) == wanted:
            return True
        current = safe(lambda: current.parent)
        if current is None:
            return False
    return False


def application_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for application in children(desktop):
        if safe(application.get_process_id) == pid:
            return application
    return None


def push_buttons(accessible):
    return [a for a in descendants(accessible) if safe(a.getRole) == pyatspi.ROLE_PUSH_BUTTON]


def row_of(button):
    """The largest ancestor of `button` that holds no other push button: the button's row."""
    row = button
    while True:
        parent = safe(lambda: row.parent)
        if parent is None or safe(parent.getRole) == pyatspi.ROLE_APPLICATION:
            return row
        if len(push_buttons(parent)) != 1:
            return row
        row = parent


def find_panel(selector):
    """The selector's top-level accessible that holds the media-type pop-up, once every row's button
    is in the tree: (application, panel), or None."""
    application = application_of(selector.pid)
    if application is None or selector.process.poll() is not None:
        return None
    for top_level in children(application):
        inside = descendants(top_level)
        if any(safe(a.getRole) == pyatspi.ROLE_COMBO_BOX for a in inside) and \
                len([a for a in inside if safe(a.getRole) == pyatspi.ROLE_PUSH_BUTTON]) >= len(RECEIVERS):
            return application, top_level
    return None


def wait_for_panel(selector):
    found = wait_until(lambda: find_panel(selector), START_TIMEOUT, pump_events)
    if not found:
        application = application_of(selector.pid)
        raise Failure("the panel did not appear in the accessibility tree; "
                      f"the selector {'ended with ' + str(selector.process.poll()) if selector.process.poll() is not None else 'runs'}; "
                      f"standard error: {selector.stderr()!r}\n"
                      + (tree(application) if application else "no accessible application has its process id"))
    return found


WINDOW_EVENTS = ("window:activate", "window:create", "window:deactivate")


def announcements(events, panel):
    """The events that announced `panel` opening (window:deactivate is heard, but announces nothing)."""
    wanted = identity(panel)
    return [e for e in events if e["type"] in ("window:activate", "window:create") and e["identity"] == wanted]


def window_events_heard(events, panel):
    return ("window events delivered to the listener (registered before the selector started):\n"
            + ("\n".join(f"{e['type']} from pid {e['pid']}: {e['role']!r} name={e['name']!r}" for e in events)
               or "none")
            + f"\nthe panel is {identity(panel)}")


def accessibility_bus_launcher():
    """The process that tells programs where the accessibility bus is: the owner of org.a11y.Bus on
    the session bus, which the session bus started when the listener first asked for it."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                              "GetConnectionUnixProcessID", GLib.Variant("(s)", ("org.a11y.Bus",)),
                              GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, -1, None)
    return reply.unpack()[0]


def keyboard_focus_pid():
    """The process of the X window that has the keyboard focus, or None."""
    found = subprocess.run(["xdotool", "getwindowfocus", "getwindowpid"], capture_output=True, text=True)
    return int(found.stdout) if found.returncode == 0 and found.stdout.strip().isdigit() else None


def opening_before_the_bus_answers(selector_path, session, events, report):
    """Qt's bridge to the accessibility bus comes up when the bus's launcher has told it where the bus
    is. On a loaded machine that answer can come after the panel has opened and taken the keyboard,
    and a screen reader must still hear the panel open. Here the launcher is stopped until the
    panel holds the keyboard focus, so the answer comes after it for certain."""
    launcher = accessibility_bus_launcher()
    os.kill(launcher, signal.SIGSTOP)
    selector = None
    try:
        try:
            selector = Selector(selector_path, session.scratch, name="selector-before-the-bus")
            focused = wait_until(lambda: keyboard_focus_pid() == selector.pid or selector.process.poll() is not None,
                                 START_TIMEOUT)
        finally:
            os.kill(launcher, signal.SIGCONT)
        if keyboard_focus_pid() != selector.pid:
            raise Failure(f"the panel did not take the keyboard focus ({focused!r}); the selector "
                          f"{'ended with ' + str(selector.process.poll()) if selector.process.poll() is not None else 'runs'}; "
                          f"standard error: {selector.stderr()!r}")
        _, panel = wait_for_panel(selector)
        announcement = wait_until(lambda: announcements(events, panel), EVENT_TIMEOUT, pump_events)
        for event in events:
            if event["identity"] == identity(panel):
                print(f"heard: {event['type']} from {event['role']!r} name={event['name']!r}")
        report.check("1 a panel that holds the keyboard before the accessibility bus answers is announced "
                     "with window:activate or window:create once it does",
                     bool(announcement), window_events_heard(events, panel))
        report.check("1 that panel has the state active",
                     pyatspi.STATE_ACTIVE in states_of(panel), f"found {describe(panel)}")
        xdotool = subprocess.run(["xdotool", "key", "Escape"], capture_output=True)
        status = selector.wait_for_exit(EXIT_TIMEOUT)
        report.check("1 Escape then ends that selector with status 0 and nothing written",
                     (status, selector.stdout, selector.stderr()) == (0, b"", b""),
                     f"status {status!r} (None: still running), standard output {selector.stdout!r}, "
                     f"standard error {selector.stderr()!r}; xdotool said {xdotool.stderr!r}")
    finally:
        if selector is not None:
            selector.stop()


# --- The test -------------------------------------------------------------------------------------

def run(selector_path, report, accessibility_bus_alone):
    session = PrivateSession()
    selector = None
    try:
        session.start()
        import_atspi()

        # Registered before the selectors start, so that Qt learns of the listener when it
        # connects and an announcement of the opening window has somewhere to go.
        events = []

        def on_event(event):
            source = event.source
            events.append({
                "type": event.type,
                "pid": safe(source.get_process_id),
                "identity": identity(source),
                "role": role_name(source),
                "name": name_of(source),
            })
        pyatspi.Registry.registerEventListener(on_event, *WINDOW_EVENTS)

        # Only a selector that asks the session bus where the accessibility bus is can hear back late.
        if not accessibility_bus_alone:
            opening_before_the_bus_answers(selector_path, session, events, report)

        selector = Selector(selector_path, session.scratch,
                            accessibility_bus_address() if accessibility_bus_alone else None)
        application, panel = wait_for_panel(selector)
        print("The panel as AT-SPI shows it at start:")
        print(tree(application))
        print()

        # 1. The window: a dialog with the extension's name, announced when it opens.
        top_levels = children(application)
        report.check("1 the panel's top-level accessible has the role dialog",
                     safe(panel.getRole) == pyatspi.ROLE_DIALOG,
                     f"found {describe(panel)}\nall of the application's top-levels:\n"
                     + "\n".join(describe(t) for t in top_levels))
        report.check(f"1 the panel's name is {DOCUMENT['i18n_extensionName']!r}",
                     name_of(panel) == DOCUMENT["i18n_extensionName"], f"found {describe(panel)}")

        announcement = wait_until(lambda: announcements(events, panel), EVENT_TIMEOUT, pump_events)
        for event in announcement:
            print(f"announced: {event['type']} from {event['role']!r} name={event['name']!r}")
        report.check("1 the panel is announced with window:activate or window:create when it opens",
                     bool(announcement), window_events_heard(events, panel))
        report.check("1 the panel has the state active",
                     pyatspi.STATE_ACTIVE in states_of(panel), f"found {describe(panel)}")

        # 2. The pop-up is labelled by the heading's two texts around it. A screen reader on Linux
        # takes a combo box's label from its "labelled by" relation and its name from the item
        # shown, so both are checked.
        combo_boxes = [a for a in descendants(panel) if safe(a.getRole) == pyatspi.ROLE_COMBO_BOX]
        heading = [DOCUMENT["i18n_mediaSelectCastLabel"], DOCUMENT["i18n_mediaSelectToLabel"]]
        labels = []
        if len(combo_boxes) == 1:
            for relation in safe(combo_boxes[0].getRelationSet, []):
                if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                    labels += [name_of(relation.getTarget(i)) for i in range(relation.getNTargets())]
        report.check(f"2 the media-type pop-up (combo box) is labelled by {heading!r}",
                     len(combo_boxes) == 1 and sorted(labels) == sorted(heading),
                     "combo boxes found:\n" + "\n".join(describe(c) for c in combo_boxes) +
                     f"\nlabelled by: {labels!r}")
        shown = ["App", "Tab", "Screen"][DOCUMENT["defaultMediaType"]]
        report.check(f"2 the pop-up's name is the media type it shows, {shown!r}",
                     len(combo_boxes) == 1 and name_of(combo_boxes[0]) == shown,
                     "combo boxes found:\n" + "\n".join(describe(c) for c in combo_boxes))

        # 3. Each row's button: the caption and the name, described by the address.
        buttons = push_buttons(panel)
        # The address as the row shows it: the IPv6 host in brackets.
        addresses = ["192.168.1.20:4711", "192.168.1.31:7300", "[fe80::1]:6420"]
        expected_buttons = [(DOCUMENT["i18n_castButtonTitle"] + " " + r["friendlyName"], address)
                            for r, address in zip(RECEIVERS, addresses)]
        actual_buttons = [(name_of(b), description_of(b)) for b in buttons]
        report.check("3 each cast button is named '<caption> <friendlyName>' and described by its address",
                     actual_buttons == expected_buttons,
                     "expected (name, description), in row order:\n"
                     + "\n".join(repr(b) for b in expected_buttons)
                     + "\npush buttons found:\n" + "\n".join(describe(b) for b in buttons))
        if len(buttons) != len(RECEIVERS):
            raise Failure(f"cannot tell the rows' buttons apart: {len(buttons)} push buttons for {len(RECEIVERS)} rows")

        # 4. Pressing the second row's button through its action writes that receiver's line.
        pressed_receiver = RECEIVERS[PRESSED]
        next_receiver = RECEIVERS[PRESSED + 1]
        button = buttons[PRESSED]
        row = row_of(button)
        action = safe(button.queryAction)
        action_names = [safe(lambda i=i: action.getName(i), "?") for i in range(safe(lambda: action.nActions, 0))] \
            if action else []
        press = next((i for i, n in enumerate(action_names) if n.lower() in ("press", "click")), None)
        if press is None:
            raise Failure(f"the second row's button has no press action: {describe(button)}, actions {action_names}")
        done = safe(lambda: action.doAction(press), False)
        expected_line = selection_line(pressed_receiver, DOCUMENT["defaultMediaType"])
        line = selector.wait_for_line(LINE_TIMEOUT)
        report.check(f"4 the action {action_names[press]!r} on the second row's button writes {expected_line!r}",
                     line == expected_line,
                     f"doAction returned {done!r}; standard output so far: {selector.stdout!r}; "
                     f"the selector {'ended with ' + str(selector.process.poll()) if selector.process.poll() is not None else 'runs'}")

        # 5. The pressed row's spinner turns, and says for whom.
        def busy():
            return [a for a in descendants(panel) if pyatspi.STATE_BUSY in states_of(a)]

        def pressed_rows_spinner():
            return [a for a in busy() if name_of(a) == pressed_receiver["friendlyName"] and is_inside(a, row)]
        spinner = wait_until(pressed_rows_spinner, AFTER_PRESS_TIMEOUT, pump_events)
        report.check(f"5 an accessible with the state busy named {pressed_receiver['friendlyName']!r} is in the pressed row",
                     bool(spinner),
                     "accessibles with the state busy in the panel:\n"
                     + ("\n".join(describe(a) + (" (in the pressed row)" if is_inside(a, row) else " (outside the pressed row)")
                                  for a in busy()) or "none")
                     + "\nthe pressed row:\n" + tree(row))
        for accessible in spinner or []:
            print(f"        busy: {describe(accessible)}")

        # 6. The keyboard focus stays on the pressed row, where a screen reader's user left it.
        def focused():
            return [a for a in [panel] + descendants(panel) if pyatspi.STATE_FOCUSED in states_of(a)]
        row_and_button = [identity(a) for a in [row] + descendants(row)
                          if identity(a) == identity(button) or is_inside(button, a)]

        def focus_on_pressed_row():
            return [a for a in focused() if identity(a) in row_and_button
                    and pressed_receiver["friendlyName"] in (name_of(a) or "")
                    and next_receiver["friendlyName"] not in (name_of(a) or "")]
        on_row = wait_until(focus_on_pressed_row, AFTER_PRESS_TIMEOUT, pump_events)
        if on_row:
            # Once there it should stay: a focus passing through on its way down the rows is no pass.
            wait_until(lambda: False, 1.0, pump_events)
            on_row = focus_on_pressed_row()
        report.check(f"6 the focused accessible is the pressed row or its button, named with "
                     f"{pressed_receiver['friendlyName']!r} (not {next_receiver['friendlyName']!r})",
                     bool(on_row),
                     "accessibles with the state focused in the panel:\n"
                     + ("\n".join(describe(a) for a in focused()) or "none")
                     + "\nthe pressed row:\n" + tree(row))
        for accessible in on_row or []:
            print(f"        focused: {describe(accessible)}")

        if not all(ok for _, ok in report.results):
            print("\nThe panel as AT-SPI shows it after the press:")
            print(tree(application))
            print()

        # Escape closes the panel; the selector ends cleanly with the one line written.
        xdotool = subprocess.run(["xdotool", "key", "Escape"], capture_output=True)
        status = selector.wait_for_exit(EXIT_TIMEOUT)
        report.check("Escape ends the selector with status 0", status == 0,
                     f"status {status!r} (None: still running); xdotool said {xdotool.stderr!r}")
        report.check("standard error is empty", selector.stderr() == b"", f"standard error: {selector.stderr()!r}")
        report.check("standard output holds that one line and nothing else", selector.stdout == expected_line,
                     f"standard output: {selector.stdout!r}")
    except Failure as failure:
        report.check("the run reached its end", False, str(failure))
    finally:
        if selector is not None:
            selector.stop()
        session.stop()


def end_on_termination_signals():
    """ctest ends a test that runs too long with a signal: the servers and the selector must not
    outlive it. The signal ends the run as an exception does, through every finally."""
    def stop(signum, frame):
        raise SystemExit(128 + signum)
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, stop)


def main():
    if len(sys.argv) not in (2, 3) or sys.argv[2:] not in ([], ["--accessibility-bus-alone"]):
        print(f"usage: {sys.argv[0]} PATH/TO/receiver-selector [--accessibility-bus-alone]", file=sys.stderr)
        return 2

    end_on_termination_signals()
    report = Report()
    run(os.path.abspath(sys.argv[1]), report, sys.argv[2:] == ["--accessibility-bus-alone"])
    return 0 if report.summary() else 1


if __name__ == "__main__":
    sys.exit(main())
