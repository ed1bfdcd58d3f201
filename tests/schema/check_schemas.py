#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The JSON Schemas in docs/ against the documents the selector really reads and writes.

Run with Debian's /usr/bin/python3 (python3-jsonschema is a Debian package; a pyenv or venv Python
lacks it):

    /usr/bin/python3 check_schemas.py --source-dir TREE --selector PATH/TO/receiver-selector \
        --selection-line PATH/TO/selection-line --update-reader PATH/TO/exchange-test-driver \
        [--record-documents FOLDER]

The schemas must be valid draft 2020-12 schemas; every example document must be valid and read by
the selector; every selection line that the selector's own code writes for them must be valid; and
the documents that the manual page's contract refuses must be refused by the schema too,
except those a schema cannot tell apart, which are listed here as valid to the schema and refused by
the selector. Whether the selector reads or refuses a document is asked of the real executable,
without a display: a refusal is its message and status 1 before anything of the desktop starts, and
a document it reads goes on to Qt, which then fails for want of a display. Whether an update line is
taken or refused is asked of the selector's own reader of its standard input, run as the exchange
layer's test driver runs it, since a live panel needs a display.
"""

import argparse
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import unittest

from jsonschema import Draft202012Validator

ARGS = None

DRAFT_2020_12 = "https://json-schema.org/draft/2020-12/schema"
PARSE_MESSAGE = b"Error: Failed to parse input data\n"
UPDATE_MESSAGE = b"Error: Failed to parse update data\n"
RECEIVER_KEYS = ("friendlyName", "host", "id", "port")
INIT_DATA_KEYS = (
    "receivers",
    "defaultMediaType",
    "i18n_extensionName",
    "i18n_castButtonTitle",
    "i18n_mediaTypeApp",
    "i18n_mediaTypeTab",
    "i18n_mediaTypeScreen",
    "i18n_mediaSelectCastLabel",
    "i18n_mediaSelectToLabel",
)
# The one member an input document may leave out.
OPTIONAL_INIT_DATA_KEYS = ("liveUpdates",)
UPDATE_KEYS = ("receivers", "castFailed", "close")
# The longest update line the selector takes, its line feed not counted.
LONGEST_UPDATE_LINE = 1024 * 1024
# The level of nesting past which the selector refuses a document, ignored members included.
MAX_DEPTH = 4096
# Generous: the sanitizer build on a loaded machine starts slowly. No timing is asserted.
RUN_TIMEOUT = 60


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def source_file(name):
    """The one file of that name under src/, wherever the layers keep their headers."""
    found = glob.glob(os.path.join(ARGS.source_dir, "src", "**", name), recursive=True)
    assert len(found) == 1, (name, found)
    return found[0]


def schema_path(name):
    return os.path.join(ARGS.source_dir, "docs", name)


def base_document():
    """A small valid document, as its text: every value written as the selector wants it."""
    return (
        '{"receivers": [{"friendlyName": "Living room", "host": "192.168.1.20", "id": "living-room-1",'
        ' "port": 7300}, {"friendlyName": "Kitchen", "host": "192.168.1.31", "id": "kitchen-speaker",'
        ' "port": 7300}],'
        ' "defaultMediaType": 1, "i18n_extensionName": "Beam Lantern", "i18n_castButtonTitle": "Cast",'
        ' "i18n_mediaTypeApp": "App", "i18n_mediaTypeTab": "Tab", "i18n_mediaTypeScreen": "Screen",'
        ' "i18n_mediaSelectCastLabel": "Cast", "i18n_mediaSelectToLabel": "to"}'
    )


def replaced(text, old, new):
    """`text` with its one occurrence of `old` replaced; fails loudly when the edit would not apply."""
    assert text.count(old) == 1, (old, text)
    return text.replace(old, new)


def selector_environment():
    """The caller's environment without any display, so that nothing can open a window."""
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "XDG_RUNTIME_DIR"):
        env.pop(name, None)
    return env


