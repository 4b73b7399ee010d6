// The canvas's kept pictures draw what their calls draw: a battle's full board before its stage
// starts (nothing moves on it) is read back from the canvas with pictures kept and copied, then
// drawn again the plain way, and the two must match but for a few pixels of the edges' smoothing
// (a kept picture lands within a thirty-second of a pixel of where its calls would). That holds at
// the device's pixels and with the backing store stepped down under stalled frames; it steps back
// up under fast ones, and the game's layout and its taps' places stay as they were throughout.
// Then the page is made smaller and its pixels denser: the canvas follows both. All of that is on
// the 2D canvas; last, the same board drawn with WebGL (after its context was lost and given back)
// must match the 2D canvas's but for the edges' smoothing and the texts' rounding to whole pixels.
//
//   node pictures.test.mjs --server build/rdefence-server --site build-web/site
import { continueSavedRun, withPage } from './harness.mjs';

// The top three quarters of the settled board as the canvas shows it, at the device's pixels, and
// whether WebGL drew it. A WebGL canvas keeps its picture only until the frame is shown, so it is
// copied in the same frame, after the game's own callback.
async function readBoard(page) {
  await continueSavedRun(page);
  await page.waitForTimeout(2000);
  // A WebGL canvas is drawn after its context was lost and given back (a phone may take it away
  // in the background), every text drawn anew.
  const lost = await page.evaluate(async () => {
    const canvas = document.getElementById('canvas');
    const gl = window.RDWEB.ctx ? null : canvas.getContext('webgl2') || canvas.getContext('webgl');
    const lose = gl && gl.getExtension('WEBGL_lose_context');
    if (!lose) return false;
    lose.loseContext();
    await new Promise((resolve) => setTimeout(resolve, 500));
    lose.restoreContext();
    return true;
  });
  if (lost) await page.waitForTimeout(1000);
  return page.evaluate(() => new Promise((resolve) => {
    const rdweb = window.RDWEB;
    rdweb.adaptive = false;
    let n = 5;
    const step = () => {
      if (--n > 0) return requestAnimationFrame(step);
      requestAnimationFrame(() => {
        const canvas = document.getElementById('canvas');
        const height = Math.round(canvas.height * 0.75);
        const copy = document.createElement('canvas');
        copy.width = canvas.width;
        copy.height = height;
        const ctx = copy.getContext('2d');
        ctx.drawImage(canvas, 0, 0);
        const data = ctx.getImageData(0, 0, canvas.width, height).data;
        let bytes = '';
        for (let i = 0; i < data.length; i += 8192) bytes += String.fromCharCode.apply(null, data.subarray(i, i + 8192));
        resolve({ webgl: rdweb.ctx === null, width: canvas.width, height, pixels: btoa(bytes) });
      });
    };
    requestAnimationFrame(step);
  }));
}

async function compareWebGl() {
  const gl = await withPage(({ page }) => readBoard(page), undefined, 'webgl');
  const flat = await withPage(({ page }) => readBoard(page), undefined, '2d');
  if (!gl.webgl || flat.webgl) throw new Error(`the pages drew on the wrong canvases: WebGL ${gl.webgl}, 2D ${!flat.webgl}`);
  if (gl.width !== flat.width || gl.height !== flat.height)
    throw new Error(`the canvases differ in size: ${gl.width} x ${gl.height}, ${flat.width} x ${flat.height}`);
  const a = Buffer.from(gl.pixels, 'base64'), b = Buffer.from(flat.pixels, 'base64');
  let differing = 0, lit = 0;
  for (let i = 0; i < a.length; i += 4) {
    const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
    if (d > 48) ++differing;
    if (a[i] + a[i + 1] + a[i + 2] > 3 * 96) ++lit;
  }
  const pixels = a.length / 4;
  console.log(`web canvas test: WebGL against 2D, ${differing} of ${pixels} pixels differ, ${lit} lit`);
  // A board is mostly drawn: a blank or black WebGL canvas would not pass for it.
  if (lit < pixels * 0.05) throw new Error('the WebGL canvas shows almost nothing');
  // Texts land within a pixel of where the 2D canvas puts them, which changes little.
  if (differing > pixels * 0.001)
    throw new Error(`the WebGL canvas differs from the 2D canvas in ${differing} of ${pixels} pixels`);
}

