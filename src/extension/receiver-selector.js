// SPDX-License-Identifier: MIT
// The extension's side of receiver-selector-native-host (Chromium, Chrome, Firefox): copy it and
// receiver-selector.d.ts into an extension with the "nativeMessaging" permission, the host
// registered for its id; receiver-selector-native-host(1) shows its use.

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
 * One panel. Events: 'selection' ({ receiver, mediaType }) at each choice; 'error' ({ code,
 * message }) for a message the host refused; 'end' (as `ended` resolves), once, last.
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
   * Never rejected: { kind: 'ended', exitStatus, signal ('SIGTERM'), message (standard error),
   * error ('ENOENT') } as the host tells it, or { kind: 'disconnected', message (the browser's) }
   * when the port closed first: no host registered, the host gone, or disconnect().
   */
  get ended() {
    return this.#ended;
  }

  /** A live panel lists these receivers from now on. Each of these three gives whether it was sent. */
  updateReceivers(receivers) {
    // As JSON, each port is a Number, exact only below 2^53 both ways; a BigInt cannot be sent.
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
 * Opens the panel on the input `document` (liveUpdates: true for a live one); `runtime` is
 * browser.runtime or chrome.runtime, found by itself.
 */
export function openPanel(document, { runtime = defaultRuntime(), hostName = HOST_NAME } = {}) {
  // One port for the panel's life: runtime.sendNativeMessage's host has its input closed at the
  // first answer, and ends the panel as nobody would hear a choice; disconnecting does so too.
  const port = runtime.connectNative(hostName);
  const panel = new SelectorPanel(port, runtime);
  port.postMessage({ open: document });
  return panel;
}
