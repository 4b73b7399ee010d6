// The web build's home-screen icons, drawn like the game: flat shapes in the game's colours (the
// board's slots inside the monsters' path, units of four classes, a monster on its way), written
// as PNG with nothing but node's zlib.
import zlib from 'node:zlib';

const colours = {
  backdrop: [0x14, 0x18, 0x26], path: [0x3b, 0x44, 0x5e], slot: [0x2a, 0x31, 0x45], monster: [0xf2, 0xf2, 0xf2],
  splash: [0xff, 0x54, 0x54], ice: [0x51, 0xc5, 0xff], poison: [0x6c, 0xdb, 0x49], summons: [0xff, 0xa4, 0x00],
};

// Signed distance to a rounded box centred at (cx, cy) with half sizes (hw, hh) and corner radius r.
function box(x, y, cx, cy, hw, hh, r) {
  const qx = Math.abs(x - cx) - hw + r, qy = Math.abs(y - cy) - hh + r;
  return Math.hypot(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - r;
}

// The picture in unit coordinates (0..1), shapes over each other: a function of the point to a
// colour, or null outside. Maskable icons fill their square and keep the art in the safe circle.
function shapes(maskable) {
  const list = [];
  const at = (f, colour) => list.push({ f, colour });
  if (maskable) at(() => -1, colours.backdrop);
  else at((x, y) => box(x, y, 0.5, 0.5, 0.5, 0.5, 0.18), colours.backdrop);
  const s = maskable ? 0.78 : 1; // the art's scale about the centre
  const map = (f) => (x, y) => f((x - 0.5) / s + 0.5, (y - 0.5) / s + 0.5) * s;
  // The path: a ring around the board.
  at(map((x, y) => Math.abs(box(x, y, 0.5, 0.5, 0.33, 0.33, 0.08)) - 0.045), colours.path);
  // Nine slots, four of them holding a unit.
  const units = { 0: colours.splash, 4: colours.ice, 5: colours.poison, 6: colours.summons };
  for (let i = 0; i < 9; ++i) {
    const cx = 0.5 + ((i % 3) - 1) * 0.17, cy = 0.5 + (Math.floor(i / 3) - 1) * 0.17;
    at(map((x, y) => box(x, y, cx, cy, 0.07, 0.07, 0.02)), colours.slot);
    if (units[i]) at(map((x, y) => Math.hypot(x - cx, y - cy) - 0.05), units[i]);
  }
  // A monster walking the path.
  at(map((x, y) => Math.hypot(x - 0.83, y - 0.36) - 0.04), colours.monster);
  return list;
}

// The colour on top at a point, and how near the closest edge lies.
function sample(list, x, y) {
  let hit = null, edge = Infinity;
  for (const shape of list) {
    const d = shape.f(x, y);
    if (d <= 0) hit = shape.colour;
    edge = Math.min(edge, Math.abs(d));
  }
  return { hit, edge };
}

// RGBA pixels of the icon; pixels near an edge take four by four samples, for smooth edges.
function draw(size, maskable) {
  const list = shapes(maskable);
  const pixels = Buffer.alloc(size * size * 4);
  const n = 4;
  for (let py = 0; py < size; ++py) {
    for (let px = 0; px < size; ++px) {
      const o = (py * size + px) * 4;
      const centre = sample(list, (px + 0.5) / size, (py + 0.5) / size);
      if (centre.edge > 1 / size) {
        if (centre.hit) pixels.set([...centre.hit, 255], o);
        continue;
      }
      let r = 0, g = 0, b = 0, a = 0;
      for (let sy = 0; sy < n; ++sy) {
        for (let sx = 0; sx < n; ++sx) {
          const { hit } = sample(list, (px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size);
          if (hit) { r += hit[0]; g += hit[1]; b += hit[2]; a += 1; }
        }
      }
      if (a > 0) pixels.set([r / a, g / a, b / a, Math.round((255 * a) / (n * n))], o);
    }
  }
  return pixels;
}

const crcTable = Array.from({ length: 256 }, (_, k) => {
  let c = k;
  for (let i = 0; i < 8; ++i) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// A PNG of the icon, size × size pixels; maskable ones are full squares with the art inside the
// circle that every launcher's mask leaves.
export function icon(size, maskable) {
  const pixels = draw(size, maskable);
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; ++y) pixels.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8); // 8 bits, RGBA
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0)),
  ]);
}
