// SPDX-License-Identifier: MIT
// Start receiver-selector from a Node.js host and read back what the user chose; README.md shows a
// host, and index.d.ts every call and outcome.
'use strict';

const { ERROR_BOUND, LINE_BOUND } = require('./exchange');
const { PROGRAM } = require('./program');
const { SelectorProcess, TERMINATION_GRACE } = require('./process');
const {
  MediaType, PORT_MAX, PORT_MIN, encodeInitData, encodeReceiversUpdate, encodeCastFailure, decodeSelection,
} = require('./records');

module.exports = {
  SelectorProcess,
  MediaType,
  PROGRAM,
  PORT_MIN,
  PORT_MAX,
  TERMINATION_GRACE,
  LINE_BOUND,
  ERROR_BOUND,
  encodeInitData,
  encodeReceiversUpdate,
  encodeCastFailure,
  decodeSelection,
};
