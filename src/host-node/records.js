// SPDX-License-Identifier: MIT
// The two documents: the input document written for the selector's argument, and a selection line
// read back, both with every integer exact. JSON.stringify and JSON.parse go through Number, which
// turns the port 9223372036854775807 into 9223372036854775808.
'use strict';

const MediaType = Object.freeze({ app: 0, tab: 1, screen: 2 });

// The port is a 64-bit signed integer on the selector's side.
const PORT_MIN = -(2n ** 63n);
const PORT_MAX = 2n ** 63n - 1n;

// What a value is, for a message.
function kindOf(value) {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'an array';
  if (typeof value === 'object') return 'an object';
  if (typeof value === 'undefined') return 'undefined';
  return `a ${typeof value}`;
}

// A host's values are checked where they are written, each named by its place in the document: a
// TypeError for a value of the wrong type, a RangeError for one out of range.
function checkText(value, place) {
  if (typeof value !== 'string') throw new TypeError(`${place}: expected a string, found ${kindOf(value)}`);
}

function checkInteger(value, place, lowest, highest) {
  if (typeof value === 'number' && !Number.isInteger(value)) {
    throw new TypeError(`${place}: expected a whole number, found ${value}`);
  }
  if (typeof value !== 'number' && typeof value !== 'bigint') {
    throw new TypeError(`${place}: expected a whole number, found ${kindOf(value)}`);
  }
  // A whole Number holds its value exactly, past 2 ** 53 too, as its BigInt does.
  if (BigInt(value) < lowest || BigInt(value) > highest) {
    throw new RangeError(`${place}: ${value} is outside ${lowest} to ${highest}`);
  }
}

function checkObject(value, place) {
  if (value === null || typeof value !== 'object' || Array.isArray(value)) {
    throw new TypeError(`${place}: expected an object, found ${kindOf(value)}`);
  }
}

const RECEIVER_KEYS = ['friendlyName', 'host', 'id'];
const TEXT_KEYS = [
  'i18n_extensionName', 'i18n_castButtonTitle', 'i18n_mediaTypeApp', 'i18n_mediaTypeTab', 'i18n_mediaTypeScreen',
  'i18n_mediaSelectCastLabel', 'i18n_mediaSelectToLabel',
];

function checkReceivers(receivers, place) {
  if (!Array.isArray(receivers)) throw new TypeError(`${place}: expected an array, found ${kindOf(receivers)}`);
  receivers.forEach((receiver, index) => {
    const at = `${place}[${index}]`;
    checkObject(receiver, at);
    for (const key of RECEIVER_KEYS) checkText(receiver[key], `${at}.${key}`);
    checkInteger(receiver.port, `${at}.port`, PORT_MIN, PORT_MAX);
  });
}

function checkInitData(initData) {
  checkObject(initData, 'initData');
  checkReceivers(initData.receivers, 'receivers');
  // A MediaType, which is a Number.
  if (typeof initData.defaultMediaType !== 'number') {
    throw new TypeError(`defaultMediaType: expected 0, 1 or 2, found ${kindOf(initData.defaultMediaType)}`);
  }
  checkInteger(initData.defaultMediaType, 'defaultMediaType', 0n, 2n);
  for (const key of TEXT_KEYS) checkText(initData[key], key);
  if (initData.liveUpdates !== undefined && typeof initData.liveUpdates !== 'boolean') {
    throw new TypeError(`liveUpdates: expected true or false, found ${kindOf(initData.liveUpdates)}`);
  }
}

// A checked value as JSON: an integer with every digit of its value, as BigInt spells it, and a
// string as JSON.stringify writes it, with a lone surrogate escaped as \uXXXX (which the selector
// reads as U+FFFD).
function jsonOf(value) {
  return typeof value === 'string' ? JSON.stringify(value) : BigInt(value).toString();
}

function objectOf(members) {
  return `{${members.map(([key, json]) => `"${key}":${json}`).join(',')}}`;
}

function receiversJson(receivers) {
  const written = receivers.map((receiver) => objectOf(
    [...RECEIVER_KEYS, 'port'].map((key) => [key, jsonOf(receiver[key])])));
  return `[${written.join(',')}]`;
}

// The input document as the selector's argument: compact JSON, the members in their order.
// liveUpdates is written only when it is set, so that a document without it is what it always was.
// Throws a TypeError or a RangeError, naming the member, for a value the selector would refuse.
function encodeInitData(initData) {
  checkInitData(initData);
  return objectOf([
    ['receivers', receiversJson(initData.receivers)],
    ['defaultMediaType', jsonOf(initData.defaultMediaType)],
    ...TEXT_KEYS.map((key) => [key, jsonOf(initData[key])]),
    ...(initData.liveUpdates ? [['liveUpdates', 'true']] : []),
  ]);
}

