// SPDX-License-Identifier: MIT
// The extension-side module against a stand-in for the browser's runtime and port: what it sends,
// the events and the end it makes of the host's messages, and what it does once the panel has
// ended. The real browsers run it end to end in tests/browsers.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import test from 'node:test';

// The module as an extension loads it: an ES module of its own, whatever Node makes of a .js file.
const source = readFileSync(new URL('../../src/extension/receiver-selector.js', import.meta.url));
const { HOST_NAME, openPanel } = await import(`data:text/javascript;base64,${source.toString('base64')}`);

class StandInPort {
  sent = [];
  disconnected = false;
  error = null;
  #onMessage = [];
  #onDisconnect = [];
  onMessage = { addListener: (callback) => this.#onMessage.push(callback) };
  onDisconnect = { addListener: (callback) => this.#onDisconnect.push(callback) };
  postMessage(message) {
    if (this.disconnected) throw new Error('Attempting to use a disconnected port object');
    this.sent.push(message);
  }
  disconnect() {
    this.disconnected = true;
  }
  // What the host sends, and the browser's closing of the port.
  receive(message) {
    for (const callback of this.#onMessage) callback(message);
  }
  close(error) {
    this.error = error;
    this.disconnected = true;
    for (const callback of this.#onDisconnect) callback(this);
  }
}

function standInRuntime() {
  const runtime = {
    names: [],
    ports: [],
    lastError: undefined,
    connectNative(name) {
      runtime.names.push(name);
      const port = new StandInPort();
      runtime.ports.push(port);
      return port;
    },
  };
  return runtime;
}

const offer = { receivers: [], defaultMediaType: 1, liveUpdates: true };
const choice = { receiver: { friendlyName: 'Den', host: '10.1.2.3', id: 'den-1', port: 42000 }, mediaType: 2 };

function eventsOf(panel) {
  const events = [];
  for (const type of ['selection', 'error', 'end']) panel.addEventListener(type, (event) => events.push([type, event.detail]));
  return events;
}

test('opens one connection to the host and sends the document, then the updates as they are', () => {
  const runtime = standInRuntime();
  const panel = openPanel(offer, { runtime });
  assert.deepEqual(runtime.names, [HOST_NAME]);
  assert.equal(HOST_NAME, 'org.receiver_selector.native_host');
  assert.equal(panel.updateReceivers([choice.receiver]), true);
  assert.equal(panel.reportCastFailure('Busy.'), true);
  assert.equal(panel.close(), true);
  assert.deepEqual(runtime.ports[0].sent, [
    { open: offer },
    { receivers: [choice.receiver] },
    { castFailed: 'Busy.' },
    { close: true },
  ]);
});

test('tells of each selection and refusal as it comes, and of the end once, last', async () => {
  const runtime = standInRuntime();
  const panel = openPanel(offer, { runtime });
  const events = eventsOf(panel);
  const port = runtime.ports[0];
  const ended = { exitStatus: 0, signal: null, message: '', error: null };
  port.receive({ selection: choice });
  port.receive({ error: { code: 'no-cast', message: 'no cast runs' } });
  port.receive({ selection: choice });
  port.receive({ ended });
  // The host then exits, and the browser closes the port.
  port.close(null);
  port.receive({ selection: choice });
  assert.deepEqual(await panel.ended, { kind: 'ended', ...ended });
  assert.deepEqual(events, [
    ['selection', choice],
    ['error', { code: 'no-cast', message: 'no cast runs' }],
    ['selection', choice],
    ['end', { kind: 'ended', ...ended }],
  ]);
  assert.equal(panel.updateReceivers([]), false, 'an update after the end was sent');
});

const disconnections = [
  { name: "Chromium's reason", lastError: { message: 'Specified native messaging host not found.' }, error: null },
  { name: "Firefox's reason", lastError: undefined, error: { message: 'No such native application' } },
  { name: 'no reason', lastError: undefined, error: null },
];
for (const { name, lastError, error } of disconnections) {
  test(`a port closed before the host told of the end is a disconnection, with ${name}`, async () => {
    const runtime = standInRuntime();
    const panel = openPanel(offer, { runtime });
    const events = eventsOf(panel);
    runtime.lastError = lastError;
    runtime.ports[0].close(error);
    const message = lastError?.message ?? error?.message ?? '';
    assert.deepEqual(await panel.ended, { kind: 'disconnected', message });
    assert.deepEqual(events, [['end', { kind: 'disconnected', message }]]);
    assert.equal(panel.close(), false);
  });
}

test('disconnect closes the port and ends the panel at once', async () => {
  const runtime = standInRuntime();
  const panel = openPanel(offer, { runtime });
  panel.disconnect();
  assert.equal(runtime.ports[0].disconnected, true);
  assert.deepEqual(await panel.ended, { kind: 'disconnected', message: '' });
  assert.equal(panel.reportCastFailure('late'), false);
});

test('a post the browser refuses is not sent', () => {
  const runtime = standInRuntime();
  const panel = openPanel(offer, { runtime });
  runtime.ports[0].disconnected = true;
  assert.equal(panel.updateReceivers([]), false);
});

test('without a runtime that connects to native hosts it says what the extension lacks', () => {
  assert.throws(() => openPanel(offer), /the extension needs the "nativeMessaging" permission/);
});
