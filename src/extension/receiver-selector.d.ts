// SPDX-License-Identifier: MIT
// Types of receiver-selector.js, the extension's side of receiver-selector-native-host.

/** The host's name, as its manifests give it. */
export declare const HOST_NAME: 'org.receiver_selector.native_host';

export interface Receiver {
  friendlyName: string;
  host: string;
  id: string;
  /** Exact only below 2^53, as every JavaScript Number. */
  port: number;
}

/** App, tab, screen. */
export type MediaType = 0 | 1 | 2;

/** The input document, as receiver-selector takes it. */
export interface InputDocument {
  receivers: Receiver[];
  defaultMediaType: MediaType;
  i18n_extensionName: string;
  i18n_castButtonTitle: string;
  i18n_mediaTypeApp: string;
  i18n_mediaTypeTab: string;
  i18n_mediaTypeScreen: string;
  i18n_mediaSelectCastLabel: string;
  i18n_mediaSelectToLabel: string;
  liveUpdates?: boolean;
}

/** The selection document, exactly as the selector wrote it. */
export interface Selection {
  receiver: Receiver;
  mediaType: MediaType;
}

/** A message the host refused, and why. */
export interface Refusal {
  code:
    | 'not-json'
    | 'not-an-object'
    | 'too-long'
    | 'not-open'
    | 'already-open'
    | 'not-an-input-document'
    | 'document-too-long'
    | 'not-an-update'
    | 'not-live'
    | 'no-cast';
  message: string;
}

export type PanelEnd =
  | {
      kind: 'ended';
      exitStatus: number | null;
      signal: string | null;
      message: string;
      error: string | null;
    }
  | { kind: 'disconnected'; message: string };

export declare class SelectorEvent<Detail> extends Event {
  readonly detail: Detail;
}

export interface SelectorPanelEventMap {
  selection: SelectorEvent<Selection>;
  error: SelectorEvent<Refusal>;
  end: SelectorEvent<PanelEnd>;
}

/** What the module needs of browser.runtime or chrome.runtime. */
export interface NativeRuntime {
  connectNative(application: string): NativePort;
  lastError?: { message?: string } | null;
}

export interface NativePort {
  postMessage(message: unknown): void;
  disconnect(): void;
  onMessage: { addListener(callback: (message: any) => void): void };
  onDisconnect: { addListener(callback: (port: NativePort) => void): void };
  error?: { message: string } | null;
}

export declare class SelectorPanel extends EventTarget {
  private constructor();
  readonly ended: Promise<PanelEnd>;
  updateReceivers(receivers: readonly Receiver[]): boolean;
  reportCastFailure(text: string): boolean;
  close(): boolean;
  disconnect(): void;
  addEventListener<K extends keyof SelectorPanelEventMap>(
    type: K,
    listener: (event: SelectorPanelEventMap[K]) => void,
    options?: boolean | AddEventListenerOptions,
  ): void;
  addEventListener(
    type: string,
    listener: EventListenerOrEventListenerObject | null,
    options?: boolean | AddEventListenerOptions,
  ): void;
  removeEventListener<K extends keyof SelectorPanelEventMap>(
    type: K,
    listener: (event: SelectorPanelEventMap[K]) => void,
    options?: boolean | EventListenerOptions,
  ): void;
  removeEventListener(
    type: string,
    listener: EventListenerOrEventListenerObject | null,
    options?: boolean | EventListenerOptions,
  ): void;
}

export declare function openPanel(
  document: InputDocument,
  options?: { runtime?: NativeRuntime; hostName?: string },
): SelectorPanel;
