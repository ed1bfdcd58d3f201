// SPDX-License-Identifier: MIT
// Start receiver-selector from a Node.js host and read back what the user chose.
//
//   const { SelectorProcess, MediaType } = require('receiver-selector');
//   const selector = SelectorProcess.start(initData);
//   const outcome = await selector.outcome();
//   switch (outcome.kind) {
//     case 'selection': // outcome.receiver, outcome.mediaType; the panel shows its spinner
//     case 'closed':    // closed without a choice
//     case 'failure':   // outcome.message, outcome.exitStatus, outcome.signal, outcome.error
//   }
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
