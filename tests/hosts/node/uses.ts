// SPDX-License-Identifier: MIT
// A host's uses of the TypeScript declarations, for tsc to check: the ones that must compile, and,
// each marked as expected to fail, the mistakes they must catch.
import { InitData, MediaType, Outcome, PORT_MAX, Receiver, SelectorProcess, UpdateErrorCode } from 'receiver-selector';

const receivers: Receiver[] = [
  { friendlyName: 'Living room', host: '192.168.1.20', id: 'living-room-1', port: 7300 },
  { friendlyName: 'Largest', host: '192.168.1.21', id: 'largest', port: PORT_MAX },
];
const initData: InitData = {
  receivers,
  defaultMediaType: MediaType.tab,
  i18n_extensionName: 'Beam Lantern',
  i18n_castButtonTitle: 'Cast',
  i18n_mediaTypeApp: 'App',
  i18n_mediaTypeTab: 'Tab',
  i18n_mediaTypeScreen: 'Screen',
  i18n_mediaSelectCastLabel: 'Cast',
  i18n_mediaSelectToLabel: 'to',
};

// @ts-expect-error a port given as text
const portAsText: Receiver = { friendlyName: 'a', host: 'b', id: 'c', port: '7300' };
// @ts-expect-error a media type that does not exist
const mediaTypeThree: MediaType = 3;
// @ts-expect-error a text left out
const missingText: InitData = { ...initData, i18n_mediaSelectToLabel: undefined };

function describe(outcome: Outcome): string {
  switch (outcome.kind) {
    case 'selection':
      return `${outcome.receiver.friendlyName} at ${outcome.receiver.host}:${outcome.receiver.port}, ${outcome.mediaType}`;
    case 'closed':
      // @ts-expect-error a closed panel has no receiver
      return outcome.receiver.id;
    case 'failure':
      return `${outcome.message} ${outcome.exitStatus ?? outcome.signal ?? outcome.error}`;
  }
}

// A live panel: asked for in the document, told of receivers found and of a cast that failed.
async function liveHost(): Promise<string> {
  const selector = SelectorProcess.start({ ...initData, receivers: [], liveUpdates: true });
  const sent: UpdateErrorCode | null = await selector.updateReceivers(receivers);
  const next: Outcome = await selector.nextOutcome();
  const failed = await selector.reportCastFailure('The speaker is busy.');
  // @ts-expect-error a cast failure's text is a string
  await selector.reportCastFailure(404);
  // @ts-expect-error receivers are a list
  await selector.updateReceivers(receivers[0]);
  // @ts-expect-error liveUpdates is true or false
  const liveAsText: InitData = { ...initData, liveUpdates: 'yes' };
  return `${sent} ${describe(next)} ${failed} ${await selector.close()} ${liveAsText}`;
}

async function host(): Promise<string> {
  const selector = SelectorProcess.start(initData, { program: '/usr/bin/receiver-selector' });
  const pid: number | undefined = selector.pid;
  const text = describe(await selector.outcome());
  const exit = await selector.terminate({ grace: 1000 });
  // @ts-expect-error a SelectorProcess is made by start(), not by new
  const made = new SelectorProcess();
  return `${pid} ${text} ${exit.exitStatus ?? exit.signal} ${portAsText} ${mediaTypeThree} ${missingText} ${made}`;
}

export { host, liveHost };
