// SPDX-License-Identifier: MIT
// One run of the selector: started without a shell, read as it writes, ended with a grace period.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const { Exchange } = require('./exchange');
const { defaultProgram } = require('./program');
const { CLOSE_LINE, encodeCastFailure, encodeInitData, encodeReceiversUpdate } = require('./records');

// Time the selector has to end on SIGTERM before it is killed, in milliseconds.
const TERMINATION_GRACE = 5000;

// Whether execve would run the file. Node's spawn goes through execvp, which hands an executable
// that is neither a program nor a script naming its interpreter to /bin/sh: refused here, with
// execve's ENOEXEC. What execve refuses unread (ENOENT; EACCES, a FIFO's too) is left to it.
function isProgram(file) {
  let fd;
  try {
    if (!fs.statSync(file).isFile()) return true;
    fs.accessSync(file, fs.constants.X_OK);
    // Without waiting, should the file have been replaced by a FIFO since.
    fd = fs.openSync(file, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK);
  } catch {
    return true;
  }
  try {
    const head = Buffer.alloc(4);
    const length = fs.readSync(fd, head, 0, head.length, 0);
    const start = head.subarray(0, length).toString('latin1');
    return start === '\x7fELF' || start.startsWith('#!');
  } catch {
    return true;
  } finally {
    fs.closeSync(fd);
  }
}

class SelectorProcess {
  #child = undefined;
  #exchange;
  #exit = undefined;
  #outcome;
  #settleOutcome;
  #exited;
  #settleExit;
  #running = false;
  #terminating = undefined;
  #refused = false;
  #pipesOpen = 0;
  #received = 0;
  // Resolved, and made anew, each time the selector has said something.
  #said;
  #settleSaid;
  // A live panel's standard input while it may be written to.
  #stdin = undefined;

  // Starts the selector (by default PROGRAM) on the document; one that cannot be started gives its
  // failure as the outcome. Throws only for a wrong argument (encodeInitData's errors), and when
  // no program is given and PROGRAM is null.
  static start(initData, { program } = {}) {
    return new SelectorProcess(initData, program ?? defaultProgram());
  }

