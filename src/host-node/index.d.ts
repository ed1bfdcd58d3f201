// SPDX-License-Identifier: MIT
// Start receiver-selector from a Node.js host and read back what the user chose.

/** The kind of media to cast; in JSON, its integer value. */
export declare const MediaType: {
  readonly app: 0;
  readonly tab: 1;
  readonly screen: 2;
};
export type MediaType = (typeof MediaType)[keyof typeof MediaType];

/** The smallest and largest port the selector takes: a 64-bit signed integer. */
export declare const PORT_MIN: bigint;
export declare const PORT_MAX: bigint;

/**
 * A receiver: name and host:port shown, id never, all four back unchanged when chosen. The port
 * goes out exact as a Number or a BigInt, and comes back a Number where one holds it exactly.
 */
export interface Receiver {
  friendlyName: string;
  host: string;
  id: string;
  port: number | bigint;
}

/**
 * The input document. liveUpdates: true, written only when set, asks for a live panel, which takes
 * SelectorProcess's updateReceivers and the others while it is open.
 */
export interface InitData {
  receivers: readonly Receiver[];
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

/** What the user chose: the pressed row's receiver and the media type in the pop-up then. */
export interface ReceiverSelection {
  receiver: Receiver;
  mediaType: MediaType;
}

/**
 * What went wrong on this side or between the two:
 * - EBADMSG: no selection (a first line that is none, no line feed, past LINE_BOUND without one,
 *   or past ERROR_BOUND on standard error); past a bound a running selector is killed (SIGKILL).
 * - ENOEXEC: the file is neither a program nor a script naming its interpreter.
 * - From execve(2): ENOENT, EACCES, E2BIG (a document past 128 KiB), ETXTBSY, ENOTDIR, ELOOP,
 *   ENAMETOOLONG or another; from fork, EAGAIN or ENOMEM; EMFILE or ENFILE.
 */
export type SelectorErrorCode = 'EBADMSG' | 'ENOEXEC' | 'ENOENT' | 'EACCES' | 'E2BIG' | (string & {});

/** The selector ended without a selection in any other way, or could not be started or understood. */
export interface SelectorFailure {
  kind: 'failure';
  /** What it wrote on standard error ("Error: Failed to parse input data\n", say), up to ERROR_BOUND. */
  message: string;
  /** How it ended: its exit status, or the signal's name ("SIGTERM"); both null when it never ran. */
  exitStatus: number | null;
  signal: string | null;
  /** null when the selector ran and ended by itself, its message and status saying why. */
  error: SelectorErrorCode | null;
}

/** Status 0, the panel closed or its focus lost: from outcome() before any selection, nextOutcome() after them. */
export interface SelectorClosed {
  kind: 'closed';
}

export type Outcome = ({ kind: 'selection' } & ReceiverSelection) | SelectorClosed | SelectorFailure;

/** How the selector process ended: its exit status, or the name of the signal that ended it. */
export interface SelectorExit {
  exitStatus: number | null;
  signal: string | null;
}

/**
 * Why an update did not go out: EBADF, the panel is not live; EPERM (reportCastFailure only), no
 * cast runs, which the selector would end with status 1 for; EPIPE, it has ended or close() was called.
 */
export type UpdateErrorCode = 'EBADF' | 'EPERM' | 'EPIPE';

export interface StartOptions {
  /** The selector's path, taken as it is (PATH is not searched); by default PROGRAM. */
  program?: string;
}

export interface TerminateOptions {
  /** Milliseconds the selector has to end on SIGTERM before it is killed; TERMINATION_GRACE by default. */
  grace?: number;
}

/**
 * One run of the selector, without a shell, the document its one argument; standard input
 * /dev/null or, when live, Node's socket pair. Promises reject only for a value the selector would
 * refuse; a running selector keeps the event loop alive until wait() or terminate().
 */
export declare class SelectorProcess {
  /**
   * Starts the selector (failing to start is an outcome). Throws as encodeInitData does, and an
   * Error with code ENOENT saying how to name a program when none is given and PROGRAM is null.
   */
  static start(initData: InitData, options?: StartOptions): SelectorProcess;
  private constructor();
  /** The selector's process id while it runs. */
  readonly pid: number | undefined;
  /** The selection as its line arrives (the panel still shows its spinner), or the end; always the same promise. */
  outcome(): Promise<Outcome>;
  /**
   * Each selection in order, one a call (a live panel writes one more after each failure reported),
   * then the end: closed for status 0, else a failure. outcome() is the first of these.
   */
  nextOutcome(): Promise<Outcome>;
  /**
   * The receivers listed from now on (the same id, the same receiver). A live panel's updates
   * resolve with null once out, else an UpdateErrorCode, and reject, before writing anything, with
   * what encodeReceiversUpdate or encodeCastFailure throws.
   */
  updateReceivers(receivers: readonly Receiver[]): Promise<UpdateErrorCode | null>;
  /** The cast of the last selection did not start, for `text`'s reason; the user may choose again. */
  reportCastFailure(text: string): Promise<UpdateErrorCode | null>;
  /** Closes a live panel; the selector then ends with status 0. */
  close(): Promise<UpdateErrorCode | null>;
  /** Resolves once the selector has ended (after a selection, when its panel closes). */
  wait(): Promise<SelectorExit>;
  /** Ends the selector now: SIGTERM, then SIGKILL if it has not ended within the grace period. */
  terminate(options?: TerminateOptions): Promise<SelectorExit>;
}

/**
 * The default program, found once at load: the one installed beside this module (Debian's, or a
 * build tree's), else RECEIVER_SELECTOR_PROGRAM's, else receiver-selector on PATH, else null.
 */
export declare const PROGRAM: string | null;
/** Milliseconds a selector has to end on SIGTERM before it is killed: 5000. */
export declare const TERMINATION_GRACE: number;
/** How much of standard output is held before its line ends; past it, the outcome is EBADMSG. */
export declare const LINE_BOUND: number;
/** How much of standard error is held; past it, the outcome is EBADMSG. */
export declare const ERROR_BOUND: number;

/**
 * The input document as the argument, integers exact. A value the selector would refuse throws,
 * naming its place ("receivers[0].port: expected a whole number, found a string"): a TypeError for
 * a wrong type or a missing member, a RangeError out of range (past 64 bits, a media type not 0-2).
 */
export declare function encodeInitData(initData: InitData): string;
/** A live panel's update line (its line feed included) that lists these receivers from now on; throws as encodeInitData. */
export declare function encodeReceiversUpdate(receivers: readonly Receiver[]): string;
/** A live panel's update line that says the last selection's cast did not start, and why; throws as encodeInitData. */
export declare function encodeCastFailure(text: string): string;
/** Reads a selection line's bytes (without the line feed) as strictly as the selector reads; throws otherwise. */
export declare function decodeSelection(bytes: Uint8Array): ReceiverSelection;
