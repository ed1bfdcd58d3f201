#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The native host's manual page renders without a warning and says what the host really does.

    /usr/bin/python3 check_native_host_manual_page.py --source-dir TREE

groff with every warning on, and man as a reader's man formats it, must print nothing. The page
must give every refusal code the host sends, the host's name and every manifest folder as the
program spells them, and the README the same name and folders.
"""

import argparse
import os
import re
import subprocess
import sys
import unittest

from check_manual_page import warnings_of

ARGS = None


def source(name):
    with open(os.path.join(ARGS.source_dir, "src", "native-host", name), encoding="utf-8") as f:
        return f.read()


def page_path():
    return os.path.join(ARGS.source_dir, "docs", "receiver-selector-native-host.1")


def render():
    """The page as plain text, its whitespace runs made single spaces."""
    result = subprocess.run(
        ["groff", "-man", "-Tascii", "-P-c", "-P-b", "-P-u", "-rLL=5000n", page_path()],
        capture_output=True, text=True, check=True,
    )
    return " ".join(result.stdout.split())


class NativeHostManualPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.text = render()

    def test_groff_and_man_print_no_warning(self):
        groff_status, groff_said, man_status, man_said, shown = warnings_of(page_path())
        self.assertEqual((groff_status, groff_said), (0, ""))
        self.assertEqual((man_status, man_said), (0, ""), man_said)
        self.assertIn("RECEIVER-SELECTOR-NATIVE-HOST(1)", shown)

    def test_it_has_the_sections_a_reader_looks_for(self):
        for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "MESSAGES", "REGISTRATION", "EXIT STATUS",
                        "ENVIRONMENT", "FILES", "EXAMPLES", "SEE ALSO"):
            with self.subTest(section):
                self.assertIn(f" {section} ", self.text)

    def test_every_refusal_code_is_described(self):
        codes = re.findall(r'case RefusalCode::\w+: return "([a-z-]+)";', source("ExtensionMessage.cpp"))
        self.assertEqual(len(codes), 10)
        section = self.text[self.text.index(" MESSAGES "):self.text.index(" REGISTRATION ")]
        for code in codes:
            with self.subTest(code):
                self.assertRegex(section, r" " + re.escape(code) + r" [A-Z]")

    def test_the_host_name_and_the_manifest_folders_are_the_programs(self):
        registration = source("Registration.h") + source("Registration.cpp")
        name = re.search(r'nativeHostName = "([a-z_.]+)";', registration).group(1)
        files = self.text[self.text.index(" FILES "):self.text.index(" EXAMPLES ")]
        for folder in re.findall(r'return "(/[a-z/-]+)";', registration):
            with self.subTest(folder):
                self.assertIn(f" {folder}/{name}.json ", files)
        for folder in ("$XDG_CONFIG_HOME/chromium/NativeMessagingHosts", "$XDG_CONFIG_HOME/google-chrome/NativeMessagingHosts",
                       "~/.mozilla/native-messaging-hosts"):
            with self.subTest(folder):
                self.assertIn(f" {folder}/{name}.json ", files)
        self.assertEqual(registration.count('"chromium" : "google-chrome") / "NativeMessagingHosts"'), 1)
        self.assertIn('".mozilla/native-messaging-hosts"', registration)
        with open(os.path.join(ARGS.source_dir, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        self.assertTrue(f"`{name}`" in readme, f"the README does not name {name}")
        for folder in re.findall(r'return "(/[a-z/-]+)";', registration) + [
                "$XDG_CONFIG_HOME/chromium/NativeMessagingHosts", "$XDG_CONFIG_HOME/google-chrome/NativeMessagingHosts",
                "~/.mozilla/native-messaging-hosts"]:
            with self.subTest(readme=folder):
                self.assertTrue(f"`{folder}/`" in readme, f"the README does not give {folder}")


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source-dir", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], "-v"] + rest)


if __name__ == "__main__":
    main()