def record(kind, content):
    """Keeps what the test gives the selector in the folder --record-documents names, one file each,
    for the checker's agreement test to give the checker and the selector again."""
    if ARGS.record_documents is None:
        return
    os.makedirs(ARGS.record_documents, exist_ok=True)
    path = os.path.join(ARGS.record_documents, f"{kind}-{len(os.listdir(ARGS.record_documents)):04}")
    with open(path, "wb") as f:
        f.write(content)


def run_selector(document):
    """The real executable on one document (text or bytes), without a display."""
    argument = document.encode("utf-8", "surrogatepass") if isinstance(document, str) else document
    record("document", argument)
    return subprocess.run(
        [ARGS.selector, argument],
        stdin=subprocess.DEVNULL,
        capture_output=True,
        env=selector_environment(),
        timeout=RUN_TIMEOUT,
        check=False,
    )


def selection_line(document, row):
    """The line the selector's own code writes for a press on `row` with the default media type."""
    argument = document.encode("utf-8", "surrogatepass") if isinstance(document, str) else document
    result = subprocess.run(
        [ARGS.selection_line, argument, str(row)],
        stdin=subprocess.DEVNULL,
        capture_output=True,
        timeout=RUN_TIMEOUT,
        check=False,
    )
    assert result.returncode == 0 and result.stderr == b"", (result.returncode, result.stderr)
    return result.stdout


def manual_page_text():
    """receiver-selector(1) as plain text, every run of whitespace made one space."""
    page = subprocess.run(
        ["groff", "-man", "-Tascii", "-P-c", "-P-b", "-P-u", "-rLL=5000n",
         os.path.join(ARGS.source_dir, "docs", "receiver-selector.1")],
        capture_output=True, text=True, check=True,
    ).stdout
    return " ".join(page.split())


def read_updates(lines):
    """The selector's reader of update lines on `lines` (bytes) as its standard input: what it took
    (one line of the driver's each) and how it ended."""
    record("updates", lines)
    return subprocess.run([ARGS.update_reader, "updates"], input=lines, capture_output=True, timeout=RUN_TIMEOUT,
                          check=False)


class SelectorCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.input_schema = load(schema_path("input-document.schema.json"))
        cls.selection_schema = load(schema_path("selection-document.schema.json"))
        cls.update_schema = load(schema_path("update-line.schema.json"))
        cls.input_validator = Draft202012Validator(cls.input_schema)
        cls.selection_validator = Draft202012Validator(cls.selection_schema)
        cls.update_validator = Draft202012Validator(cls.update_schema)

    def assertReadBySelector(self, document):
        result = run_selector(document)
        # Past the reading the selector loads Qt, which cannot start without a display: status 1
        # with Qt's explanation, never one of the selector's own messages, and nothing on stdout.
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stdout, b"")
        self.assertNotEqual(result.stderr, b"")
        self.assertFalse(result.stderr.startswith(b"Error: "), result.stderr)
        self.assertIn(b"could not connect to display", result.stderr)

    def assertRefusedBySelector(self, document):
        result = run_selector(document)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stderr, PARSE_MESSAGE)
        self.assertEqual(result.stdout, b"")

    def assertTakenAsAnUpdate(self, line):
        result = read_updates(line + b"\n")
        self.assertEqual((result.returncode, result.stderr), (0, b""), line[:200])
        self.assertEqual(result.stdout.count(b"\n"), 1, result.stdout[:200])

    def assertRefusedAsAnUpdate(self, line):
        result = read_updates(line + b"\n")
        self.assertEqual((result.returncode, result.stderr), (1, UPDATE_MESSAGE), line[:200])
        self.assertEqual(result.stdout, b"")

    def assertValid(self, validator, instance):
        errors = [e.message for e in validator.iter_errors(instance)]
        self.assertEqual(errors, [])

    def assertInvalid(self, validator, instance):
        self.assertFalse(validator.is_valid(instance), instance)


