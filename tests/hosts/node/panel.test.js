// SPDX-License-Identifier: MIT
// The Node.js module end to end: the real selector, found where the module expects it, on a
// private X server, with a person's key presses. Ports at both ends of 64 bits, as a BigInt and as
// a Number, and a name cut in the middle of an emoji go through the panel and come back as the
// selector gives them.
'use strict';

const assert = require('node:assert/strict');
const test = require('node:test');
const { MODULE, XServer, initData, isAlive, withEnvironment } = require('./support');

const { MediaType, PORT_MAX, PORT_MIN, PROGRAM, SelectorProcess } = require(MODULE);
// Each test starts the module's default program.
const skip = PROGRAM === null ? 'no receiver-selector program: RECEIVER_SELECTOR_PROGRAM names one' : false;

// The first half of 📺's surrogate pair, as a host that cut a name by code units holds it.
const CUT_NAME = '📺 Living room'.slice(0, 1);

async function onXServer(body) {
  const server = await XServer.start();
  try {
    await withEnvironment(server.programEnvironment(), () => body(server));
  } finally {
    await server.close();
  }
}

test('a choice comes back exact while the panel stays open', { skip }, () => onXServer(async (server) => {
  const selector = SelectorProcess.start(initData([
    { friendlyName: CUT_NAME, host: '192.168.1.20', id: 'cut', port: PORT_MAX },
    { friendlyName: 'Kitchen', host: '192.168.1.31', id: 'kitchen', port: 7300 },
  ]));
  await server.waitForPanel(selector.pid);
  // The screen in the pop-up, then the first row's cast button.
  server.key('Down', 'Home', 'Return');
  assert.deepEqual(await selector.outcome(), {
    kind: 'selection',
    receiver: { friendlyName: '\uFFFD', host: '192.168.1.20', id: 'cut', port: 9223372036854775807n },
    mediaType: MediaType.screen,
  });
  assert.ok(isAlive(selector.pid), 'the panel closed with the choice');
  server.key('Escape');
  assert.deepEqual(await selector.wait(), { exitStatus: 0, signal: null });
}));

test('a port given as a Number comes back as the same Number, and terminate() ends the panel', { skip },
  () => onXServer(async (server) => {
    const selector = SelectorProcess.start(initData([
      { friendlyName: 'Bedroom', host: '192.168.1.42', id: 'bedroom', port: PORT_MIN },
      { friendlyName: 'Hall', host: '192.168.1.43', id: 'hall', port: Number.MAX_SAFE_INTEGER },
    ]));
    await server.waitForPanel(selector.pid);
    server.key('End', 'Return');
    assert.deepEqual(await selector.outcome(), {
      kind: 'selection',
      receiver: { friendlyName: 'Hall', host: '192.168.1.43', id: 'hall', port: Number.MAX_SAFE_INTEGER },
      mediaType: MediaType.tab,
    });
    assert.deepEqual(await selector.terminate(), { exitStatus: null, signal: 'SIGTERM' });
  }));

test('a panel closed without a choice', { skip }, () => onXServer(async (server) => {
  const selector = SelectorProcess.start(initData());
  await server.waitForPanel(selector.pid);
  server.key('Escape');
  assert.deepEqual(await selector.outcome(), { kind: 'closed' });
  assert.deepEqual(await selector.wait(), { exitStatus: 0, signal: null });
}));

test('a live session', { skip }, () => onXServer(async (server) => {
  // Opened with no receivers, three found one by one, one removed while another has the focus,
  // which stays; a cast that fails, shown in its row with the panel taking input again; a second
  // cast, and close. The panel shows it has taken each update by its height.
  const living = { friendlyName: 'Living room', host: '192.168.1.20', id: 'living-room-1', port: 7300 };
  const kitchen = { friendlyName: 'Kitchen', host: '192.168.1.31', id: 'kitchen-1', port: PORT_MAX };
  const bedroom = { friendlyName: 'Bedroom', host: '192.168.1.42', id: 'bedroom-1', port: 6420 };
  const selector = SelectorProcess.start({ ...initData([]), liveUpdates: true });
  await server.waitForPanel(selector.pid);
  server.xdotool('mousemove', '0', '0');
  let height = server.focusedHeight();
  const found = [];
  for (const receiver of [living, kitchen, bedroom]) {
    found.push(receiver);
    assert.equal(await selector.updateReceivers(found), null);
    const before = height;
    height = await server.waitForHeight((h) => h > before, `${receiver.friendlyName} shows`);
  }
  // The focus on the kitchen; the bedroom, below it, goes. (Whichever the panel takes first, the
  // keys or the update, the kitchen has the focus.)
  server.key('Tab', 'Tab');
  assert.equal(await selector.updateReceivers([living, kitchen]), null);
  const withTwo = height;
  height = await server.waitForHeight((h) => h < withTwo, 'the bedroom has gone');
  server.key('space');
  const chosen = { kind: 'selection', receiver: { ...kitchen, port: 9223372036854775807n }, mediaType: MediaType.tab };
  assert.deepEqual(await selector.nextOutcome(), chosen);
  assert.equal(await selector.reportCastFailure('The kitchen speaker is busy.'), null);
  const casting = height;
  await server.waitForHeight((h) => h > casting, 'the failure shows');
  server.key('space');
  assert.deepEqual(await selector.nextOutcome(), chosen);
  assert.equal(await selector.close(), null);
  assert.deepEqual(await selector.nextOutcome(), { kind: 'closed' });
  assert.deepEqual(await selector.wait(), { exitStatus: 0, signal: null });
}));

test('a selector without a display fails with its message', { skip }, async () => {
  const outcome = await withEnvironment({ DISPLAY: undefined, WAYLAND_DISPLAY: undefined, QT_QPA_PLATFORM: undefined },
    () => SelectorProcess.start(initData()).outcome());
  assert.deepEqual({ ...outcome, message: undefined },
    { kind: 'failure', message: undefined, exitStatus: 1, signal: null, error: null });
  assert.match(outcome.message, /could not connect to display/);
});
