// SPDX-License-Identifier: MIT
// Which selector a host starts when it names none.
'use strict';

const fs = require('fs');
const path = require('path');
const { PROGRAM_FROM_MODULE } = require('./installation');

// Names the selector for a module installed without one (npm's, from the source tree).
const ENVIRONMENT_VARIABLE = 'RECEIVER_SELECTOR_PROGRAM';

const NO_PROGRAM = 'no receiver-selector program is known: this module was installed without one, '
  + `${ENVIRONMENT_VARIABLE} is not set, and there is none on PATH. Name one with `
  + `start(initData, { program: PATH }) or ${ENVIRONMENT_VARIABLE}=PATH: a checkout's is `
  + 'build/program/bin/receiver-selector once `bash scripts/build.sh program` has built it';

function onPath(name) {
  for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
    if (folder === '') continue;
    const file = path.resolve(folder, name);
    try {
      if (fs.statSync(file).isFile()) {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      }
    } catch {
      // Not there, or not executable: the next folder.
    }
  }
  return null;
}

function find() {
  if (PROGRAM_FROM_MODULE !== null) return path.join(__dirname, PROGRAM_FROM_MODULE);
  const named = process.env[ENVIRONMENT_VARIABLE];
  if (named) return named;
  return onPath('receiver-selector');
}

// The program installed beside this module (the Debian package's, or the build tree's); else the
// one RECEIVER_SELECTOR_PROGRAM names; else receiver-selector on PATH; else null. Read once, when
// the module is loaded.
const PROGRAM = find();

// PROGRAM, or an Error (code ENOENT) saying how to name one when there is none.
function defaultProgram() {
  if (PROGRAM !== null) return PROGRAM;
  const error = new Error(NO_PROGRAM);
  error.code = 'ENOENT';
  throw error;
}

module.exports = { PROGRAM, defaultProgram };
