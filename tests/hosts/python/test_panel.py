#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The Python module end to end: the real selector, found where the module expects it, on a private
X server, with a person's key presses. Ports at both ends of 64 bits and a name cut in the middle
of an emoji go through the panel and come back as the selector gives them."""

from __future__ import annotations

import asyncio
import dataclasses
import signal
import unittest

from hostsupport import PATIENCE, XServer, environment, init_data, is_alive
from receiver_selector import (
    PORT_MAX,
    PORT_MIN,
    PROGRAM,
    AsyncSelectorProcess,
    MediaType,
    Receiver,
    ReceiverSelection,
    SelectorClosed,
    SelectorExit,
    SelectorFailure,
    SelectorProcess,
)

# The first two bytes of the four of 📺, as a host that cut a name by bytes holds them in Python.
CUT_NAME = "📺 Living room".encode()[:2].decode("utf-8", "surrogateescape")


@unittest.skipIf(PROGRAM is None, "no receiver-selector program: RECEIVER_SELECTOR_PROGRAM names one")
class PanelTest(unittest.TestCase):
    def setUp(self) -> None:
        self.server = XServer()
        self.addCleanup(self.server.close)
        context = environment(**self.server.program_environment())
        context.__enter__()
        self.addCleanup(context.__exit__, None, None, None)

    def test_a_choice_comes_back_exact_while_the_panel_stays_open(self) -> None:
        offered = [
            Receiver(friendly_name=CUT_NAME, host="192.168.1.20", id="cut", port=PORT_MAX),
            Receiver(friendly_name="Kitchen", host="192.168.1.31", id="kitchen", port=7300),
        ]
        with SelectorProcess.start(init_data(offered)) as selector:
            self.server.wait_for_panel(selector.pid)
            # The screen in the pop-up, then the first row's cast button.
            self.server.key("Down", "Home", "Return")
            self.assertEqual(
                selector.outcome(PATIENCE),
                ReceiverSelection(
                    receiver=Receiver(friendly_name="\ufffd", host="192.168.1.20", id="cut", port=PORT_MAX),
                    media_type=MediaType.SCREEN,
                ),
            )
            self.assertTrue(is_alive(selector.pid), "the panel closed with the choice")
            self.server.key("Escape")
            self.assertEqual(selector.wait(PATIENCE), SelectorExit(exit_status=0))

    def test_the_asyncio_form_from_a_host_that_goes_on_with_its_loop(self) -> None:
        offered = [Receiver(friendly_name="Bedroom \ud83d", host="192.168.1.42", id="bedroom", port=PORT_MIN)]

        async def host() -> None:
            selector = await AsyncSelectorProcess.start(init_data(offered))
            async with selector:
                # The loop stays free while the panel opens: the key presses come from it.
                await asyncio.to_thread(self.server.wait_for_panel, selector.pid)
                await asyncio.to_thread(self.server.key, "End", "Return")
                self.assertEqual(
                    await asyncio.wait_for(selector.outcome(), PATIENCE),
                    ReceiverSelection(
                        receiver=Receiver(friendly_name="Bedroom \ufffd", host="192.168.1.42", id="bedroom",
                                          port=PORT_MIN),
                        media_type=MediaType.TAB,
                    ),
                )
                self.assertTrue(is_alive(selector.pid))
            self.assertEqual(await selector.wait(), SelectorExit(signal=signal.SIGTERM))

        asyncio.run(host())

    def test_a_panel_closed_without_a_choice(self) -> None:
        with SelectorProcess.start(init_data()) as selector:
            self.server.wait_for_panel(selector.pid)
            self.server.key("Escape")
            self.assertEqual(selector.outcome(PATIENCE), SelectorClosed())
            self.assertEqual(selector.wait(PATIENCE), SelectorExit(exit_status=0))

    def test_a_live_session(self) -> None:
        # Opened with no receivers, three found one by one, one removed while another has the
        # focus, which stays; a cast that fails, shown in its row with the panel taking input
        # again; a second cast, and close. The panel shows it has taken each update by its height.
        living, kitchen, bedroom = (
            Receiver(friendly_name="Living room", host="192.168.1.20", id="living-room-1", port=7300),
            Receiver(friendly_name="Kitchen", host="192.168.1.31", id="kitchen-1", port=PORT_MAX),
            Receiver(friendly_name="Bedroom", host="192.168.1.42", id="bedroom-1", port=6420),
        )
        server = self.server
        with SelectorProcess.start(dataclasses.replace(init_data([]), live_updates=True)) as selector:
            server.wait_for_panel(selector.pid)
            server.xdotool("mousemove", "0", "0")
            height = server.focused_height()
            found: list[Receiver] = []
            for receiver in (living, kitchen, bedroom):
                found.append(receiver)
                selector.update_receivers(found)
                height = server.wait_for_height(lambda h, before=height: h > before, f"{receiver.friendly_name} shows")
            # The focus on the kitchen; the bedroom, below it, goes. (Whichever the panel takes first,
            # the keys or the update, the kitchen has the focus.)
            server.key("Tab", "Tab")
            selector.update_receivers([living, kitchen])
            height = server.wait_for_height(lambda h, before=height: h < before, "the bedroom has gone")
            server.key("space")
            chosen = ReceiverSelection(receiver=kitchen, media_type=MediaType.TAB)
            self.assertEqual(selector.next_outcome(PATIENCE), chosen)
            selector.report_cast_failure("The kitchen speaker is busy.")
            server.wait_for_height(lambda h, before=height: h > before, "the failure shows")
            server.key("space")
            self.assertEqual(selector.next_outcome(PATIENCE), chosen)
            selector.close()
            self.assertEqual(selector.next_outcome(PATIENCE), SelectorClosed())
            self.assertEqual(selector.wait(PATIENCE), SelectorExit(exit_status=0))

    def test_a_live_session_from_asyncio(self) -> None:
        kitchen = Receiver(friendly_name="Kitchen", host="192.168.1.31", id="kitchen-1", port=7300)
        server = self.server

        async def host() -> None:
            selector = await AsyncSelectorProcess.start(dataclasses.replace(init_data([]), live_updates=True))
            async with selector:
                await asyncio.to_thread(server.wait_for_panel, selector.pid)
                await asyncio.to_thread(server.xdotool, "mousemove", "0", "0")
                height = await asyncio.to_thread(server.focused_height)
                await selector.update_receivers([kitchen])
                await asyncio.to_thread(server.wait_for_height, lambda h: h > height, "the kitchen shows")
                await asyncio.to_thread(server.key, "End", "space")
                chosen = ReceiverSelection(receiver=kitchen, media_type=MediaType.TAB)
                self.assertEqual(await asyncio.wait_for(selector.next_outcome(), PATIENCE), chosen)
                await selector.report_cast_failure("Busy")
                await selector.close()
                self.assertEqual(await asyncio.wait_for(selector.next_outcome(), PATIENCE), SelectorClosed())
            self.assertEqual(await selector.wait(), SelectorExit(exit_status=0))

        asyncio.run(host())

    def test_a_selector_without_a_display_fails_with_its_message(self) -> None:
        with environment(DISPLAY=None, WAYLAND_DISPLAY=None, QT_QPA_PLATFORM=None):
            with SelectorProcess.start(init_data()) as selector:
                outcome = selector.outcome(PATIENCE)
        assert isinstance(outcome, SelectorFailure), outcome
        self.assertEqual((outcome.exit_status, outcome.signal, outcome.error), (1, None, None))
        self.assertIn("could not connect to display", outcome.message)

if __name__ == "__main__":
    unittest.main()
