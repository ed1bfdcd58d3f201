# SPDX-License-Identifier: MIT
"""Start receiver-selector from a Python host and read back what the user chose.

    from receiver_selector import (InitData, MediaType, Receiver, ReceiverSelection, SelectorClosed,
                                   SelectorFailure, SelectorProcess)

    with SelectorProcess.start(init_data) as selector:
        outcome = selector.outcome()
        match outcome:
            case ReceiverSelection(receiver=receiver, media_type=media_type):
                ...  # cast; the panel shows its spinner until it closes
            case SelectorClosed():
                ...  # closed without a choice
            case SelectorFailure() as failure:
                ...  # failure.message, failure.exit_status, failure.signal, failure.error

AsyncSelectorProcess is the same for asyncio. Only the standard library is used; Linux 5.3 or later
(for pidfds).
"""

from ._asyncio import AsyncSelectorProcess
from ._blocking import TERMINATION_GRACE, UPDATE_TIMEOUT, SelectorProcess
from ._outcome import ERROR_BOUND, LINE_BOUND, Outcome, SelectorClosed, SelectorExit, SelectorFailure
from ._program import PROGRAM
from ._records import PORT_MAX, PORT_MIN, InitData, MediaType, Receiver, ReceiverSelection

__all__ = [
    "AsyncSelectorProcess",
    "ERROR_BOUND",
    "InitData",
    "LINE_BOUND",
    "MediaType",
    "Outcome",
    "PORT_MAX",
    "PORT_MIN",
    "PROGRAM",
    "Receiver",
    "ReceiverSelection",
    "SelectorClosed",
    "SelectorExit",
    "SelectorFailure",
    "SelectorProcess",
    "TERMINATION_GRACE",
    "UPDATE_TIMEOUT",
]