// A live panel's update lines, each with its line feed: the receivers it lists from now on, that
// the last selection's cast did not start and why, and that it is to close. Each throws as
// encodeInitData does.
function encodeReceiversUpdate(receivers) {
  checkReceivers(receivers, 'receivers');
  return `${objectOf([['receivers', receiversJson(receivers)]])}\n`;
}

function encodeCastFailure(text) {
  checkText(text, 'castFailed');
  return `${objectOf([['castFailed', jsonOf(text)]])}\n`;
}

const CLOSE_LINE = '{"close":true}\n';

// A strict JSON reader (RFC 8259) whose integer tokens come out as BigInt and whose other numbers
// come out as Number, so that 7300.0 is told apart from 7300. Objects come out as Maps, so that a
// member named __proto__ is a member like any other.
const WHITESPACE = /[ \t\n\r]*/y;
const NUMBER = /-?(?:0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?/y;
const STRING = /"(?:[^"\\\u0000-\u001f]|\\["\\/bfnrt]|\\u[0-9a-fA-F]{4})*"/y;
const LITERAL = /true|false|null/y;
const LITERALS = { true: true, false: false, null: null };

class JsonReader {
  constructor(text) {
    this.text = text;
    this.at = 0;
  }

  match(pattern) {
    pattern.lastIndex = this.at;
    const found = pattern.exec(this.text);
    if (found) this.at = pattern.lastIndex;
    return found;
  }

  skipSpace() {
    this.match(WHITESPACE);
  }

  expect(character) {
    this.skipSpace();
    if (this.text[this.at] !== character) throw new SyntaxError(`expected ${character} at ${this.at}`);
    this.at += 1;
  }

  // Consumes `character` if it comes next.
  take(character) {
    this.skipSpace();
    if (this.text[this.at] !== character) return false;
    this.at += 1;
    return true;
  }

  document() {
    const value = this.value();
    this.skipSpace();
    if (this.at !== this.text.length) throw new SyntaxError(`text after the document at ${this.at}`);
    return value;
  }

  value() {
    this.skipSpace();
    if (this.take('{')) return this.object();
    if (this.take('[')) return this.array();
    const string = this.match(STRING);
    if (string) return JSON.parse(string[0]);
    const number = this.match(NUMBER);
    if (number) return number[1] === undefined && number[2] === undefined ? BigInt(number[0]) : Number(number[0]);
    const literal = this.match(LITERAL);
    if (literal) return LITERALS[literal[0]];
    throw new SyntaxError(`no JSON value at ${this.at}`);
  }

  object() {
    const members = new Map();
    if (this.take('}')) return members;
    do {
      this.skipSpace();
      const key = this.match(STRING);
      if (!key) throw new SyntaxError(`expected a member name at ${this.at}`);
      this.expect(':');
      // When a name comes twice the last one counts, as in the selector.
      members.set(JSON.parse(key[0]), this.value());
    } while (this.take(','));
    this.expect('}');
    return members;
  }

  array() {
    const elements = [];
    if (this.take(']')) return elements;
    do elements.push(this.value());
    while (this.take(','));
    this.expect(']');
    return elements;
  }
}

function member(object, key, type) {
  const value = object.get(key);
  const typeOf = value instanceof Map ? 'object' : typeof value;
  if (typeOf !== type) throw new TypeError(`${key} is not a JSON ${type === 'bigint' ? 'integer' : type}`);
  return value;
}

function integer(object, key, lowest, highest) {
  const value = member(object, key, 'bigint');
  if (value < lowest || value > highest) throw new RangeError(`${key} is not within ${lowest} to ${highest}`);
  return value;
}

// A port comes back as a Number when a Number holds it exactly, and as a BigInt otherwise.
function exactNumber(value) {
  const number = Number(value);
  return Number.isSafeInteger(number) ? number : value;
}

const UTF8 = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });

// Reads a selection document (one line's bytes, without the line feed) as strictly as the
// selector reads its input: every member present and of its JSON type, integers written as
// integers and within 64 bits, members of other names ignored. Throws otherwise.
function decodeSelection(bytes) {
  const document = new JsonReader(UTF8.decode(bytes)).document();
  if (!(document instanceof Map)) throw new TypeError('the document is not a JSON object');
  const receiver = member(document, 'receiver', 'object');
  return {
    receiver: {
      friendlyName: member(receiver, 'friendlyName', 'string'),
      host: member(receiver, 'host', 'string'),
      id: member(receiver, 'id', 'string'),
      port: exactNumber(integer(receiver, 'port', PORT_MIN, PORT_MAX)),
    },
    mediaType: Number(integer(document, 'mediaType', 0n, 2n)),
  };
}

module.exports = {
  MediaType, PORT_MIN, PORT_MAX, encodeInitData, encodeReceiversUpdate, encodeCastFailure, CLOSE_LINE,
  decodeSelection,
};
