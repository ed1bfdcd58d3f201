// SPDX-License-Identifier: MIT
// The Node.js module's process handling against a stand-in selector that does what the real one
// does only on a desktop, or never: each ending, each kind of failure, the bounds of what is held,
// how it is started and how it is ended.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const test = require('node:test');
const {
  INHERITANCE_REPORT, LIVING_ROOM, MODULE, STAND_IN, initData, isAlive, withEnvironment,
} = require('./support');

const { ERROR_BOUND, LINE_BOUND, MediaType, SelectorProcess, encodeInitData } = require(MODULE);

const SELECTION = { kind: 'selection', receiver: LIVING_ROOM, mediaType: MediaType.tab };
const PARSE_FAILURE = 'Error: Failed to parse input data\n';
const failure = (fields) => ({ kind: 'failure', message: '', exitStatus: null, signal: null, error: null, ...fields });
const exit = (fields) => ({ exitStatus: null, signal: null, ...fields });

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'receiver-selector-node-'));
const started = [];
test.after(async () => {
  await Promise.all(started.map((selector) => selector.terminate()));
  fs.rmSync(scratch, { recursive: true });
});

function start(standInCase, { init = initData(), program = STAND_IN, ...extra } = {}) {
  const selector = withEnvironment({ STAND_IN_CASE: standInCase, ...extra },
    () => SelectorProcess.start(init, { program }));
  started.push(selector);
  return selector;
}

function lineFile(line) {
  const file = path.join(scratch, `line-${started.length}`);
  fs.writeFileSync(file, line);
  return file;
}

test('a selection arrives while the selector runs, and it ends when told', async () => {
  const selector = start('select');
  assert.deepEqual(await selector.outcome(), SELECTION);
  assert.ok(isAlive(selector.pid));
  assert.equal(selector.outcome(), selector.outcome(), 'every call gives the same promise');
  assert.deepEqual(await selector.terminate(), exit({ signal: 'SIGTERM' }));
  assert.equal(selector.pid, undefined);
  assert.deepEqual(await selector.terminate(), exit({ signal: 'SIGTERM' }));
});

test('each end without a selection', async (t) => {
  const cases = [
    ['closed with status 0', 'closed', { kind: 'closed' }, exit({ exitStatus: 0 })],
    ['refused with status 1', 'refuse', failure({ message: PARSE_FAILURE, exitStatus: 1 }), exit({ exitStatus: 1 })],
    ['killed', 'killed', failure({ signal: 'SIGKILL' }), exit({ signal: 'SIGKILL' })],
    ['half a line, then status 0', 'partial', failure({ exitStatus: 0, error: 'EBADMSG' }), exit({ exitStatus: 0 })],
  ];
  for (const [name, standInCase, outcome, end] of cases) {
    await t.test(name, async () => {
      const selector = start(standInCase);
      assert.deepEqual(await selector.outcome(), outcome);
      assert.deepEqual(await selector.wait(), end);
      assert.equal(selector.pid, undefined);
    });
  }
});

test('a line that is not a selection is a bad message at once', async (t) => {
  const cases = [
    ['not JSON', 'casting\n'],
    ['a port with a fraction', '{"receiver":{"friendlyName":"a","host":"b","id":"c","port":7300.0},"mediaType":1}\n'],
    ['a port past 64 bits',
      '{"receiver":{"friendlyName":"a","host":"b","id":"c","port":9223372036854775808},"mediaType":1}\n'],
    ['media type 3', '{"receiver":{"friendlyName":"a","host":"b","id":"c","port":1},"mediaType":3}\n'],
  ];
  for (const [name, line] of cases) {
    await t.test(name, async () => {
      const selector = start('select', { STAND_IN_LINE: lineFile(line) });
      assert.deepEqual(await selector.outcome(), failure({ error: 'EBADMSG' }));
      assert.ok(isAlive(selector.pid), "the selector is the host's to end");
    });
  }
});

test('the longest selection is read whole', async () => {
  const head = '{"receiver":{"friendlyName":"';
  const tail = '","host":"h","id":"i","port":1},"mediaType":2}\n';
  const name = 'x'.repeat(LINE_BOUND - head.length - tail.length);
  const selector = start('select', { STAND_IN_LINE: lineFile(`${head}${name}${tail}`) });
  assert.deepEqual(await selector.outcome(),
    { kind: 'selection', receiver: { friendlyName: name, host: 'h', id: 'i', port: 1 }, mediaType: MediaType.screen });
});

