// The web build played in a phone-sized Chromium, by touch, against the real score server that
// serves it: language choice, nickname typed through the on-screen keyboard's field, a battle with
// a summon, back to the lobby, the ranking with the server's rows, the back key, the settings kept
// across a reload that the service worker answers, a battle and the ranking with no network, and a
// new build taking over without cutting a battle short. Screenshots go to the artifacts folder.
//
//   node play.test.mjs --server build/rdefence-server --site build-web/site [--artifacts DIR]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { repo, pathOption, launchChromium, phone, startServer, countBytes } from './harness.mjs';

const serverBinary = pathOption('--server', path.join(repo, 'build', 'rdefence-server'));
const site = pathOption('--site', path.join(repo, 'build-web', 'site'));
const artifacts = pathOption('--artifacts', path.join(repo, 'build-web', 'test-artifacts'));

// Players already on the server before the browser comes: the ranking must show them.
const seeded = [
  { nickname: 'WebAlpha', account: 'web-alpha', score: 900 },
  { nickname: '웹베타', account: 'web-beta', score: 700 },
  { nickname: 'WebGamma', account: 'web-gamma', score: 500 },
];
const nickname = 'Web테스터';

async function seed(base) {
  for (const player of seeded) {
    const response = await fetch(base + '/Send', {
      method: 'POST',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      body: new URLSearchParams({ nickname: player.nickname, account: player.account, score: String(player.score) }),
    });
    if (!response.ok) throw new Error(`seeding ${player.account}: HTTP ${response.status}`);
  }
}

