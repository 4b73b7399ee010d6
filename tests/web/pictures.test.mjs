// The canvas's kept pictures draw what their calls draw: a battle's full board before its stage
// starts (nothing moves on it) is read back from the canvas with pictures kept and copied, then
// drawn again the plain way, and the two must match but for a few pixels of the edges' smoothing
// (a kept picture lands within a thirty-second of a pixel of where its calls would).
//
//   node pictures.test.mjs --server build/rdefence-server --site build-web/site
import { continueSavedRun, withPage } from './harness.mjs';

async function main() {
  await withPage(async ({ page }) => {
    await continueSavedRun(page);
    // The loading screen fades out and the board settles; the top of the screen down to the
    // upgrade buttons holds still (the NEXT button's ring blinks below it).
    await page.waitForTimeout(2000);
    const result = await page.evaluate(async () => {
      const frames = (n) => new Promise((resolve) => {
        const step = () => (--n > 0 ? requestAnimationFrame(step) : resolve());
        requestAnimationFrame(step);
      });
      const canvas = document.getElementById('canvas');
      const ctx = canvas.getContext('2d');
      const height = Math.round(canvas.height * 0.75);
      const read = () => ctx.getImageData(0, 0, canvas.width, height).data;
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
