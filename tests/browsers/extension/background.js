// SPDX-License-Identifier: MIT
// The test extension: opens panels through the module as an extension author would, on the test's
// commands, and reports everything that reaches it. The commands and the reports travel through a
// second native host of the tests' own, the driver, which relays them to the test.
import { openPanel } from './receiver-selector.js';

const runtime = globalThis.browser?.runtime ?? globalThis.chrome.runtime;
const driver = runtime.connectNative('org.receiver_selector.test_driver');
const report = (message) => driver.postMessage(message);
let panel = null;

function watch(opened) {
  // A selection is reported as the text the extension holds, so that the test compares it byte
  // for byte with the line the selector wrote.
  opened.addEventListener('selection', ({ detail }) => report({ event: 'selection', text: JSON.stringify(detail) }));
  opened.addEventListener('error', ({ detail }) => report({ event: 'error', detail }));
  opened.addEventListener('end', ({ detail }) => report({ event: 'end', detail }));
  return opened;
}

// A connection of its own, for messages the module never sends.
function sendRaw(messages) {
  const port = runtime.connectNative('org.receiver_selector.native_host');
  port.onMessage.addListener((message) => report({ event: 'raw', text: JSON.stringify(message) }));
  for (const message of messages) port.postMessage(message);
}

driver.onMessage.addListener((command) => {
  switch (command.command) {
    case 'open': {
      // The time of the request, for the native host's benchmark, as a wall clock in milliseconds.
      const at = performance.timeOrigin + performance.now();
      panel = watch(openPanel(command.document, command.host ? { hostName: command.host } : {}));
      if (command.timed) report({ event: 'opening', at });
      break;
    }
    case 'update':
      report({ event: 'sent', sent: panel.updateReceivers(command.receivers) });
      break;
    case 'castFailed':
      report({ event: 'sent', sent: panel.reportCastFailure(command.text) });
      break;
    case 'close':
      report({ event: 'sent', sent: panel.close() });
      break;
    case 'disconnect':
      panel.disconnect();
      report({ event: 'disconnected' });
      break;
    case 'raw':
      sendRaw(command.messages);
      break;
    case 'probe': {
      // What the browser takes to start a program for an extension: the benchmark's trivial host
      // answers with the time its main began.
      const at = performance.timeOrigin + performance.now();
      const probe = runtime.connectNative('org.receiver_selector.start_probe');
      probe.onMessage.addListener(({ startedAt }) => {
        report({ event: 'probe', requestedAt: at, startedAt });
        probe.disconnect();
      });
      break;
    }
  }
});
report({ event: 'ready' });
