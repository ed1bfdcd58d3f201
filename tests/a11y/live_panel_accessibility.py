#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A live panel on a private X server as a screen reader hears it, through AT-SPI.

Run with Debian's /usr/bin/python3 (pyatspi is a Debian package):

    /usr/bin/python3 live_panel_accessibility.py PATH/TO/receiver-selector

As panel_accessibility.py, whose private X server and D-Bus session it uses, with the selector's
standard input a pipe the test writes update lines to: a row that arrives is announced with
object:children-changed:add, one that goes with object:children-changed:remove, and the text of a
failed cast shows as an alert in the pressed row, announced as it appears.
"""

import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import panel_accessibility as a11y  # noqa: E402

LIVING_ROOM = {"friendlyName": "Living room", "host": "192.168.1.20", "id": "living-room-1", "port": 4711}
KITCHEN = {"friendlyName": "Kitchen", "host": "192.168.1.31", "id": "kitchen-1", "port": 7300}
DOCUMENT = dict(a11y.DOCUMENT, receivers=[LIVING_ROOM], liveUpdates=True)
FAILURE = "Kitchen is busy"


class LiveSelector(a11y.Selector):
    """The selector on DOCUMENT, its standard input a pipe for the updates."""

    def __init__(self, path, scratch):
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           LC_ALL="C.UTF-8")
        self.stderr_path = os.path.join(scratch, "selector.stderr")
        with open(self.stderr_path, "wb") as stderr:
            self.process = subprocess.Popen([path, json.dumps(DOCUMENT)], env=environment, stdin=subprocess.PIPE,
                                            stdout=subprocess.PIPE, stderr=stderr)
        os.set_blocking(self.process.stdout.fileno(), False)
        self.stdout = b""

    def send(self, update):
        self.process.stdin.write((json.dumps(update, separators=(",", ":")) + "\n").encode())
        self.process.stdin.flush()


def run(selector_path, report):
    session = a11y.PrivateSession()
    selector = None
    try:
        session.start()
        a11y.import_atspi()
        pyatspi = a11y.pyatspi
        events = []

        def on_event(event):
            events.append({
                "type": event.type,
                "detail1": event.detail1,
                "source": a11y.identity(event.source),
                "role": a11y.role_name(event.source),
                "name": a11y.name_of(event.source),
                "child": a11y.identity(event.any_data) if event.type.startswith("object:children-changed") else None,
            })
        pyatspi.Registry.registerEventListener(on_event, "object:children-changed", "object:state-changed:showing")

        selector = LiveSelector(selector_path, session.scratch)

        def rows_named(names):
            """The panel, once its rows' buttons are exactly those of the receivers `names`."""
            def ready():
                application = a11y.application_of(selector.pid)
                if application is None or selector.process.poll() is not None:
                    return None
                for top_level in a11y.children(application):
                    buttons = a11y.push_buttons(top_level)
                    if [a11y.name_of(b) for b in buttons] == ["Cast " + n for n in names]:
                        return top_level, buttons
                return None
            found = a11y.wait_until(ready, a11y.START_TIMEOUT, a11y.pump_events)
            if not found:
                application = a11y.application_of(selector.pid)
                raise a11y.Failure(f"the rows {names!r} did not appear; standard error {selector.stderr()!r}\n"
                                   + (a11y.tree(application) if application else "no application"))
            return found

        rows_named(["Living room"])

        # 1. A row arrives: children-changed:add names it.
        events.clear()
        selector.send({"receivers": [LIVING_ROOM, KITCHEN]})
        panel, buttons = rows_named(["Living room", "Kitchen"])
        # A row is what holds one button alone, once there are two.
        kitchen_row = a11y.row_of(buttons[1])
        living_identity = a11y.identity(a11y.row_of(buttons[0]))

        def added():
            return [e for e in events if e["type"] == "object:children-changed:add"
                    and e["child"] == a11y.identity(kitchen_row)]
        report.check("1 the new row is announced with object:children-changed:add",
                     bool(a11y.wait_until(added, a11y.EVENT_TIMEOUT, a11y.pump_events)),
                     "children-changed events:\n" + "\n".join(repr(e) for e in events if e["child"])
                     + f"\nthe new row is {a11y.identity(kitchen_row)}")

        # 2. A row goes: children-changed:remove names it.
        events.clear()
        selector.send({"receivers": [KITCHEN]})
        panel, buttons = rows_named(["Kitchen"])

        def removed():
            return [e for e in events if e["type"] == "object:children-changed:remove" and e["child"] == living_identity]
        report.check("2 the row that went is announced with object:children-changed:remove",
                     bool(a11y.wait_until(removed, a11y.EVENT_TIMEOUT, a11y.pump_events)),
                     "children-changed events:\n" + "\n".join(repr(e) for e in events if e["child"])
                     + f"\nthe row that went was {living_identity}")

        # 3. A cast, and its failure: an alert in the pressed row, shown and announced.
        button = buttons[0]
        action = button.queryAction()
        press = next(i for i in range(action.nActions) if action.getName(i).lower() in ("press", "click"))
        action.doAction(press)
        line = selector.wait_for_line(a11y.LINE_TIMEOUT)
        expected = a11y.selection_line(KITCHEN, DOCUMENT["defaultMediaType"])
        report.check(f"3 the press writes {expected!r}", line == expected, f"standard output: {selector.stdout!r}")
        events.clear()
        selector.send({"castFailed": FAILURE})

        def alert():
            return [a for a in a11y.descendants(kitchen_row)
                    if a11y.safe(a.getRole) == pyatspi.ROLE_ALERT and a11y.name_of(a) == FAILURE
                    and pyatspi.STATE_SHOWING in a11y.states_of(a)]
        shown = a11y.wait_until(alert, a11y.EVENT_TIMEOUT, a11y.pump_events)
        report.check(f"3 an alert named {FAILURE!r} shows in the pressed row", bool(shown),
                     "the pressed row:\n" + a11y.tree(kitchen_row))

        def announced():
            return [e for e in events if e["type"] == "object:state-changed:showing" and e["detail1"] == 1
                    and e["role"] == "alert" and e["name"] == FAILURE]
        report.check("3 the alert is announced as it appears (object:state-changed:showing)",
                     bool(a11y.wait_until(announced, a11y.EVENT_TIMEOUT, a11y.pump_events)),
                     "showing events:\n" + "\n".join(repr(e) for e in events if "showing" in e["type"]))

        def focused_button():
            return pyatspi.STATE_FOCUSED in a11y.states_of(button) and \
                (a11y.description_of(button) or "").startswith(FAILURE)
        report.check("3 the pressed row's button has the focus and tells the failure",
                     bool(a11y.wait_until(focused_button, a11y.EVENT_TIMEOUT, a11y.pump_events)),
                     f"the button: {a11y.describe(button)}")

        selector.send({"close": True})
        status = selector.wait_for_exit(a11y.EXIT_TIMEOUT)
        report.check("close ends the selector with status 0", status == 0, f"status {status!r}")
        report.check("standard error is empty", selector.stderr() == b"", f"standard error: {selector.stderr()!r}")
    except a11y.Failure as failure:
        report.check("the run reached its end", False, str(failure))
    finally:
        if selector is not None:
            selector.stop()
        session.stop()


def main():
    if len(sys.argv) != 2:
        print(f"usage: {sys.argv[0]} PATH/TO/receiver-selector", file=sys.stderr)
        return 2

    a11y.end_on_termination_signals()
    report = a11y.Report()
    run(os.path.abspath(sys.argv[1]), report)
    return 0 if report.summary() else 1


if __name__ == "__main__":
    sys.exit(main())