class SchemasAreSchemas(SelectorCase):
    def test_each_is_a_valid_draft_2020_12_schema_of_this_program(self):
        for name, schema in (("input-document", self.input_schema), ("selection-document", self.selection_schema),
                             ("update-line", self.update_schema)):
            with self.subTest(name):
                Draft202012Validator.check_schema(schema)
                self.assertEqual(schema["$schema"], DRAFT_2020_12)
                self.assertEqual(schema["$id"], f"urn:receiver-selector:{name}")
                self.assertTrue(schema["title"])
                self.assertTrue(schema["description"])
                self.assertEqual(schema["type"], "object")

    def test_no_object_is_closed_to_unknown_members(self):
        # The selector ignores members with other names at every level; a schema that forbade
        # them would refuse documents the selector shows.
        def walk(node, where):
            if isinstance(node, dict):
                for key in ("additionalProperties", "unevaluatedProperties"):
                    self.assertNotIn(node.get(key), (False, {"not": {}}), f"{where}.{key}")
                for key, value in node.items():
                    walk(value, f"{where}.{key}")
            elif isinstance(node, list):
                for i, value in enumerate(node):
                    walk(value, f"{where}[{i}]")

        walk(self.input_schema, "input")
        walk(self.selection_schema, "selection")
        walk(self.update_schema, "update")

    def test_the_schemas_require_exactly_the_members_the_records_declare(self):
        self.assertEqual(tuple(self.input_schema["required"]), INIT_DATA_KEYS)
        self.assertEqual(tuple(self.input_schema["properties"]), INIT_DATA_KEYS + OPTIONAL_INIT_DATA_KEYS)
        self.assertEqual(self.input_schema["properties"]["liveUpdates"]["type"], "boolean")
        self.assertEqual(tuple(self.update_schema["properties"]), UPDATE_KEYS)
        # An update line's receivers are the input document's, word for word.
        self.assertEqual(self.update_schema["$defs"]["receiver"], self.input_schema["$defs"]["receiver"])
        receiver = self.input_schema["$defs"]["receiver"]
        self.assertEqual(tuple(receiver["required"]), RECEIVER_KEYS)
        self.assertEqual(tuple(self.selection_schema["required"]), ("receiver", "mediaType"))
        self.assertEqual(tuple(self.selection_schema["properties"]["receiver"]["required"]), RECEIVER_KEYS)

    def test_the_record_headers_declare_the_members_the_test_knows(self):
        # The test's member lists come from the records themselves, so that a member added there
        # and not to the schemas fails here.
        with open(source_file("JsonRecords.h"), encoding="utf-8") as f:
            text = f.read()

        def declared(name):
            match = re.search(r"KeySet<\w+, \d+> " + name + r"\{\{(.*?)\}\}", text, re.S)
            self.assertIsNotNone(match, name)
            return tuple(re.findall(r'"([^"]*)"', match.group(1)))

        self.assertEqual(declared("initDataKeys"), INIT_DATA_KEYS + OPTIONAL_INIT_DATA_KEYS)
        self.assertEqual(declared("updateKeys"), UPDATE_KEYS)
        self.assertEqual(declared("receiverKeys"), RECEIVER_KEYS)
        self.assertEqual(declared("receiverSelectionKeys"), ("receiver", "mediaType"))