test('output past the bounds is a bad message, and the selector is killed', async (t) => {
  const cases = [
    ['standard output without a line feed', 'flood-out', {}, ''],
    ['as long as the longest line, but no line feed', 'select', { STAND_IN_LINE: lineFile('x'.repeat(LINE_BOUND)) }, ''],
    ['standard error', 'flood-err', {}, 'x'.repeat(ERROR_BOUND)],
  ];
  for (const [name, standInCase, extra, message] of cases) {
    await t.test(name, async () => {
      const selector = start(standInCase, extra);
      assert.deepEqual(await selector.outcome(), failure({ message, signal: 'SIGKILL', error: 'EBADMSG' }));
      assert.deepEqual(await selector.wait(), exit({ signal: 'SIGKILL' }));
    });
  }
});

test('what cannot be started is a failure with its error', async (t) => {
  const notExecutable = path.join(scratch, 'not-executable');
  fs.writeFileSync(notExecutable, '#!/bin/sh\n');
  // Executable, but no program: execvp would hand it to /bin/sh.
  const noProgram = path.join(scratch, 'no-program');
  fs.writeFileSync(noProgram, 'echo run by a shell >&2\n', { mode: 0o755 });
  const textNotExecutable = path.join(scratch, 'text-not-executable');
  fs.writeFileSync(textNotExecutable, 'echo run by a shell >&2\n');
  // Opened to be read, it would hold this process until a writer came.
  const fifo = path.join(scratch, 'fifo');
  execFileSync('/usr/bin/mkfifo', [fifo]);
  const tooLong = initData([{ friendlyName: 'x'.repeat(200000), host: 'h', id: 'i', port: 1 }]);
  const cases = [
    ['no such file', { program: path.join(scratch, 'missing') }, 'ENOENT'],
    ['not executable', { program: notExecutable }, 'EACCES'],
    ['a folder', { program: scratch }, 'EACCES'],
    ['no program, and no interpreter named', { program: noProgram }, 'ENOEXEC'],
    ['a text file, not executable', { program: textNotExecutable }, 'EACCES'],
    ['a FIFO', { program: fifo }, 'EACCES'],
    ['a document longer than one argument may be', { init: tooLong }, 'E2BIG'],
  ];
  for (const [name, options, error] of cases) {
    await t.test(name, async () => {
      const selector = start('closed', options);
      assert.deepEqual(await selector.outcome(), failure({ error }));
      assert.equal(selector.pid, undefined);
      assert.deepEqual(await selector.wait(), exit({}));
      assert.deepEqual(await selector.terminate(), exit({}));
    });
  }
});

test('out of descriptors, a selector live or not fails to start with EMFILE', () => {
  // In a Node process of its own, which takes every descriptor its limit leaves before it starts
  // the two, and gives them back before their outcomes come.
  const script = `
    const fs = require('node:fs');
    const { SelectorProcess } = require(process.argv[1]);
    const held = [];
    for (;;) {
      try {
        held.push(fs.openSync('/dev/null', 'r'));
      } catch (error) {
        if (error.code !== 'EMFILE') throw error;
        break;
      }
    }
    const init = JSON.parse(process.argv[2]);
    const started = [false, true].map((liveUpdates) => SelectorProcess.start({ ...init, liveUpdates },
      { program: process.argv[3] }));
    for (const fd of held) fs.closeSync(fd);
    Promise.all(started.map((selector) => selector.outcome())).then((outcomes) => {
      process.stdout.write(JSON.stringify(outcomes));
    });`;
  const said = execFileSync('/bin/sh', ['-c', 'ulimit -n 64 && exec "$0" -e "$@"', process.execPath, script,
    MODULE, JSON.stringify(initData()), STAND_IN], { env: { ...process.env,
    STAND_IN_CASE: 'closed' } });
  assert.deepEqual(JSON.parse(said), [failure({ error: 'EMFILE' }), failure({ error: 'EMFILE' })]);
});

test('the path is taken as it is, without searching PATH', async () => {
  const directory = path.dirname(STAND_IN);
  const name = path.basename(STAND_IN);
  const elsewhere = process.cwd();
  await withEnvironment({ PATH: `${directory}${path.delimiter}${process.env.PATH}` }, async () => {
    try {
      process.chdir(scratch);
      assert.deepEqual(await start('closed', { program: name }).outcome(), failure({ error: 'ENOENT' }));
      process.chdir(directory);
      assert.deepEqual(await start('closed', { program: name }).outcome(), { kind: 'closed' });
    } finally {
      process.chdir(elsewhere);
    }
  });
});

