# SPDX-License-Identifier: MIT
"""Where the installation put the selector, relative to this module's folder: nowhere, for pip's
installation from the source tree. CMake writes this file anew from _installation.py.in where the
program lies beside the module (the build tree, its installations, the Debian package)."""

PROGRAM_FROM_MODULE: str | None = None