async function main() {
  await withPage(async ({ page, context }) => {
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
      const rdweb = window.RDWEB;
      const until = (test) => new Promise((resolve, reject) => {
        const deadline = performance.now() + 20000;
        const step = () => {
          if (test()) resolve();
          else if (performance.now() > deadline) reject(new Error('the backing store stays ' + canvas.width + ' wide'));
          else requestAnimationFrame(step);
        };
        requestAnimationFrame(step);
      });
      const compare = async () => {
        const height = Math.round(canvas.height * 0.75);
        const read = () => ctx.getImageData(0, 0, canvas.width, height).data;
        await frames(3);
        const copiedBefore = rdweb.pictureStats.copied;
        await frames(3);
        const kept = read();
        const copied = rdweb.pictureStats.copied - copiedBefore;
        rdweb.plain = true;
        await frames(3);
        const plain = read();
        rdweb.plain = false;
        let differing = 0;
        for (let i = 0; i < kept.length; i += 4) {
          const d = Math.max(Math.abs(kept[i] - plain[i]), Math.abs(kept[i + 1] - plain[i + 1]),
                             Math.abs(kept[i + 2] - plain[i + 2]));
          if (d > 24) ++differing;
        }
        return { width: canvas.width, copied, differing, pixels: kept.length / 4 };
      };
      const placed = () => JSON.stringify({ layout: rdweb.width, next: window.rdefence.find('btnNext') });

      // The device's pixels: a slow start may already have stepped the store down from them.
      const full = Math.round(canvas.clientWidth * window.devicePixelRatio), before = placed();
      // Every frame held up past the slow mark until the store is down to one pixel a CSS pixel.
      let slow = true;
      const stall = () => {
        if (!slow) return;
        const end = performance.now() + 30;
        while (performance.now() < end) {}
        requestAnimationFrame(stall);
      };
      requestAnimationFrame(stall);
      await until(() => canvas.width * 2 === full);
      slow = false;
      // Held there for the comparison, then ample headroom, however busy the machine is.
      rdweb.slowFrame = 1000;
      rdweb.upWait = 1e9;
      const low = { placed: placed(), ...(await compare()) };
      rdweb.upWait = 0;
      await until(() => canvas.width === full);
      rdweb.slowFrame = 18;
      // Pinned at the device's pixels: a step between two reads would change what they hold.
      rdweb.adaptive = false;
      return { before, low, full: await compare() };
    });
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setDeviceMetricsOverride', { width: 360, height: 720, deviceScaleFactor: 3, mobile: true });
    const followed = await page.evaluate(() => new Promise((resolve) => {
      const canvas = document.getElementById('canvas');
      const sized = () => ({
        css: [canvas.clientWidth, canvas.clientHeight],
        backing: [canvas.width, canvas.height],
        game: [window.RDWEB.width, window.RDWEB.height],
      });
      let n = 10;
      const step = () => (--n > 0 ? requestAnimationFrame(step) : resolve(sized()));
      requestAnimationFrame(step);
    }));
    const [cssW, cssH] = followed.css;
    const expected = JSON.stringify([Math.round(cssW * 3), Math.round(cssH * 3)]);
    if (cssW > 360 || JSON.stringify(followed.backing) !== expected || JSON.stringify(followed.game) !== expected)
      throw new Error('the canvas did not follow the page to 360 × 720 at 3 pixels a CSS pixel: ' + JSON.stringify(followed));
    if (result.low.placed !== result.before)
      throw new Error('the layout changed with the backing store: ' + JSON.stringify(result));
    for (const drawn of [result.low, result.full]) {
      if (drawn.copied === 0) throw new Error('no picture was copied: ' + JSON.stringify(drawn));
      // A unit's picture off by a quarter of a pixel already changes more.
      if (drawn.differing > drawn.pixels * 0.002)
        throw new Error('the kept pictures differ from their calls: ' + JSON.stringify(drawn));
    }
  }, undefined, '2d');
  await compareWebGl();
}

main().then(
  () => { console.log('web canvas test: PASS'); },
  (error) => {
    console.error(`web canvas test: FAIL: ${error.message}`);
    process.exitCode = 1;
  });
