// The score server's own page at "/" on a phone-sized Chromium, in Korean and in English as the
// browser's language asks: the latest version, the way to the web build, the seeded ranking rows
// (nicknames shown as typed, never as markup), nothing wider than the screen and type large enough
// to read. Screenshots go to the artifacts folder.
//
//   node server-page.test.mjs --server build/rdefence-server [--artifacts DIR]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { repo, pathOption, launchChromium, phone, startServer } from './harness.mjs';

const serverBinary = pathOption('--server', path.join(repo, 'build', 'rdefence-server'));
const artifacts = pathOption('--artifacts', path.join(repo, 'build-web', 'test-artifacts'));

// Best first, as the page must list them: a Korean name, one that looks like markup, the longest
// name without a break, and the highest score there is.
const players = [
  { nickname: 'WWWWWWWWWWWWWWWWWWWWWWWW', account: 'page-long', score: 2147483647, shown: '2,147,483,647' },
  { nickname: '<b>Bold</b> & "co"', account: 'page-markup', score: 123456, shown: '123,456' },
  { nickname: '김철수', account: 'page-kim', score: 900, shown: '900' },
  { nickname: 'Quiet', account: 'page-quiet', score: 5, shown: '5' },
];
const languages = [
  { locale: 'ko-KR', lang: 'ko', play: '브라우저에서 플레이', version: '최신 버전 1.0.6.0' },
  { locale: 'en-US', lang: 'en', play: 'Play in the browser', version: 'Latest version 1.0.6.0' },
];
// Smallest type a phone reader should have to read, in CSS pixels.
const readablePx = 16;

async function check(browser, base, language) {
  const context = await browser.newContext({ ...phone, locale: language.locale });
  try {
    const page = await context.newPage();
    const response = await page.goto(base + '/');
    const where = `${language.locale}: `;
    if (response.status() !== 200) throw new Error(where + 'HTTP ' + response.status());
    const headers = response.headers();
    if (headers['content-type'] !== 'text/html; charset=utf-8') throw new Error(where + 'type ' + headers['content-type']);
    if (!/accept-language/i.test(headers.vary ?? '')) throw new Error(where + 'no Vary: Accept-Language');

    const seen = await page.evaluate(() => ({
      lang: document.documentElement.lang,
      text: document.body.innerText,
      rows: [...document.querySelectorAll('tbody tr')].map((tr) => [...tr.cells].map((td) => td.textContent)),
      bold: document.querySelectorAll('tbody b').length,
      link: [...document.querySelectorAll('a')].map((a) => ({ href: a.getAttribute('href'), text: a.textContent,
                                                             height: a.getBoundingClientRect().height })),
    }));
    if (seen.lang !== language.lang) throw new Error(where + 'the page speaks ' + seen.lang);
    if (!seen.text.includes(language.version)) throw new Error(where + 'no "' + language.version + '"');
    const link = seen.link.find((a) => a.href === '/play/');
    if (!link || link.text !== language.play) throw new Error(where + 'no link to /play/: ' + JSON.stringify(seen.link));
    if (link.height < 44) throw new Error(where + 'the link is too small to tap: ' + link.height + ' px');
    const expected = players.map((p, i) => [String(i + 1), p.nickname, p.shown]);
    if (JSON.stringify(seen.rows) !== JSON.stringify(expected))
      throw new Error(where + 'rows ' + JSON.stringify(seen.rows) + ', expected ' + JSON.stringify(expected));
    if (seen.bold) throw new Error(where + 'a nickname was taken as markup');

    const layout = await page.evaluate((minPx) => {
      const width = document.documentElement.clientWidth;
      const problems = [];
      if (document.scrollingElement.scrollWidth > width) problems.push('the page scrolls sideways');
      for (const element of document.body.querySelectorAll('*')) {
        const box = element.getBoundingClientRect();
        const name = element.tagName + ' "' + element.textContent.slice(0, 30) + '"';
        if (box.left < -0.5 || box.right > width + 0.5) problems.push(`${name} spans ${box.left}..${box.right}`);
        const hasText = [...element.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim());
        const size = parseFloat(getComputedStyle(element).fontSize);
        if (hasText && size < minPx) problems.push(`${name} is ${size} px`);
        // Text that runs out of its own box (into a cell's padding or past it) is cut or crowded.
        if (hasText && element.scrollWidth > element.clientWidth + 0.5)
          problems.push(`${name} overflows: ${element.scrollWidth} px in ${element.clientWidth}`);
      }
      return problems;
    }, readablePx);
    if (layout.length) throw new Error(where + layout.join('; '));
    await page.screenshot({ path: path.join(artifacts, `server-page-${language.lang}.png`), fullPage: true });
  } finally {
    await context.close();
  }
}

async function main() {
  fs.mkdirSync(artifacts, { recursive: true });
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'rdefence-page-'));
  const { child: server, base } = await startServer(serverBinary, null, dataDir);
  let browser;
  try {
    for (const p of players) {
      const sent = await fetch(base + '/Send', {
        method: 'POST',
        headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
        body: new URLSearchParams({ nickname: p.nickname, account: p.account, score: String(p.score) }),
      });
      if (!sent.ok) throw new Error(`seeding ${p.account}: HTTP ${sent.status}`);
    }
    browser = await launchChromium();
    for (const language of languages) await check(browser, base, language);
  } finally {
    await browser?.close();
    server.kill('SIGTERM');
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
}

main().then(
  () => { console.log(`server page test: PASS (screenshots in ${artifacts})`); },
  (error) => {
    console.error(`server page test: FAIL: ${error.message}`);
    process.exitCode = 1;
  });
