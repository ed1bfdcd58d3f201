#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The Python module's records: the input document it writes, the selection lines it reads, and a
live panel's update lines it writes."""

import dataclasses
import json
import os
import subprocess
import unittest

from jsonschema import Draft202012Validator

from hostsupport import NODE_MODULE, SOURCE_DIR, init_data
from receiver_selector import PORT_MAX, PORT_MIN, InitData, MediaType, Receiver, ReceiverSelection
from receiver_selector._records import CLOSE, cast_failure, receivers_update


def receiver(**changes: object) -> Receiver:
    fields = {"friendly_name": "Living room", "host": "192.168.1.20", "id": "living-room-1", "port": 7300}
    fields.update(changes)
    return Receiver(**fields)  # type: ignore[arg-type]


def selection_line(receiver_json: str = '{"friendlyName":"Living room","host":"192.168.1.20",'
                   '"id":"living-room-1","port":7300}', media_type: str = "1") -> bytes:
    return f'{{"receiver":{receiver_json},"mediaType":{media_type}}}'.encode()


class InputDocumentTest(unittest.TestCase):
    def test_every_member_named_as_the_selector_reads_it_in_order(self) -> None:
        self.assertEqual(
            init_data().encode(),
            b'{"receivers":[{"friendlyName":"Living room","host":"192.168.1.20","id":"living-room-1",'
            b'"port":7300}],"defaultMediaType":1,"i18n_extensionName":"Beam Lantern",'
            b'"i18n_castButtonTitle":"Cast","i18n_mediaTypeApp":"App","i18n_mediaTypeTab":"Tab",'
            b'"i18n_mediaTypeScreen":"Screen","i18n_mediaSelectCastLabel":"Cast","i18n_mediaSelectToLabel":"to"}',
        )

    def test_texts_and_ports_go_out_exactly(self) -> None:
        cases = [
            ("the largest port", receiver(port=PORT_MAX), b'"port":9223372036854775807'),
            ("the smallest port", receiver(port=PORT_MIN), b'"port":-9223372036854775808'),
            ("quotes, backslashes and controls escaped", receiver(friendly_name='a"b\\c\n\x01'),
             b'"friendlyName":"a\\"b\\\\c\\n\\u0001"'),
            ("other characters as UTF-8", receiver(friendly_name="Salon – 客厅 📺"),
             '"friendlyName":"Salon – 客厅 📺"'.encode()),
            ("undecodable bytes as the bytes they stand for",
             receiver(friendly_name="📺 TV".encode()[:2].decode("utf-8", "surrogateescape")),
             b'"friendlyName":"\xf0\x9f"'),
            ("any other lone surrogate as its escape", receiver(friendly_name="\ud83d!"),
             b'"friendlyName":"\\ud83d!"'),
        ]
        for name, value, expected in cases:
            with self.subTest(name):
                self.assertIn(expected, init_data([value]).encode())

    def test_the_record_keeps_its_own_list_of_receivers(self) -> None:
        receivers = [receiver()]
        record = init_data(receivers)
        receivers.append(receiver(id="kitchen"))
        self.assertEqual(record.receivers, (receiver(),))
        self.assertEqual(record, init_data([receiver()]))

    def test_what_it_writes_is_valid_to_the_documents_schema(self) -> None:
        with open(os.path.join(SOURCE_DIR, "docs", "input-document.schema.json"), encoding="utf-8") as f:
            validator = Draft202012Validator(json.load(f))
        for document in (init_data(), init_data([]), init_data([receiver(port=PORT_MIN), receiver(port=PORT_MAX),
                                                                 receiver(friendly_name="\ud83d")])):
            with self.subTest(document=document):
                validator.validate(json.loads(document.encode()))