class ExamplesAndSelections(SelectorCase):
    def examples(self):
        paths = sorted(glob.glob(os.path.join(ARGS.source_dir, "examples", "*.json")))
        self.assertIn(os.path.join(ARGS.source_dir, "examples", "input.json"), paths)
        return paths

    def test_every_example_is_valid_and_read_by_the_selector(self):
        for path in self.examples():
            with self.subTest(os.path.basename(path)):
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                self.assertValid(self.input_validator, json.loads(text))
                self.assertReadBySelector(text)

    def test_the_selection_lines_for_the_examples_are_valid_and_of_the_readmes_form(self):
        for path in self.examples():
            with open(path, encoding="utf-8") as f:
                text = f.read()
            document = json.loads(text)
            count = len(document["receivers"])
            # A live panel's example may start with no receivers, and no row to press.
            for row in sorted({0, count // 2, count - 1}) if count else []:
                with self.subTest(f"{os.path.basename(path)} row {row}"):
                    line = selection_line(text, row)
                    # One line of compact JSON in UTF-8, one line feed and nothing else.
                    self.assertTrue(line.endswith(b"\n"), line)
                    self.assertEqual(line.count(b"\n"), 1, line)
                    self.assertNotIn(b"\r", line)
                    selection = json.loads(line.decode("utf-8"))
                    self.assertValid(self.selection_validator, selection)
                    receiver = document["receivers"][row]
                    expected = {
                        "receiver": {key: receiver[key] for key in RECEIVER_KEYS},
                        "mediaType": document["defaultMediaType"],
                    }
                    self.assertEqual(selection, expected)
                    compact = json.dumps(expected, separators=(",", ":"), ensure_ascii=False) + "\n"
                    self.assertEqual(line.decode("utf-8"), compact)

    def test_the_manual_pages_selection_line_is_the_one_written_for_its_example_document(self):
        # The page's example passes a document in single quotes; SELECTION DOCUMENT shows the line
        # written for a press on its first row.
        text = manual_page_text()
        start = text.index("$ receiver-selector '") + len("$ receiver-selector '")
        document = text[start:text.index("'", start)]
        section = text[text.index(" SELECTION DOCUMENT "):]
        shown, _ = json.JSONDecoder().raw_decode(section, section.index('{"receiver":'))
        self.assertValid(self.input_validator, json.loads(document))
        self.assertValid(self.selection_validator, shown)
        line = json.dumps(shown, separators=(",", ":"), ensure_ascii=False) + "\n"
        self.assertEqual(selection_line(document, 0).decode("utf-8"), line)

    def test_a_selection_the_selector_never_writes_is_invalid(self):
        good = json.loads(selection_line(base_document(), 1))
        self.assertValid(self.selection_validator, good)
        cases = {
            "a media type of 3": dict(good, mediaType=3),
            "a media type as a string": dict(good, mediaType="1"),
            "no media type": {"receiver": good["receiver"]},
            "no receiver": {"mediaType": 1},
            "a null receiver": dict(good, receiver=None),
            "a port as a string": dict(good, receiver=dict(good["receiver"], port="7300")),
            "a port with a fraction": dict(good, receiver=dict(good["receiver"], port=7300.5)),
            "a port beyond 64 bits": dict(good, receiver=dict(good["receiver"], port=2**63)),
            "a receiver without its id": {
                "receiver": {k: v for k, v in good["receiver"].items() if k != "id"},
                "mediaType": 1,
            },
            "an array": [good],
        }
        for what, instance in cases.items():
            with self.subTest(what):
                self.assertInvalid(self.selection_validator, instance)


class TheContract(SelectorCase):
    def test_the_base_document_is_valid_and_read(self):
        self.assertValid(self.input_validator, json.loads(base_document()))
        self.assertReadBySelector(base_document())

    def refused_by_both(self):
        """Documents the manual page's contract refuses and the schema can tell: name -> text."""
        base = base_document()
        cases = {}
        for key in INIT_DATA_KEYS:
            cases[f"no {key}"] = replaced(base, f'"{key}"', f'"x{key}"')
            cases[f"a null {key}"] = replaced(base, f'"{key}": ', f'"{key}": null, "unused": ')
        for key in RECEIVER_KEYS:
            # The first receiver's; the second keeps all of its members.
            cases[f"a receiver without {key}"] = base.replace(f'"{key}"', f'"x{key}"', 1)
            cases[f"a receiver with a null {key}"] = base.replace(f'"{key}": ', f'"{key}": null, "unused": ', 1)
        cases.update({
            "a name in another letter case": replaced(base, '"i18n_castButtonTitle"', '"i18n_castbuttontitle"'),
            "a port given as a string": replaced(base, '"kitchen-speaker", "port": 7300', '"kitchen-speaker", "port": "7300"'),
            "an id given as a number": replaced(base, '"id": "kitchen-speaker"', '"id": 42'),
            "a text given as a number": replaced(base, '"i18n_mediaTypeTab": "Tab"', '"i18n_mediaTypeTab": 1'),
            "a text given as true": replaced(base, '"i18n_mediaTypeTab": "Tab"', '"i18n_mediaTypeTab": true'),
            "a media type of 3": replaced(base, '"defaultMediaType": 1', '"defaultMediaType": 3'),
            "a media type of -1": replaced(base, '"defaultMediaType": 1', '"defaultMediaType": -1'),
            "a media type given as a string": replaced(base, '"defaultMediaType": 1', '"defaultMediaType": "1"'),
            "a media type with a fraction": replaced(base, '"defaultMediaType": 1', '"defaultMediaType": 1.5'),
            "receivers as an object": replaced(base, '"receivers": [', '"receivers": {"x": [').replace(
                '"port": 7300}],', '"port": 7300}]},', 1),
            "a receiver that is not an object": replaced(base, '"receivers": [', '"receivers": ["Attic", '),
            "a null receiver": replaced(base, '"receivers": [', '"receivers": [null, '),
            "a port just past the largest": replaced(base, '"kitchen-speaker", "port": 7300', '"kitchen-speaker", "port": 9223372036854775808'),
            "a port just below the smallest": replaced(base, '"kitchen-speaker", "port": 7300', '"kitchen-speaker", "port": -9223372036854775809'),
            "a port of many digits": replaced(base, '"kitchen-speaker", "port": 7300', '"kitchen-speaker", "port": 123456789012345678901234567890'),
            "a last duplicate that is null": replaced(base, '"kitchen-speaker", "port": 7300', '"kitchen-speaker", "port": 7300, "port": null'),
            "JSON that is an array": "[1, 2]",
            "JSON that is a string": '"receivers"',
            "JSON that is a number": "1",
            "JSON that is null": "null",
            "JSON that is an empty object": "{}",
        })
        return cases

    def test_refused_by_the_schema_and_by_the_selector(self):
        for what, text in self.refused_by_both().items():
            with self.subTest(what):
                self.assertInvalid(self.input_validator, json.loads(text))
                self.assertRefusedBySelector(text)

    def test_valid_to_the_schema_but_refused_by_the_selector(self):
        # What a schema cannot say: its "integer" is a value, while the selector wants an integer
        # token; and it cannot bound the depth of members it does not describe.
        base = base_document()
        port = '"kitchen-speaker", "port": 7300'
        cases = {
            "a port written 7300.0": replaced(base, port, '"kitchen-speaker", "port": 7300.0'),
            "a port written 7.300e3": replaced(base, port, '"kitchen-speaker", "port": 7.300e3'),
            "a port written 7300E0": replaced(base, port, '"kitchen-speaker", "port": 7300E0'),
            "a port written -0.0": replaced(base, port, '"kitchen-speaker", "port": -0.0'),
            "a media type written 1.0": replaced(base, '"defaultMediaType": 1', '"defaultMediaType": 1.0'),
            "a media type written 2e0": replaced(base, '"defaultMediaType": 1', '"defaultMediaType": 2e0'),
        }
        for what, text in cases.items():
            with self.subTest(what):
                self.assertValid(self.input_validator, json.loads(text))
                self.assertRefusedBySelector(text)

    def test_ignored_members_nest_up_to_the_limit_and_no_deeper(self):
        # The document is one level, so an ignored member gets MAX_DEPTH - 1 levels of arrays. The
        # instance is built as Python values: Python's own JSON parser stops far earlier.
        def nested(levels):
            value = []
            for _ in range(levels - 1):
                value = [value]
            return value

        base = base_document()
        for levels, read in ((MAX_DEPTH - 1, True), (MAX_DEPTH, False)):
            with self.subTest(f"{levels} levels under the document"):
                text = replaced(base, '{"receivers"', '{"x": ' + "[" * levels + "]" * levels + ', "receivers"')
                instance = json.loads(base)
                instance["x"] = nested(levels)
                self.assertValid(self.input_validator, instance)
                if read:
                    self.assertReadBySelector(text)
                else:
                    self.assertRefusedBySelector(text)

    def test_valid_and_read_where_the_selector_is_lenient(self):
        base = base_document()
        cases = {
            "the smallest port": replaced(base, '"kitchen-speaker", "port": 7300', '"kitchen-speaker", "port": -9223372036854775808'),
            "the largest port": replaced(base, '"kitchen-speaker", "port": 7300', '"kitchen-speaker", "port": 9223372036854775807'),
            "a port written -0": replaced(base, '"kitchen-speaker", "port": 7300', '"kitchen-speaker", "port": -0'),
            "a duplicate whose last is a port": replaced(base, '"kitchen-speaker", "port": 7300', '"kitchen-speaker", "port": null, "port": 1'),
            "no receivers at all": replaced(base, base[base.index("["):base.index("],") + 1], "[]"),
            "empty texts": replaced(base, '"Beam Lantern"', '""'),
            "unknown members at every level": replaced(
                replaced(base, '"id": "living-room-1",', '"id": "living-room-1", "extra": {"a": [null, 1.5, {"b": "c"}]},'),
                '{"receivers"', '{"version": 2.0, "receivers"'),
            "an escape of half a surrogate pair": replaced(base, '"Kitchen"', '"Kitchen \\ud83d"'),
        }
        for what, text in cases.items():
            with self.subTest(what):
                self.assertValid(self.input_validator, json.loads(text))
                self.assertReadBySelector(text)

    def test_what_is_repaired_comes_back_as_the_replacement_character_in_a_valid_selection(self):
        base = base_document()
        cases = {
            # Latin-1 "Küche": the lone byte 0xFC is no UTF-8; a schema validator cannot even read it.
            "ill-formed UTF-8": (base.encode("utf-8").replace(b'"Kitchen"', b'"K\xfcche"'), "K\ufffdche"),
            "a lone high surrogate": (replaced(base, '"Kitchen"', '"Kitchen \\ud83d"'), "Kitchen \ufffd"),
            "a lone low surrogate": (replaced(base, '"Kitchen"', '"\\ude00 Kitchen"'), "\ufffd Kitchen"),
            "a whole escaped pair": (replaced(base, '"Kitchen"', '"Kitchen \\ud83d\\ude00"'), "Kitchen \U0001f600"),
        }
        for what, (document, name) in cases.items():
            with self.subTest(what):
                if isinstance(document, bytes):
                    with self.assertRaises(UnicodeDecodeError):
                        document.decode("utf-8")
                self.assertReadBySelector(document)
                line = selection_line(document, 1)
                selection = json.loads(line.decode("utf-8"))
                self.assertValid(self.selection_validator, selection)
                self.assertEqual(selection["receiver"]["friendlyName"], name)

    def test_members_the_selector_ignores_never_reach_the_selection(self):
        text = replaced(base_document(), '"id": "kitchen-speaker",', '"id": "kitchen-speaker", "model": "Speaker",')
        selection = json.loads(selection_line(text, 1))
        self.assertValid(self.selection_validator, selection)
        self.assertEqual(list(selection["receiver"]), list(RECEIVER_KEYS))


class UpdateLines(SelectorCase):
    RECEIVER = '{"friendlyName": "Kitchen", "host": "192.168.1.31", "id": "kitchen-speaker", "port": 7300}'

    def test_a_live_document_is_valid_and_read(self):
        base = base_document()
        for value in ("true", "false"):
            with self.subTest(value):
                text = base[:-1] + f', "liveUpdates": {value}}}'
                self.assertValid(self.input_validator, json.loads(text))
                self.assertReadBySelector(text)
        for value in ("null", '"true"', "1", "[]"):
            with self.subTest(value):
                text = base[:-1] + f', "liveUpdates": {value}}}'
                self.assertInvalid(self.input_validator, json.loads(text))
                self.assertRefusedBySelector(text)

    def test_each_kind_is_valid_and_taken(self):
        lines = {
            "a list": '{"receivers": [' + self.RECEIVER + ", " + self.RECEIVER + "]}",
            "an empty list": '{"receivers": []}',
            "a failure": '{"castFailed": "The speaker is busy"}',
            "an empty failure": '{"castFailed": ""}',
            "close": '{"close": true}',
            "members of other names at every level": '{"version": 2, "receivers": [{"model": [null], '
                                                     + self.RECEIVER[1:] + "]}",
            "a failure cut in the middle of an emoji": '{"castFailed": "busy \\ud83d"}',
        }
        for what, line in lines.items():
            with self.subTest(what):
                self.assertValid(self.update_validator, json.loads(line))
                self.assertTakenAsAnUpdate(line.encode())

    def test_the_manual_pages_update_lines_are_valid_and_taken(self):
        text = manual_page_text()
        section = text[text.index(" LIVE PANEL A document with"):text.index(" WHAT ENDS THE PANEL The panel")]
        decoder = json.JSONDecoder()
        shown = []
        for start in [m.start() for m in re.finditer(r'\{"(?:receivers|castFailed|close)":', section)]:
            shown.append(section[start:decoder.raw_decode(section, start)[1]])
        self.assertEqual([next(iter(json.loads(line))) for line in shown], ["receivers", "castFailed", "close"])
        for line in shown:
            with self.subTest(line):
                self.assertValid(self.update_validator, json.loads(line))
                self.assertTakenAsAnUpdate(line.encode())

    def test_what_no_live_panel_takes_is_invalid_and_refused(self):
        lines = {
            "no kind": "{}",
            "two kinds": '{"receivers": [], "close": true}',
            "all three kinds": '{"receivers": [], "castFailed": "x", "close": true}',
            "close false": '{"close": false}',
            "close null": '{"close": null}',
            "close as a string": '{"close": "true"}',
            "a failure that is not a string": '{"castFailed": 5}',
            "a null list": '{"receivers": null}',
            "a list that is an object": '{"receivers": {}}',
            "a null receiver": '{"receivers": [null]}',
            "a receiver without its port": '{"receivers": [{"friendlyName": "K", "host": "h", "id": "k"}]}',
            "a port given as a string": '{"receivers": [' + self.RECEIVER.replace("7300", '"7300"') + "]}",
            "a name in another letter case": '{"Close": true}',
            "an array": "[]",
            "a string": '"close"',
        }
        for what, line in lines.items():
            with self.subTest(what):
                self.assertInvalid(self.update_validator, json.loads(line))
                self.assertRefusedAsAnUpdate(line.encode())

    def test_valid_to_the_schema_but_refused_by_the_selector(self):
        lines = {
            "a port written 7300.0": '{"receivers": [' + self.RECEIVER.replace("7300", "7300.0") + "]}",
            "a line longer than 1 MiB": '{"castFailed": "' + "x" * LONGEST_UPDATE_LINE + '"}',
        }
        for what, line in lines.items():
            with self.subTest(what):
                self.assertValid(self.update_validator, json.loads(line))
                self.assertRefusedAsAnUpdate(line.encode())
        # Exactly 1 MiB is taken.
        padding = LONGEST_UPDATE_LINE - len('{"castFailed": ""}')
        self.assertTakenAsAnUpdate(('{"castFailed": "' + "x" * padding + '"}').encode())
        # Nor are an empty line and one the input ends in the middle of, which are no JSON.
        self.assertRefusedAsAnUpdate(b"")
        result = read_updates(b'{"close": true}')
        self.assertEqual((result.returncode, result.stderr, result.stdout), (1, UPDATE_MESSAGE, b""))


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--selector", required=True)
    parser.add_argument("--selection-line", required=True)
    parser.add_argument("--update-reader", required=True, help="the exchange layer's test driver")
    parser.add_argument("--record-documents", help="a folder to keep every document and update line given in")
    ARGS, rest = parser.parse_known_args()
    if ARGS.record_documents is not None:
        shutil.rmtree(ARGS.record_documents, ignore_errors=True)
    unittest.main(argv=[sys.argv[0], "-v"] + rest)


if __name__ == "__main__":
    main()
