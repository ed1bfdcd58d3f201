#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The manual page renders without a single warning and tells what the program really does.

    /usr/bin/python3 check_manual_page.py --source-dir TREE --selection-line PATH/TO/selection-line \
        --panel-module FILE-NAME --module-dir LIBRARY-FOLDER/receiver-selector

groff with every warning on, and man as a reader's man formats it, must print nothing. The rendered
page must name every member the records declare and carry, byte for byte, every message that
ProcessContract.h writes, each with whether a line feed follows, and the panel module's
message and file name as the executable spells them; and the line its example shows must be the
one the selector's own code writes for the example's document.
"""

import argparse
import glob
import json
import os
import re
import subprocess
import sys
import unittest

ARGS = None


def source(name):
    """The one file of that name under src/, wherever the layers keep their headers."""
    found = glob.glob(os.path.join(ARGS.source_dir, "src", "**", name), recursive=True)
    assert len(found) == 1, (name, found)
    with open(found[0], encoding="utf-8") as f:
        return f.read()


def page_path(name="receiver-selector.1"):
    return os.path.join(ARGS.source_dir, "docs", name)


def rendered_lines(name):
    result = subprocess.run(
        ["groff", "-man", "-Tascii", "-P-c", "-P-b", "-P-u", "-rLL=5000n", page_path(name)],
        capture_output=True, text=True, check=True,
    )
    return result.stdout.splitlines()


def render(name="receiver-selector.1"):
    """The page as plain text, its whitespace runs made single spaces (filling breaks lines anywhere)."""
    return " ".join(" ".join(rendered_lines(name)).split())


def section_of(heading, name="receiver-selector.1"):
    """One section's text, as render() gives it: from its heading, a line of its own, to the next."""
    lines = rendered_lines(name)
    start = lines.index(heading)
    end = next(i for i in range(start + 1, len(lines)) if lines[i] and not lines[i][0].isspace())
    return " ".join(" ".join(lines[start + 1:end]).split())


def warnings_of(path):
    """What groff with every warning on, and man as a reader's man formats it, say of the page at
    `path`; the native host's page's test asks this too."""
    groff = subprocess.run(["groff", "-ww", "-z", "-man", path], capture_output=True, text=True)
    env = dict(os.environ, MANPAGER="cat", PAGER="cat", MANWIDTH="80")
    man = subprocess.run(["man", "--warnings", "-l", path], capture_output=True, text=True, env=env)
    return groff.returncode, groff.stdout + groff.stderr, man.returncode, man.stderr, man.stdout


def string_literals(text):
    """The C++ string literals of `text`, their escapes \\n and \\" undone."""
    return [m.encode().decode("unicode_escape") for m in re.findall(r'"((?:[^"\\]|\\.)*)"', text)]


class ManualPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.text = render()

    def test_groff_and_man_print_no_warning(self):
        groff_status, groff_said, man_status, man_said, shown = warnings_of(page_path())
        self.assertEqual((groff_status, groff_said), (0, ""))
        self.assertEqual((man_status, man_said), (0, ""), man_said)
        self.assertIn("RECEIVER-SELECTOR(1)", shown)

    def test_it_has_the_sections_a_reader_looks_for(self):
        for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "INPUT DOCUMENT", "SELECTION DOCUMENT", "LIVE PANEL",
                        "WHAT ENDS THE PANEL", "THE WINDOW", "KEYBOARD", "RESIDENT PANEL",
                        "EXIT STATUS", "DIAGNOSTICS", "ENVIRONMENT", "FILES", "NOTES", "EXAMPLES", "SEE ALSO"):
            with self.subTest(section):
                self.assertIn(f" {section} ", self.text)

    def test_every_member_the_records_declare_is_described(self):
        key_sets = re.findall(r"KeySet<\w+, \d+> (\w+)\{\{(.*?)\}\}", source("JsonRecords.h"), re.S)
        self.assertEqual([name for name, _ in key_sets],
                         ["receiverKeys", "initDataKeys", "receiverSelectionKeys", "updateKeys"])
        for key_set, text in key_sets:
            names = string_literals(text)
            self.assertTrue(names, key_set)
            for name in names:
                with self.subTest(f"{key_set}: {name}"):
                    self.assertIn(f" {name} ", self.text)

    def test_every_message_of_the_contract_is_there_byte_for_byte(self):
        contract = source("ProcessContract.h")
        messages = re.findall(r'case Failure::\w+: return "((?:[^"\\]|\\.)*)";', contract)
        self.assertEqual(len(messages), 5, contract)
        diagnostics = section_of("DIAGNOSTICS")
        for message in [m.encode().decode("unicode_escape") for m in messages]:
            words = message.rstrip("\n")
            with self.subTest(words):
                self.assertEqual(words.strip(), words)
                ending = "followed by a line feed" if message.endswith("\n") else "with no line feed"
                self.assertIn(f" {words} {ending}; status 1.", diagnostics)

    def test_the_readme_leaves_the_contract_to_this_page(self):
        # The page is the one reference of the contract: the README sends a host's author to it and
        # copies none of its messages, so that no second copy can drift from the program's.
        with open(os.path.join(ARGS.source_dir, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        self.assertIn("[receiver-selector(1)](docs/receiver-selector.1)", readme)
        contract = source("ProcessContract.h")
        for message in re.findall(r'case Failure::\w+: return "((?:[^"\\]|\\.)*)";', contract):
            words = message.encode().decode("unicode_escape").rstrip("\n")
            with self.subTest(words):
                self.assertNotIn(words, readme)

    def test_the_longest_update_line_is_the_one_the_reader_takes(self):
        bound = re.search(r"longestUpdateLine = std::size_t\{(\d+)\} \* (\d+);", source("UpdateInput.h"))
        self.assertIsNotNone(bound)
        self.assertEqual(int(bound.group(1)) * int(bound.group(2)), 1024 * 1024)
        section = self.text[self.text.index(" LIVE PANEL "):self.text.index(" KEYBOARD ")]
        self.assertIn("A line longer than 1 MiB (its line feed not counted)", section)

    def test_the_panel_modules_message_and_file_are_as_the_executable_spells_them(self):
        module = source("PanelModule.cpp")
        prefix = re.search(r'"(receiver-selector: cannot load its panel: )%s\\n"', module)
        self.assertIsNotNone(prefix, "the message in PanelModule.cpp")
        self.assertIn(f" {prefix.group(1)}reason followed by a line feed; status 1.", self.text)
        self.assertEqual(ARGS.panel_module, "receiver-selector-panel.so")
        # Where the Debian package puts it, and where the executable looks for it: in the library
        # folder of the machine's architecture, as the build lays it out.
        self.assertRegex(ARGS.module_dir, r"^lib/[^/]+/receiver-selector$")
        self.assertIn(f" FILES /usr/lib/triplet/receiver-selector/{ARGS.panel_module} The panel module", self.text)
        self.assertIn(" in ../lib/triplet/receiver-selector/ beside its bin directory.", self.text)

    def test_the_examples_line_is_the_one_the_selector_writes_for_its_document(self):
        # The shell example passes a document in single quotes and shows the line printed for a
        # press on one row; the selector's own code must write exactly that line for it.
        start = self.text.index("$ receiver-selector '") + len("$ receiver-selector '")
        document = self.text[start:self.text.index("'", start)]
        shown, _ = json.JSONDecoder().raw_decode(self.text, self.text.index(' {"receiver":', start) + 1)
        line = json.dumps(shown, separators=(",", ":"), ensure_ascii=False) + "\n"
        rows = [r["id"] for r in json.loads(document)["receivers"]]
        written = subprocess.run([ARGS.selection_line, document, str(rows.index(shown["receiver"]["id"]))],
                                 capture_output=True, check=True).stdout.decode("utf-8")
        self.assertEqual(written, line)
        self.assertIn(" " + line.rstrip("\n") + " $ echo $? 0 ", self.text)

    def test_the_selection_documents_line_is_of_the_readmes_form(self):
        section = self.text[self.text.index(" SELECTION DOCUMENT "):self.text.index(" KEYBOARD ")]
        shown, end = json.JSONDecoder().raw_decode(section, section.index('{"receiver":'))
        self.assertEqual(list(shown), ["receiver", "mediaType"])
        self.assertEqual(list(shown["receiver"]), ["friendlyName", "host", "id", "port"])
        self.assertEqual(section[section.index('{"receiver":'):end], json.dumps(shown, separators=(",", ":")))

class CheckersManualPage(unittest.TestCase):
    """receiver-selector-check(1): renders cleanly, names every fault the checker prints, and its
    examples print what the real checker prints."""

    @classmethod
    def setUpClass(cls):
        cls.text = render("receiver-selector-check.1")

    def test_groff_and_man_print_no_warning(self):
        groff_status, groff_said, man_status, man_said, shown = warnings_of(page_path("receiver-selector-check.1"))
        self.assertEqual((groff_status, groff_said), (0, ""))
        self.assertEqual((man_status, man_said), (0, ""))
        self.assertIn("RECEIVER-SELECTOR-CHECK(1)", shown)

    def test_it_has_the_sections_a_reader_looks_for(self):
        for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "DIAGNOSTICS", "EXAMPLES", "SEE ALSO"):
            with self.subTest(section):
                self.assertIn(f" {section} ", self.text)

    def test_every_fault_the_checker_prints_is_there(self):
        faults = source("Faults.cpp")
        # The words of what() and of the faults of a whole text, without the text's name.
        literals = string_literals(faults[faults.index("std::string what("):faults.index("std::string fault(")])
        literals += string_literals(faults[faults.index("std::optional<std::string> documentFault("):])
        words = [w.removeprefix("document: ").removeprefix("line: ").strip() for w in literals]
        words = [w for w in words if len(w.strip(",:")) > 3]
        self.assertGreater(len(words), 15)
        for text in words:
            with self.subTest(text):
                self.assertIn(text, self.text)

    def test_each_example_prints_what_the_checker_prints(self):
        examples = self.text[self.text.index(" EXAMPLES "):self.text.index(" SEE ALSO ")] + " $ "
        shown = list(re.finditer(r"\$ receiver-selector-check ((?:--update )?)'([^']*)' ?(.*?) ?(?=\$ )", examples))
        self.assertEqual(len(shown), 3, examples)
        for example in shown:
            update, text, printed = example.groups()
            with self.subTest(text):
                command = [ARGS.checker] + (["--update"] if update else []) + [text]
                result = subprocess.run(command, capture_output=True, text=True)
                self.assertEqual(result.stderr, "")
                # A fault is one line; after a text the selector takes comes the next command.
                self.assertEqual(result.stdout.strip(), printed)
                status = re.match(r"\$ echo \$\? (\d)", examples[example.end():])
                if status:
                    self.assertEqual(int(status.group(1)), result.returncode)


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--selection-line", required=True)
    parser.add_argument("--panel-module", required=True, help="the file name the build gives the panel module")
    parser.add_argument("--module-dir", required=True, help="the folder the panel module is installed in")
    parser.add_argument("--checker", required=True, help="receiver-selector-check, whose examples are run")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], "-v"] + rest)


if __name__ == "__main__":
    main()