async function main() {
  fs.mkdirSync(artifacts, { recursive: true });
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'rdefence-web-'));
  // A copy of the site, so that a new build can be put in its place while the game plays.
  const served = path.join(dataDir, 'site');
  fs.cpSync(site, served, { recursive: true, preserveTimestamps: true });
  const { child: server, base } = await startServer(serverBinary, served, dataDir);
  const browser = await launchChromium();
  const problems = [];
  try {
    await seed(base);
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    page.on('pageerror', (error) => problems.push('page error: ' + error.message));
    const consoleLines = [];
    page.on('console', (message) => {
      consoleLines.push(`[${message.type()}] ${message.text()}`);
      // A failed load is reported with its address below.
      if (message.type() === 'error' && !/^Failed to load resource/.test(message.text()))
        problems.push('console: ' + message.text());
      // The game's own log lines come as "[level] text".
      if (/^\[error\]/.test(message.text())) problems.push('game log: ' + message.text());
    });
    page.on('response', (response) => {
      if (response.status() >= 400) problems.push(`HTTP ${response.status()} for ${response.url()}`);
    });

    const shot = (name) => {
      fs.writeFileSync(path.join(artifacts, 'console.log'), consoleLines.join('\n') + '\n');
      return page.screenshot({ path: path.join(artifacts, name) });
    };
    const find = (name) => page.evaluate((n) => window.rdefence.find(n), name);
    // Waits until the objects of a name are drawn and one of them passes the test.
    async function waitFor(name, test = () => true, timeoutMs = 30000) {
      const deadline = Date.now() + timeoutMs;
      let last = [];
      while (Date.now() < deadline) {
        last = await find(name);
        const hit = last.find(test);
        if (hit) return hit;
        await page.waitForTimeout(100);
      }
      await shot('failed.png');
      throw new Error(`"${name}" did not show as expected within ${timeoutMs} ms; drawn: ${JSON.stringify(last)}`);
    }
    async function tap(name, test) {
      const hit = await waitFor(name, test);
      await page.touchscreen.tap(hit.cx, hit.cy);
      // The screens settle (a panel's opening animation) before the next tap.
      await page.waitForTimeout(400);
      return hit;
    }
    const gone = async (name) => {
      const deadline = Date.now() + 10000;
      while (Date.now() < deadline) {
        if ((await find(name)).length === 0) return;
        await page.waitForTimeout(100);
      }
      throw new Error(`"${name}" is still drawn`);
    };

    await page.goto(base + '/play/');
    await page.waitForFunction(() => window.rdefence && window.rdefence.ready, null, { timeout: 60000 });
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { width: c.width, height: c.height, cssWidth: c.clientWidth, scrollable: document.scrollingElement.scrollHeight > innerHeight };
    });
    if (canvas.width !== canvas.cssWidth * 2) throw new Error('the canvas is not drawn in device pixels: ' + JSON.stringify(canvas));
    if (canvas.scrollable) throw new Error('the page scrolls');

    await waitFor('btnKorean');
    await shot('01-language.png');
    await tap('btnEnglish');

    // The nickname, typed as a phone keyboard would into the field behind the game's own.
    await tap('uiInput');
    const offered = await waitFor('text');
    for (const _ of Array.from(offered.text)) await page.keyboard.press('Backspace');
    await gone('text');
    await page.keyboard.insertText(nickname);
    await waitFor('text', (e) => e.text.startsWith(nickname));
    await shot('02-nickname.png');
    await tap('btnOk');
    await waitFor('labelNickName', (e) => e.text === nickname);
    await shot('03-lobby.png');

    // From the lobby into a battle, a summon (the price and the coins change), and back.
    async function playASummon(shotName) {
      await tap('btnStart');
      if (shotName) await shot('04-loading.png');
      // The lobby stays up under the loading screen until the battle is ready.
      await waitFor('btnRandom', () => true, 30000);
      await gone('btnStart');
      await tap('btnNext');
      // The free first unit earns the coins for the next summon.
      const coinValue = (e) => Number((/COIN : ([\d,]+)/.exec(e.text) || [])[1]?.replace(/,/g, '') ?? NaN);
      const before = await waitFor('labelCoin', (e) => coinValue(e) >= 10, 120000);
      await waitFor('labelBuy', (e) => e.text === '10');
      await tap('btnRandom');
      await waitFor('labelBuy', (e) => e.text === '20');
      await waitFor('labelCoin', (e) => e.text !== before.text);
      if (shotName) await shot(shotName);
      // The taps' clicks went through Web Audio: the sound made at start was read and decoded.
      const sounds = await page.evaluate(() =>
        Object.entries(window.RDWEB.sounds).map(([file, sound]) => `${file}:${sound.state}`));
      if (!sounds.some((s) => /click\.wav:ready$/.test(s))) throw new Error('no click sound was decoded: ' + sounds);

      // Back to the lobby through the menu.
      await tap('btnOption');
      await tap('btnHome');
      await tap('btnYes');
      await waitFor('btnRank', () => true, 30000);
    }
    await playASummon('05-battle.png');

    await tap('btnRank');
    for (const player of seeded) await waitFor('labelName', (e) => e.text === player.nickname, 30000);
    const scores = (await find('labelScore')).map((e) => e.text);
    if (!scores.some((s) => s.replace(/,/g, '') === '900')) throw new Error('the ranking lacks the top score: ' + scores);
    await shot('06-ranking.png');
    await tap('btnClose', (e) => e.y > 0);
    await gone('labelName');

    // Escape and the browser's back both ask whether to quit; the page itself stays.
    for (const back of [() => page.keyboard.press('Escape'), () => page.goBack()]) {
      await back();
      await waitFor('labelText', (e) => /quit/i.test(e.text));
      await tap('btnNo');
      await gone('labelText');
    }
    if (!page.url().startsWith(base + '/play/')) throw new Error('the back key left the page: ' + page.url());

    // The language and the nickname were kept in local storage. This second visit comes from
    // the worker's copy of the game: next to nothing goes over the wire.
    const worker = await page.evaluate(() => navigator.serviceWorker.ready.then((r) => r.active && r.active.state));
    if (worker !== 'activated') throw new Error('the service worker is not in charge: ' + worker);
    // The manifest, its icons and the worker make the game installable; the test's own private
    // profile is the one thing that stands in the way.
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    const blocking = installabilityErrors.filter((e) => e.errorId !== 'in-incognito');
    if (blocking.length) throw new Error('the game cannot be installed: ' + JSON.stringify(blocking));
    await cdp.detach();
    const counter = await countBytes(context, page);
    await page.reload();
    await page.waitForFunction(() => window.rdefence && window.rdefence.ready, null, { timeout: 60000 });
    await waitFor('labelNickName', (e) => e.text === nickname, 30000);
    if ((await find('btnEnglish')).length) throw new Error('the language was asked again after a reload');
    const stored = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('rdefence/')));
    for (const key of ['rdefence/settings.json', 'rdefence/device-id']) {
      if (!stored.includes(key)) throw new Error(`local storage lacks ${key}: ${stored}`);
    }
    await shot('07-reloaded.png');
    if (counter.bytes > 20000) {
      throw new Error(`a second visit took ${counter.bytes} bytes: ` + JSON.stringify([...counter.files]));
    }

    // With no network at all the game starts and plays from the worker's copy, and the ranking
    // says it cannot reach the server rather than load for ever.
    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.rdefence && window.rdefence.ready, null, { timeout: 60000 });
    await waitFor('labelNickName', (e) => e.text === nickname, 30000);
    await playASummon();
    await tap('btnRank');
    await waitFor('labelOffline', (e) => /^OFFLINE/.test(e.text), 30000);
    await shot('08-offline-ranking.png');
    await tap('btnClose', (e) => e.y > 0);
    await context.setOffline(false);

    // A new build comes while a battle is under way: its worker takes over in the background, the
    // battle goes on in the same page, and the next start is the new build.
    await tap('btnStart');
    await waitFor('btnRandom', () => true, 30000);
    await gone('btnStart');
    await tap('btnNext');
    await page.evaluate(() => { window.rdefenceBeforeTheUpdate = true; });
    const pageFile = path.join(served, 'index.html');
    fs.writeFileSync(pageFile, fs.readFileSync(pageFile, 'utf8').replace('<title>', '<meta name="rdefence-build" content="next"><title>'));
    const workerFile = path.join(served, 'sw.js');
    fs.writeFileSync(workerFile, fs.readFileSync(workerFile, 'utf8').replace(/const version = "([0-9a-f]+)"/, 'const version = "$1-next"'));
    const tookOver = await page.evaluate(async () => {
      const changed = new Promise((resolve) => {
        navigator.serviceWorker.addEventListener('controllerchange', () => resolve(true), { once: true });
        setTimeout(() => resolve(false), 30000);
      });
      await (await navigator.serviceWorker.getRegistration()).update();
      return changed;
    });
    if (!tookOver) throw new Error("the new build's worker did not take over");
    // The new worker lets the old build go once it is in charge.
    const kept = await page.evaluate(async () => {
      for (let i = 0; i < 100 && (await caches.keys()).length > 1; ++i) await new Promise((r) => setTimeout(r, 100));
      return caches.keys();
    });
    if (kept.length !== 1 || !kept[0].endsWith('-next')) throw new Error('the old build is still kept: ' + kept);
    if (!(await page.evaluate(() => window.rdefenceBeforeTheUpdate))) throw new Error('the update reloaded the page');
    // The stage runs on: its coins still come.
    await waitFor('labelCoin', (e) => /COIN : [1-9]/.test(e.text), 120000);
    await tap('btnOption');
    await tap('btnHome');
    await tap('btnYes');
    await waitFor('btnRank', () => true, 30000);
    await page.reload();
    await page.waitForFunction(() => window.rdefence && window.rdefence.ready, null, { timeout: 60000 });
    if (!(await page.$('meta[name="rdefence-build"]'))) throw new Error('the next start is not the new build');
    await waitFor('labelNickName', (e) => e.text === nickname, 30000);

    if (await page.isVisible('#loading')) throw new Error('the loading bar stays after the game started');

    // A browser without WebAssembly gets a plain message instead of a blank page.
    const old = await context.newPage();
    await old.addInitScript(() => { delete window.WebAssembly; });
    await old.goto(base + '/play/');
    const said = await old.textContent('#message');
    if (!(await old.isVisible('#message')) || !/no WebAssembly/.test(said)) throw new Error('no WebAssembly message: ' + said);
    await old.screenshot({ path: path.join(artifacts, '09-no-webassembly.png') });

    if (problems.length) throw new Error('the page reported errors:\n  ' + problems.join('\n  '));
  } finally {
    await browser.close();
    server.kill('SIGTERM');
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
}

main().then(
  () => { console.log(`web build test: PASS (screenshots in ${artifacts})`); },
  (error) => {
    console.error(`web build test: FAIL: ${error.message}`);
    process.exitCode = 1;
  });
