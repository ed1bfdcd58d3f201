#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""An example host. It knows three receivers, lets the user pick one and a media type through the
selector, and reports the choice on standard output, as a real host would start casting then.

    example_host.py [PATH-OF-RECEIVER-SELECTOR]

Exit status: 0 when the user chose or closed the panel, 1 when the selector failed.
"""

import os
import sys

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
        Receiver(friendly_name="Living room", host="192.168.1.20", id="living-room-1", port=8009),
        Receiver(friendly_name="Kitchen", host="192.168.1.31", id="kitchen-speaker", port=8009),
        Receiver(friendly_name="Bedroom", host="192.168.1.42", id="bedroom-tv", port=8009),
    ],
    default_media_type=MediaType.TAB,
    i18n_extension_name="Media Router",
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


def main() -> int:
    program = sys.argv[1] if len(sys.argv) > 1 else PROGRAM
    with SelectorProcess.start(OFFER, program) as selector:
        outcome = selector.outcome()
        match outcome:
            case ReceiverSelection(receiver=receiver, media_type=media_type):
                print(f"casting {media_type.name.lower()} to {receiver.friendly_name}"
                      f" at {receiver.host}:{receiver.port} ({receiver.id})", flush=True)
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
