// The first visit's bytes: every file of the browser build, gzipped as a server sends them, stays
// within what a phone on a slow link fetches in a few seconds. The service worker's install takes the
// files the page fetched rather than fetching them again (shell.test.mjs), so this is the visit's total.
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const build = process.env.TESSORA_WEB_BUILD ?? join(root, "build/web");
const skip = existsSync(join(build, "tessora.wasm")) ? false : `${build} has no tessora.wasm: scripts/web.sh --no-serve builds it`;
const LIMIT_MB = 2.5;

function files(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? files(join(folder, e.name)) : [join(folder, e.name)]);
}

test(`the first visit is at most ${LIMIT_MB} MB gzipped`, { skip }, () => {
  const sizes = files(build).map((file) => [relative(build, file), gzipSync(readFileSync(file), { level: 9 }).length]);
  const total = sizes.reduce((sum, [, bytes]) => sum + bytes, 0) / 1e6;
  const largest = sizes.sort((a, b) => b[1] - a[1]).slice(0, 5).map(([f, b]) => `${f} ${(b / 1e6).toFixed(2)} MB`).join(", ");
  assert.ok(total <= LIMIT_MB, `${total.toFixed(2)} MB gzipped; the largest: ${largest}`);
});
