// A before/after of a change behind a switch of the page, in ONE page and one battle: the busy
// battle of bench.mjs (stage 141, full board, X3) with the switch flipped every period, and the
// frames under each setting compared. Runs apart see different battles (effects pile up
// differently), which spreads their figures more than most changes move them; flipping in one
// page puts both settings through the same stretch of it. Not a test: the figures depend on the
// machine.
//
//   node flip.mjs --switch EXPR [--on VALUE] [--off VALUE] [--seconds 16] [--period 2000]
//                 [--rate 4] [--scale 1] [--server ...] [--site ...]
//
// EXPR is what to assign in the page, e.g. RDWEB.plain; on and off default to true and false.
// The canvas's backing store is held at --scale backing pixels a CSS pixel.
import { option, startBusyBattle, timeFrames, withPage } from './harness.mjs';

const target = option('--switch', null);
const onValue = option('--on', 'true');
const offValue = option('--off', 'false');
const seconds = Number(option('--seconds', '16'));
const period = Number(option('--period', '2000'));
const rate = Number(option('--rate', '4'));
const scale = Number(option('--scale', '1'));

// Frames a second (over intervals between two frames of the setting) and the mean callback.
function summary(frames, setting) {
  let span = 0, intervals = 0, count = 0, scriptMs = 0;
  for (let i = 0; i < frames.settings.length; ++i) {
    if (frames.settings[i] !== setting) continue;
    ++count;
    scriptMs += frames.scriptMs[i];
    if (i > 0 && frames.settings[i - 1] === setting) {
      span += frames.starts[i] - frames.starts[i - 1];
      ++intervals;
    }
  }
  return `${(1000 * intervals / span).toFixed(1)} fps, frame callback ${(scriptMs / count).toFixed(2)} ms, ${count} frames`;
}

async function main() {
  if (!target) throw new Error('--switch EXPR is needed');
  await withPage(async ({ page, context }) => {
    await startBusyBattle(page);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    // The store held where it is put: no steps while measuring.
    await page.evaluate((s) => {
      window.RDWEB.scale = s;
      window.RDWEB.slowFrame = Infinity;
      window.RDWEB.upWait = Infinity;
    }, scale);
    await page.waitForTimeout(1500);
    await page.evaluate(([expr, on, off, every]) => {
      const frames = window.__frames;
      frames.recording = true;
      (0, eval)(`${expr} = ${off}`);
      setInterval(() => {
        frames.setting ^= 1;
        (0, eval)(`${expr} = ${frames.setting ? on : off}`);
      }, every);
    }, [target, onValue, offValue, period]);
    await page.waitForTimeout(seconds * 1000);
    const frames = await page.evaluate(() => {
      window.__frames.recording = false;
      return window.__frames;
    });
    console.log(`busy battle at CPU x${rate}, backing store x${scale}, ${target} flipped every ${period} ms for ${seconds} s`);
    console.log(`${target} = ${offValue}: ${summary(frames, 0)}`);
    console.log(`${target} = ${onValue}: ${summary(frames, 1)}`);
  }, (page) => page.addInitScript(timeFrames));
}

main().catch((error) => {
  console.error('web flip: ' + error.message);
  process.exitCode = 1;
});
