# SPDX-License-Identifier: MIT
"""Which selector a host starts when it names none."""

from __future__ import annotations

import errno
import os
import shutil

from ._installation import PROGRAM_FROM_MODULE

# Names the selector for a module installed without one (pip's, from the source tree).
ENVIRONMENT_VARIABLE = "RECEIVER_SELECTOR_PROGRAM"

NO_PROGRAM = (
    "no receiver-selector program is known: this module was installed without one, "
    f"{ENVIRONMENT_VARIABLE} is not set, and there is none on PATH. Name one with "
    f"start(..., program=PATH) or {ENVIRONMENT_VARIABLE}=PATH: a checkout's is "
    "build/program/bin/receiver-selector once `bash scripts/build.sh program` has built it"
)


def _find() -> str | None:
    if PROGRAM_FROM_MODULE is not None:
        return os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), PROGRAM_FROM_MODULE))
    named = os.environ.get(ENVIRONMENT_VARIABLE)
    if named:
        return named
    found = shutil.which("receiver-selector")
    return os.path.abspath(found) if found is not None else None


# The program installed beside this module (the Debian package's, or the build tree's); else the
# one RECEIVER_SELECTOR_PROGRAM names; else receiver-selector on PATH; else None. Read once, when
# the module is imported.
PROGRAM: str | None = _find()


def default_program() -> str:
    """PROGRAM, or FileNotFoundError saying how to name one when there is none."""
    if PROGRAM is None:
        raise FileNotFoundError(errno.ENOENT, NO_PROGRAM)
    return PROGRAM
