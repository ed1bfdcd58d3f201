// SPDX-License-Identifier: MIT
// Where the installation put the selector, relative to this module's folder: nowhere, for npm's
// installation from the source tree. CMake writes this file anew from installation.js.in where the
// program lies beside the module (the build tree, its installations, the Debian package).
'use strict';

module.exports = { PROGRAM_FROM_MODULE: null };
