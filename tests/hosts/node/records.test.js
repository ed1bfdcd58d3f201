// SPDX-License-Identifier: MIT
// The Node.js module's documents: the input document it writes, every integer exact, and the
// selection lines it reads.
'use strict';

const assert = require('node:assert/strict');
const test = require('node:test');
const { LIVING_ROOM, MODULE, initData } = require('./support');

const {
  MediaType, PORT_MAX, PORT_MIN, decodeSelection, encodeCastFailure, encodeInitData, encodeReceiversUpdate,
} = require(MODULE);

const receiver = (changes) => ({ ...LIVING_ROOM, ...changes });
const selectionLine = (receiverJson = '{"friendlyName":"Living room","host":"192.168.1.20","id":"living-room-1",'
  + '"port":7300}', mediaType = '1') => Buffer.from(`{"receiver":${receiverJson},"mediaType":${mediaType}}`);

test('every member named as the selector reads it, in order', () => {
  assert.equal(encodeInitData(initData()),
    '{"receivers":[{"friendlyName":"Living room","host":"192.168.1.20","id":"living-room-1","port":7300}],'
    + '"defaultMediaType":1,"i18n_extensionName":"Beam Lantern","i18n_castButtonTitle":"Cast",'
    + '"i18n_mediaTypeApp":"App","i18n_mediaTypeTab":"Tab","i18n_mediaTypeScreen":"Screen",'
    + '"i18n_mediaSelectCastLabel":"Cast","i18n_mediaSelectToLabel":"to"}');
});

test('ports and texts go out exactly', async (t) => {
  const cases = [
    ['the largest port as a BigInt', receiver({ port: PORT_MAX }), '"port":9223372036854775807'],
    ['the smallest port as a BigInt', receiver({ port: PORT_MIN }), '"port":-9223372036854775808'],
    ['a Number past 2 ** 53 with every digit of its value', receiver({ port: 2 ** 62 }), '"port":4611686018427387904'],
    ['the smallest port as a Number', receiver({ port: -(2 ** 63) }), '"port":-9223372036854775808'],
    ['quotes, backslashes and controls escaped', receiver({ friendlyName: 'a"b\\c\n\u0001' }),
      '"friendlyName":"a\\"b\\\\c\\n\\u0001"'],
    ['other characters as they are', receiver({ friendlyName: 'Salon – 客厅 📺' }), '"friendlyName":"Salon – 客厅 📺"'],
    ['a name cut in the middle of an emoji: its lone surrogate escaped', receiver({ friendlyName: '📺 TV'.slice(0, 1) }),
      '"friendlyName":"\\ud83d"'],
    ['members of other names left out', { ...receiver(), model: 'Den speaker' },
      '{"friendlyName":"Living room","host":"192.168.1.20","id":"living-room-1","port":7300}]'],
  ];
  for (const [name, value, expected] of cases) {
    await t.test(name, () => {
      const document = encodeInitData(initData([value]));
      assert.ok(document.includes(expected), document);
    });
  }
});

test('a value the selector would refuse is refused where it is written, naming its member', async (t) => {
  const document = (changes) => ({ ...initData(), ...changes });
  const cases = [
    ['a port given as text', () => encodeInitData(initData([receiver({ port: '4711' })])), TypeError,
      'receivers[0].port'],
    ['a port given as true', () => encodeInitData(initData([receiver({ port: true })])), TypeError,
      'receivers[0].port'],
    ['a port with a fraction', () => encodeInitData(initData([receiver({ port: 4711.5 })])), TypeError,
      'receivers[0].port'],
    ['a port that is NaN', () => encodeInitData(initData([receiver({ port: NaN })])), TypeError, 'receivers[0].port'],
    ['a port past 64 bits as a Number', () => encodeInitData(initData([receiver({ port: 2 ** 63 })])), RangeError,
      'receivers[0].port'],
    ['a port past 64 bits as a BigInt', () => encodeInitData(initData([receiver(), receiver({ port: PORT_MAX + 1n })])),
      RangeError, 'receivers[1].port'],
    ['a port below 64 bits', () => encodeInitData(initData([receiver({ port: PORT_MIN - 1n })])), RangeError,
      'receivers[0].port'],
    ['a host left out', () => encodeInitData(initData([receiver({ host: undefined })])), TypeError,
      'receivers[0].host'],
    ['an id given as a number', () => encodeInitData(initData([receiver({ id: 7 })])), TypeError, 'receivers[0].id'],
    ['a receiver that is null', () => encodeInitData(initData([null])), TypeError, 'receivers[0]'],
    ['receivers that are no array', () => encodeInitData(document({ receivers: receiver() })), TypeError, 'receivers'],
    ['media type 3', () => encodeInitData(document({ defaultMediaType: 3 })), RangeError, 'defaultMediaType'],
    ['media type -1', () => encodeInitData(document({ defaultMediaType: -1 })), RangeError, 'defaultMediaType'],
    ['a media type given as text', () => encodeInitData(document({ defaultMediaType: 'tab' })), TypeError,
      'defaultMediaType'],
    ['a media type given as a BigInt', () => encodeInitData(document({ defaultMediaType: 1n })), TypeError,
      'defaultMediaType'],
    ['a text misspelt, and so left out', () => encodeInitData({ ...document({ i18n_mediaTypeTab: undefined }),
      i18n_mediaTypTab: 'Tab' }), TypeError, 'i18n_mediaTypeTab'],
    ['liveUpdates given as text', () => encodeInitData(document({ liveUpdates: 'yes' })), TypeError, 'liveUpdates'],
    ['no document at all', () => encodeInitData(null), TypeError, 'initData'],
    ['an update\'s receiver without a port', () => encodeReceiversUpdate([receiver({ port: undefined })]), TypeError,
      'receivers[0].port'],
    ['a cast failure\'s text given as a number', () => encodeCastFailure(404), TypeError, 'castFailed'],
  ];
  for (const [name, write, error, place] of cases) {
    await t.test(name, () => assert.throws(write, (thrown) => thrown instanceof error
      && thrown.message.startsWith(`${place}: `)));
  }
});