class WrongValuesTest(unittest.TestCase):
    """A value of the wrong type, or out of range, is refused where it is written, naming its field."""

    def test_each_is_refused_with_the_fields_name(self) -> None:
        texts = {name: "" for name in ("i18n_extension_name", "i18n_cast_button_title", "i18n_media_type_app",
                                       "i18n_media_type_tab", "i18n_media_type_screen",
                                       "i18n_media_select_cast_label", "i18n_media_select_to_label")}

        def document(**changes: object) -> object:
            fields: dict[str, object] = {"receivers": [], "default_media_type": MediaType.TAB, **texts}
            fields.update(changes)
            return InitData(**fields)  # type: ignore[arg-type]

        cases = [
            ("a port given as text", lambda: receiver(port="4711"), TypeError, "Receiver.port"),
            ("a port given as a bool", lambda: receiver(port=True), TypeError, "Receiver.port"),
            ("a port with a fraction", lambda: receiver(port=4711.0), TypeError, "Receiver.port"),
            ("a port past 64 bits", lambda: receiver(port=PORT_MAX + 1), ValueError, "Receiver.port"),
            ("a port below 64 bits", lambda: receiver(port=PORT_MIN - 1), ValueError, "Receiver.port"),
            ("a name that is None", lambda: receiver(friendly_name=None), TypeError, "Receiver.friendly_name"),
            ("a host given as bytes", lambda: receiver(host=b"10.0.0.7"), TypeError, "Receiver.host"),
            ("an id given as a number", lambda: receiver(id=7), TypeError, "Receiver.id"),
            ("media type 3", lambda: document(default_media_type=3), ValueError, "InitData.default_media_type"),
            ("media type -1", lambda: document(default_media_type=-1), ValueError, "InitData.default_media_type"),
            ("a media type given as text", lambda: document(default_media_type="1"), TypeError,
             "InitData.default_media_type"),
            ("a media type given as a bool", lambda: document(default_media_type=True), TypeError,
             "InitData.default_media_type"),
            ("a receiver given as a dict", lambda: document(receivers=[receiver(), {"id": "den"}]), TypeError,
             "InitData.receivers[1]"),
            ("receivers given as a str", lambda: document(receivers="Den"), TypeError, "InitData.receivers"),
            ("a text that is None", lambda: document(i18n_media_type_tab=None), TypeError,
             "InitData.i18n_media_type_tab"),
            ("liveUpdates given as 1", lambda: document(live_updates=1), TypeError, "InitData.live_updates"),
            ("an update's receiver given as a dict", lambda: receivers_update([{"id": "den"}]),  # type: ignore[list-item]
             TypeError, "receivers[0]"),
            ("a cast failure's text given as a number", lambda: cast_failure(404),  # type: ignore[arg-type]
             TypeError, "text"),
            ("a selection's media type 3",
             lambda: ReceiverSelection(receiver=receiver(), media_type=3),  # type: ignore[arg-type]
             ValueError, "ReceiverSelection.media_type"),
        ]
        for name, make, error, field in cases:
            with self.subTest(name):
                with self.assertRaises(error) as raised:
                    make()
                self.assertTrue(str(raised.exception).startswith(f"{field}: "), raised.exception)

    def test_a_media_type_given_as_its_number_is_kept_as_the_media_type(self) -> None:
        record = dataclasses.replace(init_data(), default_media_type=2)  # type: ignore[arg-type]
        self.assertIs(record.default_media_type, MediaType.SCREEN)
        self.assertEqual(record, dataclasses.replace(init_data(), default_media_type=MediaType.SCREEN))


