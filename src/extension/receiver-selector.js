// SPDX-License-Identifier: MIT
/**
 * The extension's side of receiver-selector-native-host: opens receiver-selector's panel from a
 * browser extension (Chromium, Chrome or Firefox) and tells of each choice as it is made. Copy
 * this file and receiver-selector.d.ts into the extension; it needs the "nativeMessaging"
 * permission, and the host registered for the extension's id (see
 * receiver-selector-native-host(1)).
 *
 *     import { openPanel } from './receiver-selector.js';
 *
 *     const panel = openPanel({ ...offer, liveUpdates: true });
 *     panel.addEventListener('selection', ({ detail: { receiver, mediaType } }) => {
 *       if (startCast(receiver, mediaType)) panel.close();
 *       else panel.reportCastFailure('The receiver is busy.');
 *     });
 *     panel.addEventListener('error', ({ detail }) => console.warn(detail.code, detail.message));
 *     panel.updateReceivers(receiversFoundSoFar);
 *     const end = await panel.ended;
 *
 * A panel is one connection, through runtime.connectNative, kept open while the panel is. The
 * one-message runtime.sendNativeMessage will not do: the browser closes the host's input as soon
 * as the first answer comes, and the host ends the panel then, since nobody would be left to
 * hear of a choice. For the same reason, disconnecting (or the extension's page going away) ends
 * the panel at once.
 *
 * Messages travel as JSON, which a JavaScript Number reads: a port is exact only below 2^53
 * (Number.MAX_SAFE_INTEGER). A larger one is rounded on its way out and on its way back, and a
 * BigInt cannot be sent at all. Ports of real receivers are far below that.
 */

/** The host's name, as its manifests give it. */
export const HOST_NAME = 'org.receiver_selector.native_host';

/** An event of the panel; `detail` is what it tells, as a CustomEvent's. */
export class SelectorEvent extends Event {
  constructor(type, detail) {
    super(type);
    this.detail = detail;
  }
}

function defaultRuntime() {
  const runtime = globalThis.browser?.runtime ?? globalThis.chrome?.runtime;
  if (typeof runtime?.connectNative !== 'function') {
    throw new TypeError('runtime.connectNative is missing: the extension needs the "nativeMessaging" permission');
  }
  return runtime;
}

/**
 * One panel. Events: 'selection' (detail: the selection document, { receiver, mediaType }) for
 * each choice, as soon as it is made; 'error' (detail: { code, message }) for a message the host
 * refused; 'end' (detail: as `ended` resolves), once, last.
 */
export class SelectorPanel extends EventTarget {
  #port;
  #ended;
  #finish;
  #over = false;

  /** Use openPanel. */
  constructor(port, runtime) {
    super();
    this.#port = port;
    this.#ended = new Promise((resolve) => {
      this.#finish = resolve;
    });
    port.onMessage.addListener((message) => {
      if (this.#over) return;
      if ('selection' in message) this.dispatchEvent(new SelectorEvent('selection', message.selection));
      else if ('error' in message) this.dispatchEvent(new SelectorEvent('error', message.error));
      else if ('ended' in message) this.#end({ kind: 'ended', ...message.ended });
    });
    port.onDisconnect.addListener((gone) => {
      // Chromium says why in runtime.lastError, Firefox in the port's error.
      const why = runtime?.lastError?.message ?? gone?.error?.message ?? '';
      this.#end({ kind: 'disconnected', message: why });
    });
  }

  /**
   * How the selector ended, never rejected: { kind: 'ended', exitStatus, signal, message, error }
   * as the host tells it (exitStatus 0 when the panel was closed, signal a name such as 'SIGTERM',
   * message the selector's standard error, error a name such as 'ENOENT' when the host could not
   * run it), or { kind: 'disconnected', message } when the connection closed before that: no host
   * registered for this extension, the host gone, or disconnect() (message the browser's reason).
   */
  get ended() {
    return this.#ended;
  }

  /** A live panel lists these receivers from now on. Each of these three gives whether it was sent. */
  updateReceivers(receivers) {
    return this.#post({ receivers });
  }

  /** The cast of the last selection did not start, for `text`'s reason; the person may choose again. */
  reportCastFailure(text) {
    return this.#post({ castFailed: text });
  }

  /** Closes a live panel; `ended` then resolves with exit status 0. */
  close() {
    return this.#post({ close: true });
  }

  /** Ends the panel at once, live or not: the host ends the selector as its input closes. */
  disconnect() {
    if (this.#over) return;
    this.#port.disconnect();
    this.#end({ kind: 'disconnected', message: '' });
  }

  #post(message) {
    if (this.#over) return false;
    try {
      this.#port.postMessage(message);
      return true;
    } catch {
      return false;
    }
  }

  #end(end) {
    if (this.#over) return;
    this.#over = true;
    this.#finish(end);
    this.dispatchEvent(new SelectorEvent('end', end));
  }
}

/**
 * Opens the panel on `document`, the input document as receiver-selector takes it (with
 * liveUpdates: true for a live panel). `runtime` is browser.runtime or chrome.runtime, found by
 * itself; `hostName` the host's, HOST_NAME.
 */
export function openPanel(document, { runtime = defaultRuntime(), hostName = HOST_NAME } = {}) {
  const port = runtime.connectNative(hostName);
  const panel = new SelectorPanel(port, runtime);
  port.postMessage({ open: document });
  return panel;
}