test('the document is the only argument, byte for byte', async () => {
  const init = initData([{ friendlyName: '📺 TV'.slice(0, 1), host: 'ü', id: '', port: -(2n ** 63n) }]);
  const argument = Buffer.from(encodeInitData(init)).toString('hex');
  assert.deepEqual(await start('echo', { init }).outcome(), failure({ message: `2:${argument}`, exitStatus: 3 }));
});

test('standard input is /dev/null', async () => {
  assert.deepEqual(await start('stdin').outcome(), failure({ message: '/dev/null', exitStatus: 3 }));
});

// The descriptors this process holds without close-on-exec: those it inherited open from its own
// parent, since Node opens every one of its own close-on-exec.
function inheritedDescriptors() {
  const closeOnExec = 0o2000000;
  return fs.readdirSync('/proc/self/fd').map(Number).filter((fd) => {
    try {
      const flags = /^flags:\s+([0-7]+)$/m.exec(fs.readFileSync(`/proc/self/fdinfo/${fd}`, 'utf8'))[1];
      return fd > 2 && (parseInt(flags, 8) & closeOnExec) === 0;
    } catch {
      return false; // the directory's own descriptor, closed by now
    }
  });
}

test('nothing of the host\'s own signals or descriptors is inherited',
  { skip: INHERITANCE_REPORT === undefined && 'no inheritance report: ctest builds it' }, async () => {
  // Node ignores SIGPIPE for itself, and holds descriptors of its own (its event loop's, the
  // pipes of other children): none of it reaches the selector. A descriptor Node itself inherited
  // open goes on to every child it starts, this one included.
  const passedOn = inheritedDescriptors().map((fd) => ` ${fd}`).join('');
  assert.deepEqual(await start('report', { program: INHERITANCE_REPORT }).outcome(),
    failure({ message: `blocked:\nignored:\ndescriptors:${passedOn}\n`, exitStatus: 3 }));
});

test('a selector that ignores SIGTERM is killed after the grace', async () => {
  const selector = start('deaf');
  assert.deepEqual(await selector.outcome(), SELECTION);
  assert.deepEqual(await selector.terminate({ grace: 200 }), exit({ signal: 'SIGKILL' }));
});

test('its end is noticed while something it started holds its output', async () => {
  const pidFile = path.join(scratch, 'holder');
  const selector = start('leave-behind', { STAND_IN_PIDFILE: pidFile });
  try {
    assert.deepEqual(await selector.outcome(), { kind: 'closed' });
    assert.deepEqual(await selector.wait(), exit({ exitStatus: 0 }));
  } finally {
    process.kill(Number(fs.readFileSync(pidFile, 'utf8')), 'SIGKILL');
  }
});

test('several selectors at once', async () => {
  const first = start('select');
  const second = start('refuse');
  assert.deepEqual(await Promise.all([first.outcome(), second.outcome()]),
    [SELECTION, failure({ message: PARSE_FAILURE, exitStatus: 1 })]);
  await first.terminate();
});

// A live panel.

const live = (receivers) => ({ ...initData(receivers), liveUpdates: true });

