// How fast the web build draws a busy battle: stage 141 with every slot filled, at speed X3, in a
// phone-sized Chromium with the GPU off, at CPU x1 and x4. Prints the frame rate, the 95th
// percentile of the frame interval and the script time of a frame (the game's frame callback, and
// all of the page's script per frame by the browser's own count) and the scale the canvas's backing
// store ended at. Not a test: the figures depend on
// the machine.
//
//   node bench.mjs [--server build/rdefence-server] [--site build-web/site] [--seconds 10]
//                  [--rates 1,4] [--canvas webgl|2d] [--profile FILE] [--trace FILE] [--shot FILE]
//
// Without a GPU the page draws on the 2D canvas; --canvas webgl draws with WebGL all the same (on
// the browser's software rasteriser, in its GPU process, which no throttle slows), as a phone with
// a GPU would.
//
// --profile writes the browser's CPU profile of the last rate's window, --trace its trace (open
// either in the browser's developer tools); --shot a screenshot of the battle.
import fs from 'node:fs';
import path from 'node:path';
import { finder, option, startBusyBattle, timeFrames, withPage } from './harness.mjs';

const seconds = Number(option('--seconds', '10'));
const rates = option('--rates', '1,4').split(',').map(Number);
const profileFile = option('--profile', null);
const shotFile = option('--shot', null);
const traceFile = option('--trace', null);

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
      categories: 'devtools.timeline,disabled-by-default-devtools.timeline,blink,cc,disabled-by-default-skia',
      transferMode: 'ReportEvents',
    });
  }
  const before = await metric();
  await page.evaluate(() => {
    const f = window.__frames;
    f.starts.length = 0;
    f.scriptMs.length = 0;
    f.recording = true;
  });
  await page.waitForTimeout(seconds * 1000);
  const frames = await page.evaluate(() => {
    const f = window.__frames;
    f.recording = false;
    // The canvas's backing store a CSS pixel at the end (a build from before its steps has none).
    return { starts: f.starts.slice(), scriptMs: f.scriptMs.slice(), scale: window.RDWEB.scale ?? null };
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
    scale: frames.scale,
  };
}

async function main() {
  await withPage(async ({ page, context }) => {
    const { find } = finder(page);
    await startBusyBattle(page);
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
    if ((await find('labelScoreEnd')).length) console.warn('warning: the run ended during the measurement');
    // A build from before the kept pictures has no count of them.
    const kept = await page.evaluate(() => window.RDWEB.pictureStats || null);
    const webgl = await page.evaluate(() => window.RDWEB.ctx === null);
    const texts = await page.evaluate(() => window.RDWEB.textStats.drawn);
    console.log(`busy battle (${stage ? stage.text.replace(/\n/g, ' ') : 'stage ?'}), ${seconds} s per rate, ` +
                '390x844 @2x, GPU off, ' + (webgl ? 'WebGL' : '2D canvas') +
                (webgl ? `; texts drawn into the atlas ${texts}` : '') +
                (kept && !webgl ? `; pictures copied ${kept.copied}, drawn to keep ` +
                                  `${kept.recorded}, dropped ${kept.evicted}` : ''));
    for (const r of results) {
      console.log(`CPU x${r.rate}: ${r.fps.toFixed(1)} fps, p95 frame interval ${r.p95.toFixed(1)} ms, ` +
                  `frame callback ${r.callbackMs.toFixed(2)} ms (p95 ${r.callbackP95.toFixed(2)}), ` +
                  `page script ${r.pageScriptMs.toFixed(2)} ms, main thread ${r.taskMs.toFixed(2)} ms a frame, ` +
                  `${r.frames} frames` + (r.scale === null ? '' : `, backing store x${r.scale}`));
    }
  }, (page) => page.addInitScript(timeFrames));
}

main().catch((error) => {
  console.error('web bench: ' + error.message);
  process.exitCode = 1;
});
