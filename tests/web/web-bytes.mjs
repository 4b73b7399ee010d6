// What a phone pays to start the web build: the bytes of a first and of a second visit over the
// wire, and the time to the game's first frame with the CPU slowed 4× on a slow mobile link
// (150 ms round trip, 1.6 Mbit/s down, 750 kbit/s up), in Debian's chromium at 390 × 844.
//
//   node web-bytes.mjs --server build/rdefence-server --site build-web/site [--files] [--no-worker]
//
// --no-worker keeps the service worker out, as on a phone that reaches the game over plain http
// on the local network: the second visit is then the browser's cache and the server's 304s.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { repo, pathOption, launchChromium, phone, startServer, countBytes } from './harness.mjs';

const serverBinary = pathOption('--server', path.join(repo, 'build', 'rdefence-server'));
const site = pathOption('--site', path.join(repo, 'build-web', 'site'));
const listFiles = process.argv.includes('--files');
const noWorker = process.argv.includes('--no-worker');

// Marks the game's first frame as shown: the module is ready once main has asked for its frame
// loop, whose first run follows this poll in the next animation frame; the frame after that begins
// once the first is on screen.
function markFirstFrame() {
  (function poll() {
    if (window.rdefence && window.rdefence.ready) {
      requestAnimationFrame(() => performance.mark('rdefence-first-frame'));
      return;
    }
    requestAnimationFrame(poll);
  })();
}

async function visit(page, counter, url) {
  counter.reset();
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName('rdefence-first-frame').length > 0, null,
                             { timeout: 120000 });
  const firstFrame = await page.evaluate(() => performance.getEntriesByName('rdefence-first-frame')[0].startTime);
  // What the page fetches once it runs (and the worker's copies) belongs to the visit too.
  await page.waitForLoadState('networkidle');
  await page.waitForTimeout(1500);
  return { bytes: counter.bytes, firstFrame, files: new Map(counter.files) };
}

function report(name, result) {
  console.log(`${name}: ${(result.bytes / 1000).toFixed(1)} kB over the wire, first frame at ` +
              `${(result.firstFrame / 1000).toFixed(2)} s`);
  if (listFiles) {
    for (const [url, bytes] of result.files) console.log(`  ${String(bytes).padStart(9)}  ${url}`);
  }
}

async function main() {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'rdefence-bytes-'));
  const { child: server, base } = await startServer(serverBinary, site, dataDir);
  const browser = await launchChromium();
  try {
    const context = await browser.newContext({ ...phone, serviceWorkers: noWorker ? 'block' : 'allow' });
    await context.addInitScript(markFirstFrame);
    const page = await context.newPage();
    const counter = await countBytes(context, page);
    await counter.cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await counter.cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8,
    });
    const url = base + '/play/';
    report('first visit', await visit(page, counter, url));
    // A worker that keeps the game takes the second visit once it is in charge.
    await page.evaluate(() => Promise.race([
      navigator.serviceWorker ? navigator.serviceWorker.ready : null,
      new Promise((resolve) => setTimeout(resolve, 5000)),
    ]));
    report('second visit', await visit(page, counter, url));
  } finally {
    await browser.close();
    server.kill('SIGTERM');
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error('web-bytes: ' + error.message);
  process.exitCode = 1;
});
