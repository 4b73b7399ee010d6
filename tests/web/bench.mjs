// How fast the web build draws a busy battle: stage 141 with every slot filled, at speed X3, in a
// phone-sized Chromium with the GPU off, at CPU x1 and x4. Prints the frame rate, the 95th
// percentile of the frame interval and the script time of a frame (the game's frame callback, and
// all of the page's script per frame by the browser's own count). Not a test: the figures depend on
// the machine.
//
//   node bench.mjs [--server build/rdefence-server] [--site build-web/site] [--seconds 10]
//                  [--rates 1,4] [--profile FILE] [--trace FILE] [--shot FILE]
//
// --profile writes the browser's CPU profile of the last rate's window, --trace its trace (open
// either in the browser's developer tools); --shot a screenshot of the battle.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
}
const serverBinary = path.resolve(option('--server', path.join(repo, 'build', 'rdefence-server')));
const site = path.resolve(option('--site', path.join(repo, 'build-web', 'site')));
const seconds = Number(option('--seconds', '10'));
const rates = option('--rates', '1,4').split(',').map(Number);
const profileFile = option('--profile', null);
const shotFile = option('--shot', null);
const traceFile = option('--trace', null);

// A run saved as a cleared stage 140 leaves it: the lobby offers to continue it at stage 141. Every
// slot holds a unit, all six classes and every level, with upgrades high enough to hold the stage
// for the whole measurement.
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

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its full path)');
}

