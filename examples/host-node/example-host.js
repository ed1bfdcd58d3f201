#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// An example host. It knows three receivers, lets the user pick one and a media type through the
// selector, and reports the choice on standard output, as a real host would start casting then.
//
//   example-host.js [--live] [PATH-OF-RECEIVER-SELECTOR]
//
// With --live it opens a live panel that starts empty and stands in for discovering the receivers:
// it finds them one by one over two seconds. A cast to the kitchen speaker fails, and the panel
// says so; the next choice is cast, and the panel is closed.
//
// Exit status: 0 when the user chose or closed the panel, 1 when the selector failed.
'use strict';

const { MediaType, PROGRAM, SelectorProcess } = require('receiver-selector');

const offer = {
  receivers: [
    { friendlyName: 'Living room', host: '192.168.1.20', id: 'living-room-1', port: 7300 },
    { friendlyName: 'Kitchen', host: '192.168.1.31', id: 'kitchen-speaker', port: 7300 },
    { friendlyName: 'Bedroom', host: '192.168.1.42', id: 'bedroom-tv', port: 7300 },
  ],
  defaultMediaType: MediaType.tab,
  i18n_extensionName: 'Beam Lantern',
  i18n_castButtonTitle: 'Cast',
  i18n_mediaTypeApp: 'App',
  i18n_mediaTypeTab: 'Tab',
  i18n_mediaTypeScreen: 'Screen',
  i18n_mediaSelectCastLabel: 'Cast',
  i18n_mediaSelectToLabel: 'to',
};

const mediaNames = { [MediaType.app]: 'app', [MediaType.tab]: 'tab', [MediaType.screen]: 'screen' };

// How the selector ended, for a person.
function describe(failure) {
  let text = 'the selector failed';
  if (failure.exitStatus !== null) text += ` with status ${failure.exitStatus}`;
  if (failure.signal !== null) text += ` on ${failure.signal}`;
  if (failure.error !== null) text += `: ${failure.error}`;
  if (failure.message !== '') text += `; it said: ${failure.message}`;
  return text;
}

function reportCast({ receiver, mediaType }) {
  console.log(`casting ${mediaNames[mediaType]} to ${receiver.friendlyName} at ${receiver.host}:${receiver.port}`
    + ` (${receiver.id})`);
}

// The live panel: the receivers are found while it is open, and a cast may fail.
async function runLive(program) {
  const selector = SelectorProcess.start({ ...offer, receivers: [], liveUpdates: true }, { program });
  const opened = Date.now();
  const found = [];
  // One wait for the next outcome at a time: a wait given up on would take the outcome it gets.
  let next = selector.nextOutcome();
  for (;;) {
    let outcome;
    if (found.length < offer.receivers.length) {
      // The next receiver is found at its time: the first after half a second, the last after two.
      const due = opened + 500 + 750 * found.length;
      let timer;
      const discovery = new Promise((resolve) => { timer = setTimeout(resolve, Math.max(0, due - Date.now())); });
      outcome = await Promise.race([next, discovery]);
      clearTimeout(timer);
      if (outcome === undefined) {
        found.push(offer.receivers[found.length]);
        // The selector may have ended; its end is then the next outcome.
        if (await selector.updateReceivers(found) === null) console.log(`found ${found[found.length - 1].friendlyName}`);
        continue;
      }
    } else {
      outcome = await next;
    }
    next = selector.nextOutcome();
    switch (outcome.kind) {
      case 'selection':
        if (outcome.receiver.id === 'kitchen-speaker') {
          // A real host tries the cast here; this one stands in for a speaker that is busy.
          console.log(`could not cast to ${outcome.receiver.friendlyName}: it is busy`);
          await selector.reportCastFailure('The kitchen speaker is busy.');
          break;
        }
        reportCast(outcome);
        await selector.close();
        console.log(`the panel closed with status ${(await selector.wait()).exitStatus}`);
        return 0;
      case 'closed':
        console.log('closed without casting');
        return 0;
      case 'failure':
        console.error(`example-host: ${describe(outcome)}`);
        return 1;
    }
  }
}

async function main() {
  const live = process.argv[2] === '--live';
  const program = process.argv[live ? 3 : 2] ?? PROGRAM;
  if (live) return runLive(program);
  const selector = SelectorProcess.start(offer, { program });
  const outcome = await selector.outcome();
  switch (outcome.kind) {
    case 'selection': {
      reportCast(outcome);
      // A real host starts the cast here. The panel shows its spinner until the user turns away
      // from it; the host could also end it at once with selector.terminate().
      const exit = await selector.wait();
      console.log(`the panel closed with status ${exit.exitStatus}`);
      return 0;
    }
    case 'closed':
      console.log('closed without choosing');
      return 0;
    case 'failure':
      console.error(`example-host: ${describe(outcome)}`);
      return 1;
  }
}

main().then((status) => {
  process.exitCode = status;
});
