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
  // A live panel writes a selection after each failure reported; `next()` gives them all in order,
  // then how it ended. `outcome` is the first of these.
  constructor(live = false) {
    this.live = live;
    this.out = [];
    this.outLength = 0;
    this.lineEnd = -1;
    this.err = [];
    this.errLength = 0;
    this.outcome = undefined;
    this.selections = [];
    this.given = 0;
    this.failuresReported = 0;
    this.ending = undefined;
  }

  // Whether the selector has written past a bound, while what it writes still matters: the process
  // kills it, and its end gives the outcome.
  get flooded() {
    if (this.live) {
      // What is held of standard output is the line still coming.
      return this.ending === undefined && (this.outLength >= LINE_BOUND || this.errLength > ERROR_BOUND);
    }
    return this.outcome === undefined
      && ((this.lineEnd < 0 && this.outLength >= LINE_BOUND) || this.errLength > ERROR_BOUND);
  }

  // Whether a selection has come that has had no failure reported.
  get castRuns() {
    return this.selections.length > this.failuresReported;
  }

  addOutput(chunk) {
    if (this.live) {
      this.takeLines(chunk);
      return;
    }
    // What comes after the line, or past the bound, is read (so that the selector never waits on a
    // full pipe) but not kept.
    if (this.lineEnd >= 0 || this.outLength >= LINE_BOUND) return;
    const kept = chunk.subarray(0, LINE_BOUND - this.outLength);
    const lineFeed = kept.indexOf(0x0a);
    if (lineFeed >= 0) this.lineEnd = this.outLength + lineFeed;
    this.out.push(kept);
    this.outLength += kept.length;
  }

  takeLines(chunk) {
    // After a line that is no selection nothing it writes is believed, nor kept.
    if (this.ending !== undefined) return;
    let held = Buffer.concat([...this.out, chunk]);
    let lineFeed;
    while (this.ending === undefined && (lineFeed = held.indexOf(0x0a)) >= 0) {
      const line = held.subarray(0, lineFeed);
      held = held.subarray(lineFeed + 1);
      let selection;
      try {
        selection = decodeSelection(line);
      } catch {
        selection = undefined;
      }
      // A selection while another's cast runs is none either: the panel takes no press then.
      if (selection !== undefined && !this.castRuns) {
        this.selections.push({ kind: 'selection', ...selection });
        this.outcome ??= this.selections[this.selections.length - 1];
      } else {
        this.end(this.failure(null, 'EBADMSG'));
      }
    }
    if (this.ending !== undefined) held = Buffer.alloc(0);
    this.out = [held];
    this.outLength = held.length;
  }

  addError(chunk) {
    // Kept one byte past its bound, so that a message longer than it shows.
    const kept = chunk.subarray(0, Math.max(0, ERROR_BOUND + 1 - this.errLength));
    this.err.push(kept);
    this.errLength += kept.length;
  }

  // Decides on a complete first line of standard output, if one has arrived (a live panel's lines
  // are decided as they arrive).
  decide() {
    if (this.live || this.outcome !== undefined || this.lineEnd < 0) return;
    try {
      const selection = { kind: 'selection', ...decodeSelection(Buffer.concat(this.out).subarray(0, this.lineEnd)) };
      this.selections.push(selection);
      this.outcome = selection;
    } catch {
      this.end(this.failure(null, 'EBADMSG'));
    }
  }

  // The next selection not yet given, or once all are, how the selector ended; undefined while
  // neither is known.
  next() {
    if (this.given < this.selections.length) return this.selections[this.given++];
    return this.ending;
  }

  failedToStart(error) {
    this.end({ kind: 'failure', message: '', exitStatus: null, signal: null, error });
  }

  // The selector has ended, and everything it wrote before has been added.
  ended(exit) {
    this.decide();
    if (this.ending !== undefined) return;
    if (!this.live && this.outcome !== undefined) {
      // Its one line was a selection: the end is how the process ended.
      this.end(exit.exitStatus === 0 ? { kind: 'closed' } : this.failure(exit, null));
    } else if (this.flooded) {
      this.end(this.failure(exit, 'EBADMSG'));
    } else if (exit.exitStatus === 0 && this.outLength === 0) {
      // Closed, before any selection or after them.
      this.end({ kind: 'closed' });
    } else {
      // Output that ended without a line feed is a line begun and never ended.
      this.end(this.failure(exit, this.outLength > 0 ? 'EBADMSG' : null));
    }
  }

  end(ending) {
    this.ending = ending;
    this.outcome ??= ending;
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
