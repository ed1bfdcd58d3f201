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
 * One cast receiver as the host knows it. The selector shows the name and host:port, never the
 * id, and gives all four back unchanged when the receiver is chosen. The port goes out exact
 * whether it is a Number or a BigInt, and comes back as a Number where a Number holds it exactly,
 * as a BigInt otherwise.
 */
export interface Receiver {
  friendlyName: string;
  host: string;
  id: string;
  port: number | bigint;
}

/**
 * The input document: the receivers, the media type to preselect and every text of the panel.
 * liveUpdates: true asks for a live panel, which takes update lines while it is open
 * (SelectorProcess's updateReceivers and the others); it is written only when set.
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
 * - EBADMSG: the selector wrote something that is no selection: a first line that does not read as
 *   a selection document, output that ended without a line feed, more than LINE_BOUND without a
 *   line feed, or more than ERROR_BOUND on standard error. Past either bound the outcome is known
 *   at once, and a selector still running is killed (SIGKILL, `signal` says so).
 * - ENOEXEC: the file is neither a program nor a script that names its interpreter.
 * - The error of the system call that could not start it, as its manual page names it: from
 *   execve, ENOENT (no such file), EACCES (not executable, a folder, or a folder on its path not
 *   searchable), E2BIG (a document longer than the 128 KiB one argument may be), ETXTBSY,
 *   ENOTDIR, ELOOP, ENAMETOOLONG, or any other error execve(2) names; from fork, EAGAIN or ENOMEM;
 *   EMFILE or ENFILE (no descriptor left).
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

/**
 * The selector ended with status 0: the panel was closed, or lost the focus. From outcome(), before
 * any selection; from nextOutcome(), after the selections it gave.
 */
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
 * Why an update did not go out:
 * - EBADF: the panel is not live (the document did not set liveUpdates); its standard input is
 *   /dev/null.
 * - EPERM (reportCastFailure only): no cast runs, since every selection that has come has had its
 *   failure reported, or none has come. The selector would refuse the line and end with status 1.
 * - EPIPE: the selector no longer reads: it has ended, or close() was called.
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
 * One run of the selector. It is started without a shell, the document passed as its only
 * argument; its standard input is /dev/null, or for a live panel a pipe (a socket pair, as Node
 * makes one) written here, its standard output and error are pipes read here.
 * Its promises never reject, but for a value the selector would refuse (as encodeInitData throws
 * for it). A selector still running keeps the host's event loop alive: end it with wait() or
 * terminate().
 */
export declare class SelectorProcess {
  /**
   * Starts the selector; one that cannot be started gives its failure as the outcome. Throws what
   * encodeInitData throws for a value the selector would refuse, and an Error (code ENOENT) that
   * says how to name a program when none is given and PROGRAM is null.
   */
  static start(initData: InitData, options?: StartOptions): SelectorProcess;
  private constructor();
  /** The selector's process id while it runs. */
  readonly pid: number | undefined;
  /**
   * The selection as soon as its line has arrived, while the panel is still open (it shows its
   * spinner until it closes), or the selector's end. Every call gives the same promise.
   */
  outcome(): Promise<Outcome>;
  /**
   * Each of the user's selections in the order pressed, one a call, then how the selector ended:
   * closed when it ended with status 0, whatever was chosen before, a failure otherwise. A panel
   * that is not live writes one selection at most; a live one another after each failure reported.
   * outcome() is the first of these.
   */
  nextOutcome(): Promise<Outcome>;
  /**
   * A live panel's updates: each writes one line to the selector's standard input and resolves
   * with null once it is out, or with why it is not (see UpdateErrorCode); it rejects, before
   * anything is written, with what encodeReceiversUpdate or encodeCastFailure throws for a value
   * the selector would refuse. The receivers the panel lists from now on; the same id is the same
   * receiver.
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
 * The default program: the one installed beside this module (the Debian package's, or a build
 * tree's); else the one the environment variable RECEIVER_SELECTOR_PROGRAM names; else
 * receiver-selector on PATH; else null. Read once, when the module is loaded.
 */
export declare const PROGRAM: string | null;
/** Milliseconds a selector has to end on SIGTERM before it is killed: 5000. */
export declare const TERMINATION_GRACE: number;
/** How much of standard output is held before its line ends; past it, the outcome is EBADMSG. */
export declare const LINE_BOUND: number;
/** How much of standard error is held; past it, the outcome is EBADMSG. */
export declare const ERROR_BOUND: number;

/**
 * The input document as the selector's argument, every integer exact. A value the selector would
 * refuse throws where it is written, naming the member by its place ("receivers[0].port: expected
 * a whole number, found a string"): a TypeError for a value of the wrong type (a member left out, a
 * port given as text), a RangeError for one out of range (a port past 64 bits, a media type other
 * than 0, 1 and 2).
 */
export declare function encodeInitData(initData: InitData): string;
/** A live panel's update line (its line feed included) that lists these receivers from now on; throws as encodeInitData. */
export declare function encodeReceiversUpdate(receivers: readonly Receiver[]): string;
/** A live panel's update line that says the last selection's cast did not start, and why; throws as encodeInitData. */
export declare function encodeCastFailure(text: string): string;
/** Reads a selection line's bytes (without the line feed) as strictly as the selector reads; throws otherwise. */
export declare function decodeSelection(bytes: Uint8Array): ReceiverSelection;