  constructor(initData, program) {
    this.#outcome = new Promise((resolve) => { this.#settleOutcome = resolve; });
    this.#exited = new Promise((resolve) => { this.#settleExit = resolve; });
    this.#renewSaid();
    const document = encodeInitData(initData);
    if (typeof program !== 'string') throw new TypeError(`program: expected a path, found ${typeof program}`);
    // Standard input is a pipe only for a live panel, which reads its updates there.
    const live = initData.liveUpdates === true;
    this.#exchange = new Exchange(live);
    // The path is taken as it is: a bare name is a file in the current directory, not one found
    // on PATH.
    const file = program.includes('/') ? program : `./${program}`;
    if (!isProgram(file)) {
      this.#failToStart('ENOEXEC');
      return;
    }
    try {
      // 'ignore' is /dev/null. Node opens its own descriptors close-on-exec (those it inherited
      // open pass on) and starts the child with every signal at its default, none blocked.
      this.#child = spawn(file, [document], { stdio: [live ? 'pipe' : 'ignore', 'pipe', 'pipe'] });
    } catch (error) {
      // The system's refusals (E2BIG for a document longer than one argument may be) come as
      // errors with a number; Node's own checks of its arguments are the caller's to see.
      if (typeof error.errno !== 'number') throw error;
      this.#failToStart(error.code);
      return;
    }
    const child = this.#child;
    // Only a failure to start comes here (ENOENT, EACCES, EMFILE): once the selector runs, the only
    // errors a child process reports are those of sending it a signal after it has gone, which
    // Node already swallows.
    child.on('error', (error) => this.#failToStart(error.code));
    // Out of descriptors (EMFILE, ENFILE) Node makes no pipes and no process, and says so only by
    // that event.
    if (child.stdout == null) return;
    if (live) {
      this.#stdin = child.stdin;
      // A selector that no longer reads: the writes that were waiting learn of it from their own
      // callbacks, with the error; nothing else is to be done with it.
      child.stdin.on('error', () => { this.#stdin = undefined; });
    }
    for (const [stream, add] of [[child.stdout, (chunk) => this.#exchange.addOutput(chunk)],
      [child.stderr, (chunk) => this.#exchange.addError(chunk)]]) {
      this.#pipesOpen += 1;
      stream.on('data', (chunk) => {
        this.#received += 1;
        add(chunk);
        this.#exchange.decide();
        this.#refuseFlood();
        this.#settle();
      });
      stream.on('end', () => { this.#pipesOpen -= 1; });
    }
    // Node knows the process id at once when the process has started, and never when it has not.
    this.#running = child.pid !== undefined;
    child.on('exit', (exitStatus, signal) => {
      this.#running = false;
      this.#ended({ exitStatus, signal });
    });
  }

  // The selector's process id while it runs.
  get pid() {
    return this.#running ? this.#child.pid : undefined;
  }

  // The selection as soon as its line has arrived, while the panel is still open, or the
  // selector's end. Every call gives the same promise.
  outcome() {
    return this.#outcome;
  }

  // Each of the user's selections in the order pressed, then how the selector ended: 'closed'
  // when it ended with status 0, whatever was chosen before, a failure otherwise. A panel that is
  // not live writes one selection at most, a live one another after each failure reported.
  async nextOutcome() {
    for (;;) {
      const next = this.#exchange.next();
      if (next !== undefined) return next;
      await this.#said;
    }
  }

  // A live panel's updates: each resolves with null once its line is out, else with an
  // UpdateErrorCode (index.d.ts); a value the selector would refuse rejects, before anything is
  // written, with encodeReceiversUpdate's or encodeCastFailure's error.
  updateReceivers(receivers) {
    let line;
    try {
      line = encodeReceiversUpdate(receivers);
    } catch (error) {
      return Promise.reject(error);
    }
    return this.#send(() => line);
  }

  reportCastFailure(text) {
    let line;
    try {
      line = encodeCastFailure(text);
    } catch (error) {
      return Promise.reject(error);
    }
    return this.#send(() => {
      if (!this.#exchange.castRuns) return 'EPERM';
      // Counted before it goes: the next selection may come while the line is being written.
      this.#exchange.failuresReported += 1;
      return line;
    });
  }

  // Closes a live panel; the selector then ends with status 0 (wait() to see it).
  close() {
    const sent = this.#send(() => CLOSE_LINE);
    if (this.#stdin !== undefined) {
      this.#stdin.end();
      this.#stdin = undefined;
    }
    return sent;
  }

  // Resolves once the selector has ended (after a selection, when its panel closes).
  wait() {
    return this.#exited;
  }

  // Ends the selector now, as a host that no longer needs the panel does: SIGTERM, then SIGKILL if
  // it has not ended within `grace` milliseconds.
  terminate({ grace = TERMINATION_GRACE } = {}) {
    if (!this.#running) return this.#exited;
    this.#terminating ??= (async () => {
      this.#child.kill('SIGTERM');
      const timer = setTimeout(() => this.#child.kill('SIGKILL'), grace);
      const exit = await this.#exited;
      clearTimeout(timer);
      return exit;
    })();
    return this.#terminating;
  }

  // All it wrote is in the pipes, but maybe not yet read by Node: they are read until they end or
  // an event loop turn brings nothing (a child of the selector may hold them open); setImmediate
  // lets each turn poll them without waiting.
  #ended(exit) {
    let before = this.#received;
    const look = () => {
      if (this.#pipesOpen > 0 && this.#received !== before) {
        before = this.#received;
        setImmediate(look);
        return;
      }
      this.#child.stdout.destroy();
      this.#child.stderr.destroy();
      // Nothing reads what would be written to it now; writes still waiting learn of it.
      this.#child.stdin?.destroy();
      this.#stdin = undefined;
      this.#exit = exit;
      this.#exchange.ended(exit);
      this.#settle();
    };
    setImmediate(look);
  }

  #send(line) {
    if (!this.#exchange.live) return Promise.resolve('EBADF');
    if (this.#stdin === undefined) return Promise.resolve('EPIPE');
    const text = line();
    if (text === 'EPERM') return Promise.resolve(text);
    // Written in order, whole, through the stream's own buffer, however full the pipe.
    return new Promise((resolve) => {
      this.#stdin.write(text, 'utf8', (error) => resolve(error ? 'EPIPE' : null));
    });
  }

  #renewSaid() {
    this.#said = new Promise((resolve) => { this.#settleSaid = resolve; });
  }

  #failToStart(error) {
    this.#exchange.failedToStart(error);
    this.#exit = { exitStatus: null, signal: null };
    this.#settle();
  }

  // Kills a selector that has written past a bound: it has broken the contract, and whatever it
  // would write next means nothing. No grace period keeps the host waiting; its end gives the
  // outcome.
  #refuseFlood() {
    if (this.#exchange.flooded && this.#running && !this.#refused) {
      this.#refused = true;
      this.#child.kill('SIGKILL');
    }
  }

  #settle() {
    if (this.#exchange.outcome !== undefined) this.#settleOutcome(this.#exchange.outcome);
    if (this.#exit !== undefined) this.#settleExit(this.#exit);
    this.#settleSaid();
    this.#renewSaid();
  }
}

module.exports = { SelectorProcess, TERMINATION_GRACE };
