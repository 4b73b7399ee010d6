// Lays out the web build's site from the linked module and the page: the module, its packed data
// and the page's script and style under names that carry their content's hash (kept for a year by
// browsers), the page and the service worker naming them, the manifest's icons, and a gzip and a
// brotli copy of every file that shrinks, which the score server sends to browsers that take them.
// Whatever an earlier build left in the site and this one does not make goes.
//
//   node tools/web-site.mjs MODULE_DIR PAGE_DIR SITE_DIR
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { icon } from './web-icons.mjs';

const [moduleDir, pageDir, siteDir] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: node tools/web-site.mjs MODULE_DIR PAGE_DIR SITE_DIR');
  process.exit(2);
}

const hashed = [
  [moduleDir, 'rdefence.js'], [moduleDir, 'rdefence.wasm'], [moduleDir, 'rdefence.data'],
  [pageDir, 'page.js'], [pageDir, 'page.css'],
];
const icons = [['icon-192.png', 192, false], ['icon-512.png', 512, false], ['icon-maskable-512.png', 512, true]];

const hash = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 16);
const site = new Map(); // name in the site -> bytes
const names = new Map(); // name in the page -> name in the site

for (const [dir, name] of hashed) {
  const bytes = fs.readFileSync(path.join(dir, name));
  const ext = path.extname(name);
  const versioned = `${path.basename(name, ext)}.${hash(bytes)}${ext}`;
  site.set(versioned, bytes);
  names.set(name, versioned);
}
for (const [name, size, maskable] of icons) site.set(name, icon(size, maskable));
site.set('rdefence.webmanifest', fs.readFileSync(path.join(pageDir, 'rdefence.webmanifest')));

// Every quoted name of a hashed file in the page becomes its versioned name.
let page = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8');
for (const [name, versioned] of names) page = page.split(`"${name}"`).join(`"${versioned}"`);
page = page.split('"@WASM_SIZE@"').join(`"${site.get(names.get('rdefence.wasm')).length}"`);
site.set('index.html', Buffer.from(page));

// The worker keeps exactly this build; its own text changes with it, so browsers find the update.
const kept = ['./', ...[...site.keys()].filter((name) => name !== 'index.html')];
const version = hash(Buffer.concat([...site.values()]));
const worker = fs.readFileSync(path.join(pageDir, 'sw.js'), 'utf8')
  .replace('__RD_VERSION__', JSON.stringify(version))
  .replace('__RD_FILES__', JSON.stringify(kept));
site.set('sw.js', Buffer.from(worker));

const written = new Set();
fs.mkdirSync(siteDir, { recursive: true });
for (const [name, bytes] of site) {
  fs.writeFileSync(path.join(siteDir, name), bytes);
  written.add(name);
  if (name.endsWith('.png')) continue;
  const text = !/\.(wasm|data)$/.test(name);
  const copies = [
    ['.gz', zlib.gzipSync(bytes, { level: 9 })],
    ['.br', zlib.brotliCompressSync(bytes, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
      [zlib.constants.BROTLI_PARAM_MODE]: text ? zlib.constants.BROTLI_MODE_TEXT : zlib.constants.BROTLI_MODE_GENERIC,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    } })],
  ];
  for (const [ending, copy] of copies) {
    if (copy.length >= bytes.length) continue;
    fs.writeFileSync(path.join(siteDir, name + ending), copy);
    written.add(name + ending);
  }
}
for (const name of fs.readdirSync(siteDir)) {
  if (!written.has(name)) fs.rmSync(path.join(siteDir, name), { recursive: true, force: true });
}
