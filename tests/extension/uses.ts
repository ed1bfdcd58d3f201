// SPDX-License-Identifier: MIT
// An extension's uses of the module's declarations, for tsc to check: the ones that must compile,
// and, each marked as expected to fail, the mistakes they must catch.
import { InputDocument, PanelEnd, Receiver, Selection, openPanel } from '../../src/extension/receiver-selector.js';

const found: Receiver[] = [{ friendlyName: 'Den', host: '10.1.2.3', id: 'den-1', port: 42000 }];
const offer: InputDocument = {
  receivers: found,
  defaultMediaType: 1,
  i18n_extensionName: 'Stream Helper',
  i18n_castButtonTitle: 'Cast',
  i18n_mediaTypeApp: 'App',
  i18n_mediaTypeTab: 'Tab',
  i18n_mediaTypeScreen: 'Screen',
  i18n_mediaSelectCastLabel: 'Cast',
  i18n_mediaSelectToLabel: 'to',
  liveUpdates: true,
};

// @ts-expect-error a media type that does not exist
const mediaTypeThree: InputDocument = { ...offer, defaultMediaType: 3 };
// @ts-expect-error a port given as text
const portAsText: Receiver = { friendlyName: 'a', host: 'b', id: 'c', port: '42000' };

function describe(end: PanelEnd): string {
  switch (end.kind) {
    case 'ended':
      return `status ${end.exitStatus ?? '-'}, signal ${end.signal ?? '-'}: ${end.message}`;
    case 'disconnected':
      return `disconnected: ${end.message}`;
  }
}

export async function useIt(): Promise<string> {
  const panel = openPanel(offer);
  panel.addEventListener('selection', ({ detail }) => {
    const chosen: Selection = detail;
    if (chosen.receiver.port > 0) panel.close();
    else panel.reportCastFailure('Busy.');
  });
  panel.addEventListener('error', ({ detail }) => {
    const code: 'not-live' | string = detail.code;
    console.warn(code, detail.message);
  });
  panel.addEventListener('end', ({ detail }) => console.log(describe(detail)));
  // @ts-expect-error a selection's detail is no refusal
  panel.addEventListener('selection', ({ detail }) => detail.code);
  const sent: boolean = panel.updateReceivers(found);
  // @ts-expect-error receivers, not one receiver
  panel.updateReceivers(found[0]);
  return `${sent} ${describe(await panel.ended)}`;
}

void mediaTypeThree;
void portAsText;
