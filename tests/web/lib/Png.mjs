// Just enough PNG to compare screenshots: 8-bit grey, grey+alpha, RGB and RGBA, not interlaced,
// decoded to RGBA; a box-filter resize; the mean absolute difference and PSNR over RGB.
import { inflateSync } from "node:zlib";

const CHANNELS = { 0: 1, 2: 3, 4: 2, 6: 4 };

export function decodePng(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error("not a PNG");
  let offset = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const kind = buffer.toString("latin1", offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      type = body[9];
      if (body[8] !== 8 || !CHANNELS[type] || body[12] !== 0) throw new Error("unsupported PNG kind");
    } else if (kind === "IDAT") {
      idat.push(body);
    } else if (kind === "IEND") {
      break;
    }
    offset += 12 + length;
  }
  const n = CHANNELS[type];
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * n;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : null;
    for (let i = 0; i < stride; ++i) {
      const a = i >= n ? row[i - n] : 0;
      const b = up ? up[i] : 0;
      const c = up && i >= n ? up[i - n] : 0;
      let v = src[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = v & 255;
    }
  }
  const rgba = new Uint8Array(width * height * 4);
  for (let p = 0; p < width * height; ++p) {
    const s = rows.subarray(p * n, p * n + n);
    const grey = n <= 2;
    rgba[p * 4] = s[0];
    rgba[p * 4 + 1] = grey ? s[0] : s[1];
    rgba[p * 4 + 2] = grey ? s[0] : s[2];
    rgba[p * 4 + 3] = n === 2 ? s[1] : n === 4 ? s[3] : 255;
  }
  return { width, height, data: rgba };
}

// Box-filtered to width x height (each target pixel averages the source pixels it covers).
export function resize(image, width, height) {
  if (image.width === width && image.height === height) return image;
  const out = new Uint8Array(width * height * 4);
  const sx = image.width / width, sy = image.height / height;
  for (let y = 0; y < height; ++y) {
    const y0 = Math.floor(y * sy), y1 = Math.max(y0 + 1, Math.floor((y + 1) * sy));
    for (let x = 0; x < width; ++x) {
      const x0 = Math.floor(x * sx), x1 = Math.max(x0 + 1, Math.floor((x + 1) * sx));
      const sum = [0, 0, 0, 0];
      for (let j = y0; j < y1; ++j)
        for (let i = x0; i < x1; ++i)
          for (let k = 0; k < 4; ++k) sum[k] += image.data[(j * image.width + i) * 4 + k];
      const count = (y1 - y0) * (x1 - x0);
      for (let k = 0; k < 4; ++k) out[(y * width + x) * 4 + k] = Math.round(sum[k] / count);
    }
  }
  return { width, height, data: out };
}

// Mean absolute difference (0 to 255) and PSNR in dB over RGB, the second scaled to the first's size;
// pixels inside `skip` ({x0, y0, x1, y1} in the first's pixels) are left out.
export function compare(a, b, skip = null) {
  const c = resize(b, a.width, a.height);
  let abs = 0, square = 0, count = 0;
  for (let y = 0; y < a.height; ++y)
    for (let x = 0; x < a.width; ++x) {
      if (skip && x >= skip.x0 && x < skip.x1 && y >= skip.y0 && y < skip.y1) continue;
      const p = y * a.width + x;
      for (let k = 0; k < 3; ++k) {
        const d = a.data[p * 4 + k] - c.data[p * 4 + k];
        abs += Math.abs(d);
        square += d * d;
      }
      count += 3;
    }
  const mse = square / count;
  return { meanAbs: abs / count, psnr: mse === 0 ? Infinity : 10 * Math.log10((255 * 255) / mse) };
}
