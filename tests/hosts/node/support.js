// SPDX-License-Identifier: MIT
// What the Node.js host module's tests share: documents, the programs under test, and a private X
// server on which a person's key presses reach the real panel.
'use strict';

const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

// ctest names what the tests run: the module as the build tree lays it out beside the program,
// found through NODE_PATH, and the stand-in selector and the inheritance report. Run by `npm test`
// in src/host-node, they run the checkout's own module and stand-in; the C++ inheritance report
// then is not there, nor, unless RECEIVER_SELECTOR_PROGRAM names it, the program.
const BY_CTEST = process.env.STAND_IN_SELECTOR !== undefined;
const MODULE = BY_CTEST ? require.resolve('receiver-selector') : path.join(__dirname, '..', '..', '..', 'src', 'host-node');
const STAND_IN = process.env.STAND_IN_SELECTOR ?? path.join(__dirname, '..', 'stand-in-selector');
const INHERITANCE_REPORT = process.env.INHERITANCE_REPORT;
const { MediaType } = require(MODULE);
// Generous: the sanitizer build on a loaded machine starts slowly. No timing is asserted.
const PATIENCE = 60000;

const LIVING_ROOM = { friendlyName: 'Living room', host: '192.168.1.20', id: 'living-room-1', port: 7300 };

function initData(receivers = [LIVING_ROOM]) {
  return {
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
}

const pause = (milliseconds) => new Promise((resolve) => { setTimeout(resolve, milliseconds); });

async function waitUntil(condition, what) {
  const deadline = Date.now() + PATIENCE;
  while (!condition()) {
    if (Date.now() > deadline) throw new Error(`timed out waiting until ${what}`);
    await pause(10);
  }
}

// Whether the process runs: not ended, and not a zombie waiting for its parent.
function isAlive(pid) {
  try {
    return fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(')').pop().trim().split(' ')[0] !== 'Z';
  } catch {
    return false;
  }
}

// Sets (or, for undefined, removes) variables of this process's environment, which a selector
// started meanwhile inherits, while `body` runs (until its promise settles, if it gives one);
// restores them after.
function withEnvironment(changes, body) {
  const saved = Object.fromEntries(Object.keys(changes).map((name) => [name, process.env[name]]));
  const apply = (values) => {
    for (const [name, value] of Object.entries(values)) {
      if (value === undefined) delete process.env[name];
      else process.env[name] = value;
    }
  };
  apply(changes);
  let result;
  try {
    result = body();
  } catch (error) {
    apply(saved);
    throw error;
  }
  if (result instanceof Promise) return result.finally(() => apply(saved));
  apply(saved);
  return result;
}

// Xvfb on a display it picks itself, and xdotool's real key presses through XTEST.
class XServer {
  static async start() {
    const server = spawn('/usr/bin/Xvfb', ['-displayfd', '3', '-screen', '0', '1280x800x24', '-nolisten', 'tcp',
      '-noreset'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    const number = await new Promise((resolve, reject) => {
      let said = '';
      server.stdio[3].on('data', (chunk) => {
        said += chunk;
        if (said.includes('\n')) resolve(said.trim());
      });
      server.on('exit', () => reject(new Error('Xvfb did not start')));
    });
    return new XServer(server, `:${number}`);
  }

  constructor(server, display) {
    this.server = server;
    this.display = display;
  }

  async close() {
    const ended = new Promise((resolve) => { this.server.on('exit', resolve); });
    this.server.kill();
    await ended;
  }

  // The real program's environment: X11 on this display and nothing else, the C locale, and no
  // runtime directory, which Qt would complain of on standard error.
  programEnvironment() {
    return { DISPLAY: this.display, QT_QPA_PLATFORM: 'xcb', WAYLAND_DISPLAY: undefined, XDG_RUNTIME_DIR: undefined,
      LC_ALL: 'C', LANG: 'C' };
  }

  xdotool(...args) {
    return execFileSync('/usr/bin/xdotool', args, { env: { ...process.env, DISPLAY: this.display },
      stdio: ['ignore', 'pipe', 'ignore'] }).toString();
  }

  focusedPid() {
    try {
      return Number(this.xdotool('getwindowfocus', 'getwindowpid'));
    } catch {
      return undefined;
    }
  }

  // Waits until the process's panel is on screen with the keyboard.
  waitForPanel(pid) {
    return waitUntil(() => this.focusedPid() === pid, 'the panel has the keyboard');
  }

  key(...names) {
    this.xdotool('key', ...names);
  }

  // The height of the window with the keyboard, the panel's in these tests.
  focusedHeight() {
    return Number(/HEIGHT=(\d+)/.exec(this.xdotool('getwindowfocus', 'getwindowgeometry', '--shell'))[1]);
  }

  // Waits until the panel's height meets `condition`: a panel shows that it has taken an update
  // by growing or shrinking. Gives the height.
  async waitForHeight(condition, what) {
    await waitUntil(() => condition(this.focusedHeight()), what);
    return this.focusedHeight();
  }
}

module.exports = { MODULE, STAND_IN, INHERITANCE_REPORT, PATIENCE, LIVING_ROOM, initData, pause, waitUntil, isAlive,
  withEnvironment, XServer };
