// SPDX-License-Identifier: MIT
// What the selector has said so far, and the outcome it comes to. The process feeds it what it
// reads and the selector's end; it holds no more than the bounds.
'use strict';

const { decodeSelection } = require('./records');

// Linux's limit on one argument, its terminating NUL included: no document is longer.
const LONGEST_ARGUMENT = 128 * 1024;
// The selection's own members around the receiver, and the line feed.
const SELECTION_FRAMING = '{"receiver":,"mediaType":0}\n'.length;
// What is held of the selector's standard output before its line ends, the line feed included: the
// longest selection line there is, since the receiver comes back as the document carried it (a
// lone surrogate goes out as a six-byte escape and comes back as U+FFFD's three bytes).
const LINE_BOUND = LONGEST_ARGUMENT + SELECTION_FRAMING;
// What is held of its standard error: the contract's messages are a few dozen bytes and Qt's
// explanation when it cannot start a few hundred; more says nothing a host could use.
const ERROR_BOUND = 64 * 1024;

class Exchange {
  constructor() {
    this.out = [];
    this.outLength = 0;
    this.lineEnd = -1;
    this.err = [];
    this.errLength = 0;
    this.outcome = undefined;
  }

  // Whether the selector has written past a bound, with no outcome yet: the process kills it, and
  // its end gives the outcome.
  get flooded() {
    return this.outcome === undefined
      && ((this.lineEnd < 0 && this.outLength >= LINE_BOUND) || this.errLength > ERROR_BOUND);
  }

  addOutput(chunk) {
    // What comes after the line, or past the bound, is read (so that the selector never waits on a
    // full pipe) but not kept.
    if (this.lineEnd >= 0 || this.outLength >= LINE_BOUND) return;
    const kept = chunk.subarray(0, LINE_BOUND - this.outLength);
    const lineFeed = kept.indexOf(0x0a);
    if (lineFeed >= 0) this.lineEnd = this.outLength + lineFeed;
    this.out.push(kept);
    this.outLength += kept.length;
  }

  addError(chunk) {
    // Kept one byte past its bound, so that a message longer than it shows.
    const kept = chunk.subarray(0, Math.max(0, ERROR_BOUND + 1 - this.errLength));
    this.err.push(kept);
    this.errLength += kept.length;
  }

  // Decides on a complete first line of standard output, if one has arrived.
  decide() {
    if (this.outcome !== undefined || this.lineEnd < 0) return;
    try {
      this.outcome = { kind: 'selection', ...decodeSelection(Buffer.concat(this.out).subarray(0, this.lineEnd)) };
    } catch {
      this.outcome = this.failure(null, 'EBADMSG');
    }
  }

  failedToStart(error) {
    this.outcome = { kind: 'failure', message: '', exitStatus: null, signal: null, error };
  }

  // The selector has ended, and everything it wrote before has been added.
  ended(exit) {
    this.decide();
    if (this.outcome !== undefined) return;
    if (this.flooded) {
      this.outcome = this.failure(exit, 'EBADMSG');
    } else if (exit.exitStatus === 0 && this.outLength === 0) {
      this.outcome = { kind: 'closed' };
    } else {
      // Output that ended without a line feed is a line begun and never ended.
      this.outcome = this.failure(exit, this.outLength > 0 ? 'EBADMSG' : null);
    }
  }

  failure(exit, error) {
    return {
      kind: 'failure',
      message: Buffer.concat(this.err).subarray(0, ERROR_BOUND).toString('utf8'),
      exitStatus: exit ? exit.exitStatus : null,
      signal: exit ? exit.signal : null,
      error,
    };
  }
}

module.exports = { Exchange, LINE_BOUND, ERROR_BOUND };