test('standard input is a pipe (a socket pair) only for a live panel', async () => {
  const outcome = await start('stdin', { init: live() }).outcome();
  assert.match(outcome.message, /^socket:\[/);
  assert.deepEqual(await start('stdin').outcome(), failure({ message: '/dev/null', exitStatus: 3 }));
});

test('a live panel gets its updates as lines, and selections come in the order pressed', async () => {
  const kept = path.join(scratch, 'input');
  const kitchen = { friendlyName: 'Kitchen', host: '192.168.1.31', id: 'kitchen-1', port: 2n ** 63n - 1n };
  const selector = start('live', { init: live(), STAND_IN_INPUT: kept });
  assert.deepEqual(await selector.nextOutcome(), SELECTION);
  assert.equal(await selector.updateReceivers([kitchen]), null);
  assert.equal(await selector.reportCastFailure('Busy "living" room \ud83d'), null);
  assert.deepEqual(await selector.nextOutcome(), SELECTION);
  assert.deepEqual(await selector.outcome(), SELECTION, 'the first outcome is the first selection');
  assert.equal(await selector.close(), null);
  assert.deepEqual(await selector.nextOutcome(), { kind: 'closed' });
  assert.deepEqual(await selector.nextOutcome(), { kind: 'closed' });
  assert.deepEqual(await selector.wait(), exit({ exitStatus: 0 }));
  assert.equal(fs.readFileSync(kept, 'utf8'),
    '{"receivers":[{"friendlyName":"Kitchen","host":"192.168.1.31","id":"kitchen-1","port":9223372036854775807}]}\n'
    + '{"castFailed":"Busy \\"living\\" room \\ud83d"}\n'
    + '{"close":true}\n');
  assert.equal(await selector.updateReceivers([]), 'EPIPE');
});

test('an update with a wrong value is refused before anything is written', async () => {
  const kept = path.join(scratch, 'refused-input');
  const selector = start('live', { init: live(), STAND_IN_INPUT: kept });
  assert.deepEqual(await selector.nextOutcome(), SELECTION);
  await assert.rejects(selector.updateReceivers([{ ...LIVING_ROOM, port: '4711' }]), TypeError);
  await assert.rejects(selector.updateReceivers(LIVING_ROOM), TypeError);
  await assert.rejects(selector.reportCastFailure(404), TypeError);
  // The failure that was not written is not counted: a cast still runs.
  assert.equal(await selector.reportCastFailure('Busy'), null);
  assert.equal(await selector.close(), null);
  assert.deepEqual(await selector.wait(), exit({ exitStatus: 0 }));
  assert.equal(fs.readFileSync(kept, 'utf8'), '{"castFailed":"Busy"}\n{"close":true}\n');
  assert.throws(() => SelectorProcess.start({ ...initData(), defaultMediaType: 3 }, { program: STAND_IN }), RangeError);
});

test("what a live panel is not told is refused on the host's side", async () => {
  // It writes one selection and never another.
  const selector = start('select', { init: live() });
  assert.deepEqual(await selector.nextOutcome(), SELECTION);
  assert.equal(await selector.reportCastFailure('Busy'), null);
  assert.equal(await selector.reportCastFailure('no cast'), 'EPERM');
  const early = start('select-later', { init: live(), STAND_IN_GO: path.join(scratch, 'never') });
  assert.equal(await early.reportCastFailure('too early'), 'EPERM');
  const notLive = start('select');
  assert.equal(await notLive.updateReceivers([]), 'EBADF');
  assert.equal(await notLive.reportCastFailure('x'), 'EBADF');
  assert.equal(await notLive.close(), 'EBADF');
});

test('a live panel that no longer reads gives EPIPE', async () => {
  // It closes its standard input, and says so with a selection.
  const deaf = start('live-deaf', { init: live() });
  assert.deepEqual(await deaf.nextOutcome(), SELECTION);
  assert.equal(await deaf.updateReceivers([]), 'EPIPE');
  const ended = start('closed', { init: live() });
  assert.deepEqual(await ended.nextOutcome(), { kind: 'closed' });
  assert.equal(await ended.updateReceivers([]), 'EPIPE');
});

test('an update longer than the pipe goes out while the selector writes a long line', async () => {
  const name = 'n'.repeat(100000);
  const line = `{"receiver":{"friendlyName":"${name}","host":"h","id":"long","port":1},"mediaType":1}\n`;
  const many = Array.from({ length: 3000 }, (_, i) => ({ friendlyName: `Receiver ${i}`, host: '10.0.0.1', id: `${i}`, port: 7300 }));
  const kept = path.join(scratch, 'long-input');
  const selector = start('live', { init: live(), STAND_IN_LINE: lineFile(line), STAND_IN_INPUT: kept });
  assert.equal(await selector.updateReceivers(many), null);
  assert.equal(await selector.close(), null);
  assert.deepEqual(await selector.nextOutcome(),
    { kind: 'selection', receiver: { friendlyName: name, host: 'h', id: 'long', port: 1 }, mediaType: MediaType.tab });
  assert.deepEqual(await selector.nextOutcome(), { kind: 'closed' });
  assert.equal(fs.readFileSync(kept, 'utf8').split('\n').length, 3);
});

test('a second selection while a cast runs is a bad message', async () => {
  const selector = start('live-twice', { init: live() });
  assert.deepEqual(await selector.nextOutcome(), SELECTION);
  assert.deepEqual(await selector.nextOutcome(), failure({ error: 'EBADMSG' }));
  assert.ok(isAlive(selector.pid), "the selector is the host's to end");
});

test('nextOutcome gives a panel that is not live its selection, then its end', async () => {
  const selector = start('select');
  assert.deepEqual(await selector.nextOutcome(), SELECTION);
  await selector.terminate();
  assert.deepEqual(await selector.nextOutcome(), failure({ signal: 'SIGTERM' }));
  assert.deepEqual(await selector.outcome(), SELECTION);
});
