#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""An example host. It knows three receivers, lets the user pick one and a media type through the
selector, and reports the choice on standard output, as a real host would start casting then.

    example_host.py [--live] [PATH-OF-RECEIVER-SELECTOR]

With --live it opens a live panel that starts empty and stands in for discovering the receivers: it
finds them one by one over two seconds. A cast to the kitchen speaker fails, and the panel says so;
the next choice is cast, and the panel is closed.

Exit status: 0 when the user chose or closed the panel, 1 when the selector failed.
"""

import dataclasses
import os
import sys
import time

from receiver_selector import (
    PROGRAM,
    InitData,
    MediaType,
    Receiver,
    ReceiverSelection,
    SelectorClosed,
    SelectorFailure,
    SelectorProcess,
)

OFFER = InitData(
    receivers=[
        Receiver(friendly_name="Living room", host="192.168.1.20", id="living-room-1", port=7300),
        Receiver(friendly_name="Kitchen", host="192.168.1.31", id="kitchen-speaker", port=7300),
        Receiver(friendly_name="Bedroom", host="192.168.1.42", id="bedroom-tv", port=7300),
    ],
    default_media_type=MediaType.TAB,
    i18n_extension_name="Beam Lantern",
    i18n_cast_button_title="Cast",
    i18n_media_type_app="App",
    i18n_media_type_tab="Tab",
    i18n_media_type_screen="Screen",
    i18n_media_select_cast_label="Cast",
    i18n_media_select_to_label="to",
)


def describe(failure: SelectorFailure) -> str:
    """How the selector ended, for a person."""
    text = "the selector failed"
    if failure.exit_status is not None:
        text += f" with status {failure.exit_status}"
    if failure.signal is not None:
        text += f" on signal {failure.signal}"
    if failure.error is not None:
        text += f": {os.strerror(failure.error)}"
    if failure.message:
        text += f"; it said: {failure.message}"
    return text


def report_cast(selection: ReceiverSelection) -> None:
    receiver = selection.receiver
    print(f"casting {selection.media_type.name.lower()} to {receiver.friendly_name}"
          f" at {receiver.host}:{receiver.port} ({receiver.id})", flush=True)


def run_live(program: str | None) -> int:
    """The live panel: the receivers are found while it is open, and a cast may fail."""
    with SelectorProcess.start(dataclasses.replace(OFFER, receivers=[], live_updates=True), program) as selector:
        opened = time.monotonic()
        found: list[Receiver] = []
        while True:
            try:
                # The next receiver is found at its time: the first after half a second, the last
                # after two.
                if len(found) < len(OFFER.receivers):
                    outcome = selector.next_outcome(max(0.0, opened + 0.5 + 0.75 * len(found) - time.monotonic()))
                else:
                    outcome = selector.next_outcome()
            except TimeoutError:
                found.append(OFFER.receivers[len(found)])
                try:
                    selector.update_receivers(found)
                except BrokenPipeError:
                    continue  # the selector has ended; its end is the next outcome
                print(f"found {found[-1].friendly_name}", flush=True)
                continue
            match outcome:
                case ReceiverSelection(receiver=receiver) if receiver.id == "kitchen-speaker":
                    # A real host tries the cast here; this one stands in for a speaker that is busy.
                    print(f"could not cast to {receiver.friendly_name}: it is busy", flush=True)
                    selector.report_cast_failure("The kitchen speaker is busy.")
                case ReceiverSelection() as selection:
                    report_cast(selection)
                    selector.close()
                    print(f"the panel closed with status {selector.wait().exit_status}")
                    return 0
                case SelectorClosed():
                    print("closed without casting")
                    return 0
                case SelectorFailure() as failure:
                    print(f"example-host: {describe(failure)}", file=sys.stderr)
                    return 1


def main() -> int:
    live = sys.argv[1:2] == ["--live"]
    arguments = sys.argv[2:] if live else sys.argv[1:]
    program = arguments[0] if arguments else PROGRAM
    if live:
        return run_live(program)
    with SelectorProcess.start(OFFER, program) as selector:
        outcome = selector.outcome()
        match outcome:
            case ReceiverSelection() as selection:
                report_cast(selection)
                # A real host starts the cast here. The panel shows its spinner until the user
                # turns away from it; the host could also end it at once with selector.terminate().
                exit = selector.wait()
                print(f"the panel closed with status {exit.exit_status}")
                return 0
            case SelectorClosed():
                print("closed without choosing")
                return 0
            case SelectorFailure() as failure:
                print(f"example-host: {describe(failure)}", file=sys.stderr)
                return 1


if __name__ == "__main__":
    sys.exit(main())