test('reads a selection the way the selector writes it', () => {
  assert.deepEqual(decodeSelection(selectionLine()), { receiver: LIVING_ROOM, mediaType: MediaType.tab });
});

test('reads what a reader should take', async (t) => {
  const cases = [
    ['the largest port, as a BigInt', selectionLine('{"friendlyName":"","host":"","id":"","port":9223372036854775807}'),
      { receiver: { friendlyName: '', host: '', id: '', port: PORT_MAX }, mediaType: MediaType.tab }],
    ['the smallest port, as a BigInt, and screen',
      selectionLine('{"friendlyName":"a","host":"b","id":"c","port":-9223372036854775808}', '2'),
      { receiver: { friendlyName: 'a', host: 'b', id: 'c', port: PORT_MIN }, mediaType: MediaType.screen }],
    ['the largest port a Number holds exactly, as a Number',
      selectionLine('{"friendlyName":"a","host":"b","id":"c","port":9007199254740991}'),
      { receiver: { friendlyName: 'a', host: 'b', id: 'c', port: Number.MAX_SAFE_INTEGER }, mediaType: MediaType.tab }],
    ['one past it, as a BigInt', selectionLine('{"friendlyName":"a","host":"b","id":"c","port":9007199254740992}'),
      { receiver: { friendlyName: 'a', host: 'b', id: 'c', port: 9007199254740992n }, mediaType: MediaType.tab }],
    ['members found by name, whitespace between, other members ignored',
      Buffer.from(' {"mediaType" : 0, "__proto__": {"x": 1}, "extra": [1, {"deep": null}, true, false, 2.5e-3],'
        + ' "receiver": {"port": 7300, "id": "living-room-1", "host": "192.168.1.20", "friendlyName": "Living room"}} '),
      { receiver: LIVING_ROOM, mediaType: MediaType.app }],
    ['the last of a name given twice', selectionLine(undefined, '0,"mediaType":2'),
      { receiver: LIVING_ROOM, mediaType: MediaType.screen }],
    ['escapes, and U+FFFD as the selector writes a repaired text',
      selectionLine('{"friendlyName":"\uFFFD \\u00e9\\ud83d\\udcfa","host":"h","id":"i","port":1}'),
      { receiver: { friendlyName: '\uFFFD é📺', host: 'h', id: 'i', port: 1 }, mediaType: MediaType.tab }],
  ];
  for (const [name, line, expected] of cases) {
    await t.test(name, () => assert.deepEqual(decodeSelection(line), expected));
  }
});

test('refuses what is not a selection document', async (t) => {
  const good = (port) => `{"friendlyName":"a","host":"b","id":"c","port":${port}}`;
  const cases = [
    ['not JSON', Buffer.from('casting')],
    ['an empty line', Buffer.from('')],
    ['not an object', Buffer.from('[]')],
    ['text after the document', Buffer.concat([selectionLine(), Buffer.from(' x')])],
    ['no receiver', Buffer.from('{"mediaType":1}')],
    ['no mediaType', Buffer.from(`{"receiver":${good(1)}}`)],
    ['a null member', selectionLine('{"friendlyName":null,"host":"b","id":"c","port":1}')],
    ['an id given as a number', selectionLine('{"friendlyName":"a","host":"b","id":7,"port":1}')],
    ['a port given as text', selectionLine(good('"7300"'))],
    ['a port with a fraction', selectionLine(good('7300.0'))],
    ['a port with an exponent', selectionLine(good('8e3'))],
    ['a port given as true', selectionLine(good('true'))],
    ['a port past 64 bits', selectionLine(good('9223372036854775808'))],
    ['a port below 64 bits', selectionLine(good('-9223372036854775809'))],
    ['a number with a leading zero', selectionLine(good('07300'))],
    ['NaN, which is no JSON', selectionLine(good('NaN'))],
    ['media type 3', selectionLine(undefined, '3')],
    ['media type -1', selectionLine(undefined, '-1')],
    ['media type as text', selectionLine(undefined, '"1"')],
    ['a control character in a string', selectionLine('{"friendlyName":"a\u0001","host":"b","id":"c","port":1}')],
    ['a bad escape', selectionLine('{"friendlyName":"\\x41","host":"b","id":"c","port":1}')],
    ['a trailing comma', Buffer.from(`{"receiver":${good(1)},"mediaType":1,}`)],
    ['ill-formed UTF-8', Buffer.concat([Buffer.from('{"receiver":{"friendlyName":"'), Buffer.from([0xff]),
      Buffer.from(`","host":"b","id":"c","port":1},"mediaType":1}`)])],
    ['a byte order mark', Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), selectionLine()])],
    ['nested past the reader\'s stack', Buffer.from('['.repeat(400000))],
  ];
  for (const [name, line] of cases) {
    await t.test(name, () => assert.throws(() => decodeSelection(line)));
  }
});
