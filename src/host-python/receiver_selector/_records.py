# SPDX-License-Identifier: MIT
"""The records a host hands to the selector and gets back, and their JSON documents."""

from __future__ import annotations

import enum
import json
import re
from collections.abc import Iterable, Sequence
from dataclasses import dataclass
from typing import Any, NoReturn, TypeVar

# The port is a 64-bit signed integer on the selector's side.
PORT_MIN = -(2**63)
PORT_MAX = 2**63 - 1


class MediaType(enum.IntEnum):
    """The kind of media to cast; in JSON, its integer value."""

    APP = 0
    TAB = 1
    SCREEN = 2


@dataclass(frozen=True, kw_only=True, slots=True)
class Receiver:
    """One cast receiver as the host knows it. The selector shows the name and host:port, never the
    id, and gives all four back unchanged when the receiver is chosen. A field of the wrong type
    raises TypeError, a port outside PORT_MIN to PORT_MAX ValueError, each naming the field."""

    friendly_name: str
    host: str
    id: str
    port: int

    def __post_init__(self) -> None:
        for name in ("friendly_name", "host", "id"):
            _check_text(getattr(self, name), f"Receiver.{name}")
        _check_integer(self.port, "Receiver.port", PORT_MIN, PORT_MAX)


@dataclass(frozen=True, kw_only=True, slots=True)
class InitData:
    """The input document: the receivers to offer, the media type to preselect and every text the
    panel shows, already translated. live_updates asks for a live panel, which takes update lines
    while it is open (SelectorProcess.update_receivers and the others); it is written only when
    set, so that a document without it is what it always was."""

    receivers: Sequence[Receiver]
    default_media_type: MediaType
    i18n_extension_name: str
    i18n_cast_button_title: str
    i18n_media_type_app: str
    i18n_media_type_tab: str
    i18n_media_type_screen: str
    i18n_media_select_cast_label: str
    i18n_media_select_to_label: str
    live_updates: bool = False

    def __post_init__(self) -> None:
        """Raises TypeError for a field of the wrong type and ValueError for a media type other
        than 0, 1 and 2, each naming the field."""
        # A record is a value: a list the host goes on changing must not change it.
        object.__setattr__(self, "receivers", _receivers(self.receivers, "InitData.receivers"))
        object.__setattr__(self, "default_media_type",
                           _media_type(self.default_media_type, "InitData.default_media_type"))
        for name in ("i18n_extension_name", "i18n_cast_button_title", "i18n_media_type_app", "i18n_media_type_tab",
                     "i18n_media_type_screen", "i18n_media_select_cast_label", "i18n_media_select_to_label"):
            _check_text(getattr(self, name), f"InitData.{name}")
        if not isinstance(self.live_updates, bool):
            raise TypeError(f"InitData.live_updates: expected a bool, found {_kind(self.live_updates)}")

    def encode(self) -> bytes:
        """The document as the selector's argument: compact JSON, UTF-8.

        A text may carry undecodable bytes as Python keeps them, decoded with
        errors="surrogateescape" (U+DC80 to U+DCFF): those go out as the bytes they stand for, and
        the selector repairs them as it repairs any ill-formed UTF-8 (one U+FFFD per maximal
        subpart). Any other lone surrogate goes out as its JSON escape, which the selector reads as
        U+FFFD. So every text can be sent, and what comes back is what the panel showed.
        """
        members = [
            ("receivers", "[" + ",".join(_receiver_json(r) for r in self.receivers) + "]"),
            ("defaultMediaType", json.dumps(self.default_media_type)),
            ("i18n_extensionName", _text(self.i18n_extension_name)),
            ("i18n_castButtonTitle", _text(self.i18n_cast_button_title)),
            ("i18n_mediaTypeApp", _text(self.i18n_media_type_app)),
            ("i18n_mediaTypeTab", _text(self.i18n_media_type_tab)),
            ("i18n_mediaTypeScreen", _text(self.i18n_media_type_screen)),
            ("i18n_mediaSelectCastLabel", _text(self.i18n_media_select_cast_label)),
            ("i18n_mediaSelectToLabel", _text(self.i18n_media_select_to_label)),
        ]
        if self.live_updates:
            members.append(("liveUpdates", "true"))
        return _utf8(_object(members))


