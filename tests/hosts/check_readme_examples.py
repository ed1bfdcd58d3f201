#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The README shows the example hosts of Python and Node.js whole, but for their opening comments:
what it shows must be the code the suite runs.

    check_readme_examples.py SOURCE_DIR
"""

import os
import sys

EXAMPLES = [
    ("examples/host-python/example_host.py", "import dataclasses", "python"),
    ("examples/host-node/example-host.js", "'use strict';", "js"),
]


def main() -> int:
    source_dir = sys.argv[1]
    with open(os.path.join(source_dir, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    stale = []
    for path, first_line, language in EXAMPLES:
        with open(os.path.join(source_dir, path), encoding="utf-8") as f:
            code = f.read()
        shown = f"```{language}\n{code[code.index(first_line):]}```\n"
        if shown not in readme:
            stale.append(path)
    for path in stale:
        print(f"README.md does not show {path} as it is")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