class LivePanelTest(unittest.TestCase):
    def test_live_updates_is_written_only_when_asked_for(self) -> None:
        plain = init_data().encode()
        self.assertNotIn(b"liveUpdates", plain)
        self.assertEqual(dataclasses.replace(init_data(), live_updates=True).encode(),
                         plain[:-1] + b',"liveUpdates":true}')

    def test_update_lines_are_one_line_each_written_as_the_documents_are(self) -> None:
        self.assertEqual(receivers_update([]), b'{"receivers":[]}\n')
        self.assertEqual(
            receivers_update([receiver(port=PORT_MAX), receiver(friendly_name="a\nb \ud83d")]),
            b'{"receivers":[{"friendlyName":"Living room","host":"192.168.1.20","id":"living-room-1",'
            b'"port":9223372036854775807},{"friendlyName":"a\\nb \\ud83d","host":"192.168.1.20",'
            b'"id":"living-room-1","port":7300}]}\n')
        self.assertEqual(cast_failure('Busy "now"\n'), b'{"castFailed":"Busy \\"now\\"\\n"}\n')
        self.assertEqual(CLOSE, b'{"close":true}\n')

    def test_what_it_writes_is_valid_to_the_schemas(self) -> None:
        with open(os.path.join(SOURCE_DIR, "docs", "update-line.schema.json"), encoding="utf-8") as f:
            updates = Draft202012Validator(json.load(f))
        for line in (receivers_update([receiver(port=PORT_MIN), receiver()]), receivers_update([]),
                     cast_failure("Le téléviseur ne répond pas."), CLOSE):
            with self.subTest(line=line):
                self.assertTrue(line.endswith(b"\n"))
                self.assertEqual(line.count(b"\n"), 1)
                updates.validate(json.loads(line))
        with open(os.path.join(SOURCE_DIR, "docs", "input-document.schema.json"), encoding="utf-8") as f:
            Draft202012Validator(json.load(f)).validate(
                json.loads(dataclasses.replace(init_data(), live_updates=True).encode()))


class BothModulesTest(unittest.TestCase):
    def test_the_node_module_writes_the_same_documents(self) -> None:
        # So that what is shown of the Python module's documents (the schema above, the panel's
        # tests) holds for the Node.js module's too. Undecodable bytes have no JavaScript string.
        texts = ["Living room", "", 'a"b\\c\n\r\t\b\f\x01\x1f\x7f', "Salon – 客厅 📺", "\u2028\u2029", "\ud83d cut",
                 "\udc00 low half"]
        record = init_data([receiver(friendly_name=text, host=text[::-1], id=f"{text}{port}", port=port)
                            for text in texts for port in (0, -1, 7300, PORT_MIN, PORT_MAX)])
        self.assertEqual(self.node_document(record), record.encode())
        self.assertEqual(self.node_document(init_data([])), init_data([]).encode())
        live = dataclasses.replace(record, live_updates=True)
        self.assertEqual(self.node_document(live), live.encode())

    def test_the_node_module_writes_the_same_update_lines(self) -> None:
        def js(text: str) -> str:
            return json.dumps(text)

        texts = ["Living room", "", 'a"b\\c\n\x01', "Salon – 客厅 📺", "\ud83d cut"]
        receivers = [receiver(friendly_name=text, id=text, port=port) for text in texts for port in (PORT_MIN, PORT_MAX)]
        listed = ",".join(f"{{friendlyName:{js(r.friendly_name)},host:{js(r.host)},id:{js(r.id)},port:{r.port}n}}"
                          for r in receivers)
        failures = ",".join(js(text) for text in texts)
        script = (f"const m = require({json.dumps(NODE_MODULE)});"
                  f"process.stdout.write(m.encodeReceiversUpdate([{listed}]) + m.encodeReceiversUpdate([])"
                  f" + [{failures}].map(m.encodeCastFailure).join(''))")
        written = subprocess.run(["/usr/bin/node", "-e", script], check=True, capture_output=True).stdout
        self.assertEqual(written, receivers_update(receivers) + receivers_update([])
                         + b"".join(cast_failure(text) for text in texts))

    @staticmethod
    def node_document(record: InitData) -> bytes:
        def js(text: str) -> str:
            return json.dumps(text)  # \uXXXX escapes: a JavaScript string literal, lone surrogates too

        receivers = ",".join(
            f"{{friendlyName:{js(r.friendly_name)},host:{js(r.host)},id:{js(r.id)},port:{r.port}n}}"
            for r in record.receivers)
        texts = ",".join(f"{key}:{js(getattr(record, name))}" for key, name in (
            ("i18n_extensionName", "i18n_extension_name"), ("i18n_castButtonTitle", "i18n_cast_button_title"),
            ("i18n_mediaTypeApp", "i18n_media_type_app"), ("i18n_mediaTypeTab", "i18n_media_type_tab"),
            ("i18n_mediaTypeScreen", "i18n_media_type_screen"),
            ("i18n_mediaSelectCastLabel", "i18n_media_select_cast_label"),
            ("i18n_mediaSelectToLabel", "i18n_media_select_to_label")))
        live = ",liveUpdates:true" if record.live_updates else ""
        script = (f"process.stdout.write(require({json.dumps(NODE_MODULE)}).encodeInitData("
                  f"{{receivers:[{receivers}],defaultMediaType:{int(record.default_media_type)},{texts}{live}}}))")
        return subprocess.run(["/usr/bin/node", "-e", script], check=True, capture_output=True).stdout


