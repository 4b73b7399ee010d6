// The canvas's kept pictures draw what their calls draw: a battle's full board before its stage
// starts (nothing moves on it) is read back from the canvas with pictures kept and copied, then
// drawn again the plain way, and the two must match but for a few pixels of the edges' smoothing
// (a kept picture lands within a thirty-second of a pixel of where its calls would). Before that,
// the canvas's backing store steps down under slow frames and back up under fast ones, and the
// game's layout and its taps' places stay as they were.
//
//   node pictures.test.mjs --server build/rdefence-server --site build-web/site
import { continueSavedRun, withPage } from './harness.mjs';

async function main() {
  await withPage(async ({ page }) => {
    await continueSavedRun(page);
    // The loading screen fades out and the board settles; the top of the screen down to the
    // upgrade buttons holds still (the NEXT button's ring blinks below it).
    await page.waitForTimeout(2000);
    const scales = await page.evaluate(async () => {
      const canvas = document.getElementById('canvas');
      const next = () => JSON.stringify(window.rdefence.find('btnNext'));
      const until = (test) => new Promise((resolve, reject) => {
        const deadline = performance.now() + 20000;
        const step = () => {
          if (test()) resolve();
          else if (performance.now() > deadline) reject(new Error('the backing store stays ' + canvas.width + ' wide'));
          else requestAnimationFrame(step);
        };
        requestAnimationFrame(step);
      });
      const full = canvas.width, layout = window.RDWEB.width, placed = next();
      // Every frame held up past the slow mark.
      let slow = true;
      const stall = () => {
        if (!slow) return;
        const end = performance.now() + 30;
        while (performance.now() < end) {}
        requestAnimationFrame(stall);
      };
      requestAnimationFrame(stall);
      await until(() => canvas.width * 2 === full);
      const low = { width: canvas.width, layout: window.RDWEB.width, placed: next() };
      slow = false;
      // Ample headroom, however busy the machine running the test.
      window.RDWEB.slowFrame = 1000;
      window.RDWEB.upWait = 0;
      await until(() => canvas.width === full);
      window.RDWEB.slowFrame = 18;
      return { full, layout, placed, low };
    });
    if (scales.low.layout !== scales.layout || scales.low.placed !== scales.placed)
      throw new Error('the layout changed with the backing store: ' + JSON.stringify(scales));
    const result = await page.evaluate(async () => {
      const frames = (n) => new Promise((resolve) => {
        const step = () => (--n > 0 ? requestAnimationFrame(step) : resolve());
        requestAnimationFrame(step);
      });
      const canvas = document.getElementById('canvas');
      const ctx = canvas.getContext('2d');
      const height = Math.round(canvas.height * 0.75);
      const read = () => ctx.getImageData(0, 0, canvas.width, height).data;
      // Pinned at the device's pixels: a step between the two reads would change what they hold.
      window.RDWEB.adaptive = false;
      await frames(3);
      const copiedBefore = window.RDWEB.pictureStats.copied;
      await frames(3);
      const kept = read();
      const copied = window.RDWEB.pictureStats.copied - copiedBefore;
      window.RDWEB.plain = true;
      await frames(3);
      const plain = read();
      window.RDWEB.plain = false;
      let differing = 0;
      for (let i = 0; i < kept.length; i += 4) {
        const d = Math.max(Math.abs(kept[i] - plain[i]), Math.abs(kept[i + 1] - plain[i + 1]),
                           Math.abs(kept[i + 2] - plain[i + 2]));
        if (d > 24) ++differing;
      }
      return { copied, differing, pixels: kept.length / 4 };
    });
    if (result.copied === 0) throw new Error('no picture was copied: ' + JSON.stringify(result));
    // A unit's picture off by a quarter of a pixel already changes more.
    if (result.differing > result.pixels * 0.002)
      throw new Error('the kept pictures differ from their calls: ' + JSON.stringify(result));
  });
}

main().then(
  () => { console.log('web canvas test: PASS'); },
  (error) => {
    console.error(`web canvas test: FAIL: ${error.message}`);
    process.exitCode = 1;
  });