@dataclass(frozen=True, kw_only=True, slots=True)
class ReceiverSelection:
    """What the user chose: the pressed row's receiver and the media type in the pop-up then."""

    receiver: Receiver
    media_type: MediaType

    def __post_init__(self) -> None:
        if not isinstance(self.receiver, Receiver):
            raise TypeError(f"ReceiverSelection.receiver: expected a Receiver, found {_kind(self.receiver)}")
        object.__setattr__(self, "media_type", _media_type(self.media_type, "ReceiverSelection.media_type"))

    @classmethod
    def decode(cls, line: bytes) -> ReceiverSelection:
        """Reads a selection document (one line, without its line feed) as strictly as the selector
        reads its input: every member present and of its JSON type, integers written as integers
        and within 64 bits, members of other names ignored. Raises ValueError otherwise."""
        try:
            document = json.loads(line.decode("utf-8"), parse_constant=_not_json)
        except RecursionError as error:
            raise ValueError("the document nests too deeply") from error
        top = _as(dict, document, "the document")
        receiver = _as(dict, _member(top, "receiver"), "receiver")
        return cls(
            receiver=Receiver(
                friendly_name=_as(str, _member(receiver, "friendlyName"), "friendlyName"),
                host=_as(str, _member(receiver, "host"), "host"),
                id=_as(str, _member(receiver, "id"), "id"),
                port=_integer(_member(receiver, "port"), "port", PORT_MIN, PORT_MAX),
            ),
            media_type=MediaType(_integer(_member(top, "mediaType"), "mediaType", 0, 2)),
        )


def receivers_update(receivers: Sequence[Receiver]) -> bytes:
    """The update line that gives a live panel its receivers from now on, its line feed included;
    texts as InitData.encode writes them. Raises TypeError for what is not a list of Receivers."""
    listed = _receivers(receivers, "receivers")
    return _utf8(_object([("receivers", "[" + ",".join(_receiver_json(r) for r in listed) + "]")])) + b"\n"


def cast_failure(text: str) -> bytes:
    """The update line that says the cast of the last selection did not start, and why. Raises
    TypeError for a text that is not a str."""
    _check_text(text, "text")
    return _utf8(_object([("castFailed", _text(text))])) + b"\n"


CLOSE = b'{"close":true}\n'


def _kind(value: object) -> str:
    return "None" if value is None else type(value).__name__


def _check_text(value: object, field: str) -> None:
    if not isinstance(value, str):
        raise TypeError(f"{field}: expected a str, found {_kind(value)}")


def _check_integer(value: object, field: str, lowest: int, highest: int) -> int:
    # True and False are ints to Python, but no number to JSON.
    if not isinstance(value, int) or isinstance(value, bool):
        raise TypeError(f"{field}: expected an int, found {_kind(value)}")
    if not lowest <= value <= highest:
        raise ValueError(f"{field}: {value} is outside {lowest} to {highest}")
    return value


def _media_type(value: object, field: str) -> MediaType:
    return MediaType(_check_integer(value, field, MediaType.APP, MediaType.SCREEN))


def _receivers(receivers: object, field: str) -> tuple[Receiver, ...]:
    # A str is a sequence too, of one-letter strs.
    if isinstance(receivers, (str, bytes)) or not isinstance(receivers, Iterable):
        raise TypeError(f"{field}: expected a sequence of Receivers, found {_kind(receivers)}")
    listed = tuple(receivers)
    for index, receiver in enumerate(listed):
        if not isinstance(receiver, Receiver):
            raise TypeError(f"{field}[{index}]: expected a Receiver, found {_kind(receiver)}")
    return listed


def _receiver_json(receiver: Receiver) -> str:
    return _object(
        [
            ("friendlyName", _text(receiver.friendly_name)),
            ("host", _text(receiver.host)),
            ("id", _text(receiver.id)),
            ("port", json.dumps(receiver.port)),
        ]
    )


def _object(members: list[tuple[str, str]]) -> str:
    return "{" + ",".join(f'"{key}":{value}' for key, value in members) + "}"


def _text(text: str) -> str:
    # Escapes what JSON requires and leaves everything else, lone surrogates too, to _utf8.
    return json.dumps(text, ensure_ascii=False)


_LONE_SURROGATE = re.compile("[\ud800-\udfff]")


def _utf8(document: str) -> bytes:
    pieces = []
    start = 0
    for match in _LONE_SURROGATE.finditer(document):
        pieces.append(document[start : match.start()].encode())
        code = ord(match.group())
        pieces.append(bytes([code - 0xDC00]) if 0xDC80 <= code <= 0xDCFF else b"\\u%04x" % code)
        start = match.end()
    pieces.append(document[start:].encode())
    return b"".join(pieces)


def _not_json(constant: str) -> NoReturn:
    raise ValueError(f"{constant} is not JSON")


def _member(document: dict[str, Any], key: str) -> Any:
    value = document.get(key)
    if value is None:
        raise ValueError(f"{key} is missing or null")
    return value


T = TypeVar("T")
_JSON_NAMES: dict[type, str] = {dict: "object", str: "string"}


def _as(kind: type[T], value: Any, what: str) -> T:
    if not isinstance(value, kind):
        raise ValueError(f"{what} is not a JSON {_JSON_NAMES[kind]}")
    return value


def _integer(value: Any, what: str, lowest: int, highest: int) -> int:
    # json gives an integer token as int and 7300.0 or 8e3 as float; true and false are ints to
    # Python but not to JSON.
    if not isinstance(value, int) or isinstance(value, bool):
        raise ValueError(f"{what} is not an integer")
    if not lowest <= value <= highest:
        raise ValueError(f"{what} is not within {lowest} to {highest}")
    return value