function startServer(dataDir) {
  return new Promise((resolve, reject) => {
    const child = spawn(serverBinary, ['--port', '0', '--db', path.join(dataDir, 'scores.db'), '--web', site],
                        { stdio: ['ignore', 'pipe', 'pipe'] });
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

// Runs in the page before its scripts: the saved run in local storage, and every animation frame
// callback timed (the game's frame loop runs in one).
function instrument(settings) {
  localStorage.setItem('rdefence/settings.json', settings);
  const frames = { starts: [], scriptMs: [], recording: false };
  window.__benchFrames = frames;
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((stamp) => {
    const start = performance.now();
    try {
      callback(stamp);
    } finally {
      if (frames.recording) {
        frames.starts.push(stamp);
        frames.scriptMs.push(performance.now() - start);
      }
    }
  });
}

function percentile(sorted, p) {
  if (!sorted.length) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

async function measure(page, cdp, rate, profile, trace) {
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  // The new rate settles before the window opens.
  await page.waitForTimeout(1500);
  const metric = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
  };
  if (profile) await cdp.send('Profiler.start');
  if (trace) {
    await cdp.send('Tracing.start', {
      categories: process.env.BENCH_TRACE_CATEGORIES || 'devtools.timeline,disabled-by-default-devtools.timeline,blink,cc,gpu,viz,skia',
      transferMode: 'ReportEvents',
    });
  }
  const before = await metric();
  await page.evaluate(() => {
    const f = window.__benchFrames;
    f.starts.length = 0;
    f.scriptMs.length = 0;
    f.recording = true;
  });
  await page.waitForTimeout(seconds * 1000);
  const frames = await page.evaluate(() => {
    const f = window.__benchFrames;
    f.recording = false;
    return { starts: f.starts.slice(), scriptMs: f.scriptMs.slice() };
  });
  const after = await metric();
  if (trace) {
    const events = [];
    cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value));
    const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
    await cdp.send('Tracing.end');
    await complete;
    fs.writeFileSync(trace, JSON.stringify({ traceEvents: events }));
  }
  if (profile) {
    const { profile: data } = await cdp.send('Profiler.stop');
    fs.writeFileSync(profile, JSON.stringify(data));
  }
  const intervals = [];
  for (let i = 1; i < frames.starts.length; ++i) intervals.push(frames.starts[i] - frames.starts[i - 1]);
  intervals.sort((a, b) => a - b);
  const span = frames.starts.length > 1 ? frames.starts[frames.starts.length - 1] - frames.starts[0] : NaN;
  const count = frames.starts.length;
  const callbackMs = frames.scriptMs.reduce((a, b) => a + b, 0) / Math.max(1, count);
  const sortedScript = frames.scriptMs.slice().sort((a, b) => a - b);
  // The browser's own count of script time (ScriptDuration is in seconds), spread over the frames.
  const pageScriptMs = ((after.ScriptDuration - before.ScriptDuration) * 1000) / Math.max(1, count);
  // Everything the page's main thread did, drawing the canvas's picture included.
  const taskMs = ((after.TaskDuration - before.TaskDuration) * 1000) / Math.max(1, count);
  return {
    rate,
    fps: ((count - 1) * 1000) / span,
    p95: percentile(intervals, 95),
    callbackMs,
    callbackP95: percentile(sortedScript, 95),
    pageScriptMs,
    taskMs,
    frames: count,
  };
}

async function main() {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'rdefence-bench-'));
  const { child: server, base } = await startServer(dataDir);
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    const context = await browser.newContext({
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
    });
    const page = await context.newPage();
    page.on('pageerror', (error) => console.error('page error: ' + error.message));
    const settings = JSON.stringify({ Language: 1, NickName: 'Bench', SaveFile: savedRun() });
    await page.addInitScript(instrument, settings);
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
    // Taps until the label shows what the tap should bring (the play scene may still be loading).
    async function tapUntil(name, label, shows, test) {
      for (let attempt = 0; attempt < 20; ++attempt) {
        await tap(name, test);
        if ((await find(label)).some(shows)) return;
      }
      throw new Error(`tapping "${name}" did not change "${label}"`);
    }

    await page.goto(base + '/play/');
    await page.waitForFunction(() => window.rdefence && window.rdefence.ready, null, { timeout: 60000 });
    // Continue the saved run, then start it.
    await tap('btnYes');
    await tap('btnYes');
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
    // The monsters come one a game second: the board fills before the window opens.
    await page.waitForTimeout(8000);
    const stage = (await find('labelStage'))[0];
    if (shotFile) await page.screenshot({ path: path.resolve(shotFile) });

    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    if (profileFile) await cdp.send('Profiler.enable');
    const results = [];
    for (const [i, rate] of rates.entries()) {
      const last = i === rates.length - 1;
      results.push(await measure(page, cdp, rate, profileFile && last ? path.resolve(profileFile) : null,
                                 traceFile && last ? path.resolve(traceFile) : null));
    }
    if (process.env.BENCH_COUNT) {
      await page.evaluate(() => { window.__calls = {}; window.__frames = 0; });
      await page.waitForTimeout(3000);
      const c = await page.evaluate(() => ({ calls: window.__calls, frames: window.__frames }));
      const rows = Object.entries(c.calls).map(([k, v]) => [k, v / c.frames]).sort((a, b) => b[1] - a[1]);
      let total = 0;
      for (const [k, v] of rows) { total += v; if (v >= 1 || /picture|notkept|stroke/.test(k)) console.log(v.toFixed(1).padStart(7), k); }
      console.log('total calls a frame', total.toFixed(0));
    }
    if (await find('labelScoreEnd').then((hits) => hits.length > 0 && hits[0].w > 0))
      console.warn('warning: the run ended during the measurement');
    console.log(`busy battle (${stage ? stage.text.replace(/\n/g, ' ') : 'stage ?'}), ${seconds} s per rate, 390x844 @2x, GPU off`);
    for (const r of results) {
      console.log(`CPU x${r.rate}: ${r.fps.toFixed(1)} fps, p95 frame interval ${r.p95.toFixed(1)} ms, ` +
                  `frame callback ${r.callbackMs.toFixed(2)} ms (p95 ${r.callbackP95.toFixed(2)}), ` +
                  `page script ${r.pageScriptMs.toFixed(2)} ms, main thread ${r.taskMs.toFixed(2)} ms a frame, ` +
                  `${r.frames} frames`);
    }
  } finally {
    await browser.close();
    server.kill('SIGTERM');
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error('web bench: ' + error.message);
  process.exitCode = 1;
});
