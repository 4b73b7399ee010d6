// What the browser tests, the byte counter and the frame bench share: their command line, Debian's
// chromium at a phone's size, a fresh score server serving the web build, and a battle on a full
// board reached from a saved run.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

// The value given after a command-line option, or the fallback.
export function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
}

// The path given after a command-line option, made absolute, or the fallback.
export function pathOption(name, fallback) {
  const value = option(name, null);
  return value ? path.resolve(value) : fallback;
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its full path)');
}

// Headless chromium without the GPU, as a phone without one would draw.
export function launchChromium() {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'],
  });
}

// A phone's screen: 390 × 844 CSS pixels at twice the density, touch.
export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// The score server on a free port with its database in dataDir, serving site (when given) at /play/.
export function startServer(serverBinary, site, dataDir) {
  return new Promise((resolve, reject) => {
    const args = ['--port', '0', '--db', path.join(dataDir, 'scores.db'), ...(site ? ['--web', site] : [])];
    const child = spawn(serverBinary, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    const timer = setTimeout(() => reject(new Error('the score server did not start: ' + out)), 15000);
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const listening = /listening on ([^\s:]+):(\d+)/.exec(out);
      if (listening) {
        clearTimeout(timer);
        resolve({ child, base: `http://127.0.0.1:${listening[2]}` });
      }
    });
    child.stderr.on('data', (chunk) => { out += chunk; });
    child.on('exit', (code) => reject(new Error(`the score server exited (${code}): ${out}`)));
  });
}

// Counts the bytes a page takes over the wire (headers and compressed bodies, nothing the caches
// answer) from the moment it is made, through the DevTools protocol.
export async function countBytes(context, page) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  const counter = { cdp, bytes: 0, files: new Map(), reset() { this.bytes = 0; this.files.clear(); } };
  const urls = new Map();
  cdp.on('Network.requestWillBeSent', (e) => urls.set(e.requestId, e.request.url));
  cdp.on('Network.loadingFinished', (e) => {
    counter.bytes += e.encodedDataLength;
    const url = urls.get(e.requestId) || e.requestId;
    counter.files.set(url, (counter.files.get(url) || 0) + e.encodedDataLength);
  });
  return counter;
}

// A run saved as a cleared stage 140 leaves it: the lobby offers to continue it at stage 141. Every
// slot holds a unit, all six classes and the top three levels, with upgrades high enough to hold
// the stage.
function savedRun() {
  const save = { isUse: [], unitID: [], x: [], y: [], indexWidth: [], indexHeight: [] };
  for (let slot = 0; slot < 25; ++slot) {
    save.isUse.push(true);
    save.unitID.push((6 - (slot % 3)) * 10000 + 10 + 1 + (slot % 6));
    save.x.push(0);
    save.y.push(0);
    save.indexWidth.push(Math.floor(slot / 5));
    save.indexHeight.push(slot % 5);
  }
  Object.assign(save, { stage: 141, score: 14000, coin: 5000, randomCount: 60, upgrade: [20, 20, 20, 20, 20, 20] });
  return JSON.stringify(save);
}

// Runs fn({ page, base }) on the site's page opened at a phone's size with the GPU off, the saved
// run in its local storage before it loads (setup(page) may add more), then closes everything.
// canvas '2d' opens the page on the 2D canvas, 'webgl' on WebGL even without a GPU (as here);
// --canvas on the command line.
export async function withPage(fn, setup = async () => {}, canvas = option('--canvas', null)) {
  const serverBinary = pathOption('--server', path.join(repo, 'build', 'rdefence-server'));
  const site = pathOption('--site', path.join(repo, 'build-web', 'site'));
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'rdefence-web-'));
  const { child: server, base } = await startServer(serverBinary, site, dataDir);
  const browser = await launchChromium();
  try {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    const settings = JSON.stringify({ Language: 1, NickName: 'Bench', SaveFile: savedRun() });
    await page.addInitScript((text) => localStorage.setItem('rdefence/settings.json', text), settings);
    await setup(page);
    await page.goto(base + '/play/' + (canvas ? '?canvas=' + encodeURIComponent(canvas) : ''));
    await page.waitForFunction(() => window.rdefence && window.rdefence.ready, null, { timeout: 60000 });
    return await fn({ page, context });
  } finally {
    await browser.close();
    server.kill('SIGTERM');
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
}

// The game's drawn objects through the page's test hook, and taps on them.
export function finder(page) {
  const find = (name) => page.evaluate((n) => window.rdefence.find(n), name);
  async function waitFor(name, test = () => true) {
    const deadline = Date.now() + 60000;
    while (Date.now() < deadline) {
      const hit = (await find(name)).find(test);
      if (hit) return hit;
      await page.waitForTimeout(100);
    }
    throw new Error(`"${name}" was not drawn as expected`);
  }
  async function tap(name, test) {
    const hit = await waitFor(name, test);
    await page.touchscreen.tap(hit.cx, hit.cy);
    // The screens settle (a panel's opening animation) before the next tap.
    await page.waitForTimeout(400);
  }
  return { find, waitFor, tap };
}

// From the lobby into the saved run's battle, its board full and its stage not started.
export async function continueSavedRun(page) {
  const { tap, waitFor } = finder(page);
  await tap('btnYes');
  await tap('btnYes');
  await waitFor('btnNext');
}

// The saved run's stage started at X3, with the field busy: the frame benchmarks' battle.
export async function startBusyBattle(page) {
  const { find, tap, waitFor } = finder(page);
  // Taps until the label shows what the tap should bring (the play scene may still be loading).
  async function tapUntil(name, label, shows) {
    for (let attempt = 0; attempt < 20; ++attempt) {
      await tap(name);
      if ((await find(label)).some(shows)) return;
    }
    throw new Error(`tapping "${name}" did not change "${label}"`);
  }

  await continueSavedRun(page);
  await tapUntil('btnNext', 'labelEnemyNumber', (e) => !/READY/.test(e.text));
  // The speed menu opens a bar over the upgrade buttons, X3 its lowest choice, just above the
  // speed button.
  const speed = await waitFor('btnSpeed');
  for (let attempt = 0; !(await find('labelSpeed')).some((e) => /X3/.test(e.text)); ++attempt) {
    if (attempt === 20) throw new Error('the speed did not change to X3');
    await tap('btnSpeed');
    await page.touchscreen.tap(speed.cx, speed.cy - speed.h);
    await page.waitForTimeout(400);
  }
  // The monsters come three a second at X3: the field fills before a measurement starts.
  await page.waitForTimeout(8000);
}

// Runs in the page before its scripts (page.addInitScript(timeFrames)): while
// window.__frames.recording, every animation frame callback (the game's frame loop runs in one)
// is timed into window.__frames: its start, its script time and the setting it ran under
// (window.__frames.setting, for a switch flipped during the measurement).
export function timeFrames() {
  const frames = { recording: false, setting: 0, settings: [], starts: [], scriptMs: [] };
  window.__frames = frames;
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((stamp) => {
    const start = performance.now();
    try {
      callback(stamp);
    } finally {
      if (frames.recording) {
        frames.settings.push(frames.setting);
        frames.starts.push(stamp);
        frames.scriptMs.push(performance.now() - start);
      }
    }
  });
}