class SelectionDocumentTest(unittest.TestCase):
    def test_reads_a_selection_the_way_the_selector_writes_it(self) -> None:
        self.assertEqual(
            ReceiverSelection.decode(selection_line()),
            ReceiverSelection(receiver=receiver(), media_type=MediaType.TAB),
        )

    def test_reads_what_a_reader_should_take(self) -> None:
        cases = [
            ("the largest port", selection_line('{"friendlyName":"","host":"","id":"","port":9223372036854775807}'),
             ReceiverSelection(receiver=receiver(friendly_name="", host="", id="", port=PORT_MAX),
                               media_type=MediaType.TAB)),
            ("the smallest port and screen",
             selection_line('{"friendlyName":"a","host":"b","id":"c","port":-9223372036854775808}', "2"),
             ReceiverSelection(receiver=receiver(friendly_name="a", host="b", id="c", port=PORT_MIN),
                               media_type=MediaType.SCREEN)),
            ("members found by name, whitespace between, other members ignored",
             b' {"mediaType" : 0, "extra": [1, {"deep": null}], "receiver": {"port": 7300, "id": "living-room-1",'
             b' "host": "192.168.1.20", "friendlyName": "Living room", "x": true}} ',
             ReceiverSelection(receiver=receiver(), media_type=MediaType.APP)),
            ("the last of a name given twice", selection_line(media_type='0,"mediaType":2'),
             ReceiverSelection(receiver=receiver(), media_type=MediaType.SCREEN)),
            ("U+FFFD as the selector writes a repaired text",
             selection_line('{"friendlyName":"\ufffd TV","host":"h","id":"i","port":1}'),
             ReceiverSelection(receiver=receiver(friendly_name="\ufffd TV", host="h", id="i", port=1),
                               media_type=MediaType.TAB)),
        ]
        for name, line, expected in cases:
            with self.subTest(name):
                self.assertEqual(ReceiverSelection.decode(line), expected)

    def test_refuses_what_is_not_a_selection_document(self) -> None:
        good = '{"friendlyName":"a","host":"b","id":"c","port":%s}'
        cases = [
            ("not JSON", b"casting"),
            ("an empty line", b""),
            ("not an object", b"[]"),
            ("text after the document", selection_line() + b" x"),
            ("no receiver", b'{"mediaType":1}'),
            ("no mediaType", b'{"receiver":{"friendlyName":"a","host":"b","id":"c","port":1}}'),
            ("a null member", selection_line('{"friendlyName":null,"host":"b","id":"c","port":1}')),
            ("an id given as a number", selection_line('{"friendlyName":"a","host":"b","id":7,"port":1}')),
            ("a port given as text", selection_line(good % '"7300"')),
            ("a port with a fraction", selection_line(good % "7300.0")),
            ("a port with an exponent", selection_line(good % "8e3")),
            ("a port given as true", selection_line(good % "true")),
            ("a port past 64 bits", selection_line(good % "9223372036854775808")),
            ("a port below 64 bits", selection_line(good % "-9223372036854775809")),
            ("NaN, which is no JSON", selection_line(good % "NaN")),
            ("Infinity, which is no JSON", selection_line(good % "Infinity")),
            ("media type 3", selection_line(media_type="3")),
            ("media type -1", selection_line(media_type="-1")),
            ("media type as text", selection_line(media_type='"1"')),
            ("ill-formed UTF-8", selection_line(good % "1").replace(b'"a"', b'"\xff"')),
            ("a byte order mark", b"\xef\xbb\xbf" + selection_line()),
            ("nested past the reader's stack", b"[" * 200_000),
        ]
        for name, line in cases:
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    ReceiverSelection.decode(line)


if __name__ == "__main__":
    unittest.main()
