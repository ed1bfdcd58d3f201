#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Each host module's guide shows its example host whole, but for its opening comment: what it
shows must be the code the suite runs. The README's hosts in ten lines must be Python and
JavaScript that compile (tests/package builds the C++ one).

    check_readme_examples.py SOURCE_DIR
"""

import os
import subprocess
import sys
import tempfile

EXAMPLES = [
    ("src/host-python/README.md", "examples/host-python/example_host.py", "import dataclasses", "python"),
    ("src/host-node/README.md", "examples/host-node/example-host.js", "'use strict';", "js"),
]


def read(source_dir: str, path: str) -> str:
    with open(os.path.join(source_dir, path), encoding="utf-8") as f:
        return f.read()


def block(text: str, heading: str, language: str) -> str:
    """The first code block in `language` after `heading`."""
    start = text.index(f"```{language}\n", text.index(heading)) + len(language) + 4
    return text[start:text.index("```\n", start)]


def main() -> int:
    source_dir = sys.argv[1]
    faults = []
    for guide, path, first_line, language in EXAMPLES:
        code = read(source_dir, path)
        if f"```{language}\n{code[code.index(first_line):]}```\n" not in read(source_dir, guide):
            faults.append(f"{guide} does not show {path} as it is")
    readme = read(source_dir, "README.md")
    heading = "## A host in ten lines"
    try:
        compile(block(readme, heading, "python"), "README.md", "exec")
    except SyntaxError as error:
        faults.append(f"the README's Python host: {error}")
    with tempfile.NamedTemporaryFile("w", suffix=".js") as script:
        script.write(block(readme, heading, "js"))
        script.flush()
        checked = subprocess.run(["/usr/bin/node", "--check", script.name], capture_output=True, text=True)
        if checked.returncode != 0:
            faults.append(f"the README's JavaScript host: {checked.stderr}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
