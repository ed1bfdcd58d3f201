#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// An example host. It knows three receivers, lets the user pick one and a media type through the
// selector, and reports the choice on standard output, as a real host would start casting then.
//
//   example-host.js [PATH-OF-RECEIVER-SELECTOR]
//
// Exit status: 0 when the user chose or closed the panel, 1 when the selector failed.
'use strict';

const { MediaType, PROGRAM, SelectorProcess } = require('receiver-selector');

const offer = {
  receivers: [
    { friendlyName: 'Living room', host: '192.168.1.20', id: 'living-room-1', port: 8009 },
    { friendlyName: 'Kitchen', host: '192.168.1.31', id: 'kitchen-speaker', port: 8009 },
    { friendlyName: 'Bedroom', host: '192.168.1.42', id: 'bedroom-tv', port: 8009 },
  ],
  defaultMediaType: MediaType.tab,
  i18n_extensionName: 'Media Router',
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

async function main() {
  const selector = SelectorProcess.start(offer, { program: process.argv[2] ?? PROGRAM });
  const outcome = await selector.outcome();
  switch (outcome.kind) {
    case 'selection': {
      const { receiver, mediaType } = outcome;
      console.log(`casting ${mediaNames[mediaType]} to ${receiver.friendlyName} at ${receiver.host}:${receiver.port}`
        + ` (${receiver.id})`);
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
