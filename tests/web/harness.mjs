// What the browser test and the byte counter share: their command line, Debian's chromium, and a
// fresh score server serving the web build.
import { spawn, execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

// The path given after a command-line option, or the fallback.
export function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && process.argv[at + 1] ? path.resolve(process.argv[at + 1]) : fallback;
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
