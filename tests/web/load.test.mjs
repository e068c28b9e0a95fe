// The page when a file of the game does not arrive whole: a readable message with a retry on the page
// (not a plain colour with the reason on the console only), and the retry starts the game once the file
// is there again.
import { after, describe, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, unlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { Browser, findChromium } from "./lib/Browser.mjs";
import { Server } from "./lib/Server.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const build = process.env.TESSORA_WEB_BUILD ?? join(root, "build/web");
const skip = !existsSync(join(build, "tessora.wasm")) ? `${build} has no tessora.wasm: scripts/web.sh --no-serve builds it`
  : !findChromium() ? "no chromium on PATH" : false;

// The build with one file missing or cut to a tenth; the others are the build's own.
function brokenBuild(file, fault) {
  const dir = mkdtempSync(join(tmpdir(), "tessora-broken-"));
  for (const name of readdirSync(build)) {
    if (name === file) continue;
    symlinkSync(join(build, name), join(dir, name));
  }
  if (fault === "cut short") {
    const whole = readFileSync(join(build, file));
    writeFileSync(join(dir, file), whole.subarray(0, Math.floor(whole.length / 10)));
  }
  return {
    dir,
    mend() {
      if (existsSync(join(dir, file))) unlinkSync(join(dir, file));
      symlinkSync(join(build, file), join(dir, file));
    },
  };
}

const visibleError = `(() => { const e = document.getElementById("load-error");
  return e && !e.hidden && e.getBoundingClientRect().width > 0 ? e.innerText : null; })()`;

describe("a game file that does not arrive whole", { skip, timeout: 300000 }, () => {
  const dirs = [];
  after(() => {
    for (const dir of dirs) rmSync(dir, { recursive: true, force: true });
  });

  for (const [file, fault, reason] of [
    ["tessora.wasm", "missing", /tessora\.wasm: not found \(HTTP 404\)/],
    ["tessora.wasm", "cut short", /tessora\.wasm: damaged or cut short \(/],
    ["tessora.data", "missing", /tessora\.data: not found \(HTTP 404\)/],
    ["tessora.data", "cut short", /tessora\.data: cut short \(\d+ of \d+ bytes\)/],
  ]) {
    test(`${file} ${fault}: the page says so, and its retry starts the game once the file is whole`, async () => {
      const broken = brokenBuild(file, fault);
      dirs.push(broken.dir);
      const server = await Server.start({ "/": broken.dir });
      const browser = await Browser.launch();
      try {
        const page = await browser.newPage();
        await page.goto(`${server.origin}/`);
        const text = await page.waitFor(visibleError, { what: "the message on the page" });
        assert.match(text, /Tessora could not be loaded\./);
        assert.match(text, reason);
        await broken.mend();
        // The service worker may have kept the broken copy: the retry starts from a whole one.
        const button = await page.evaluate(`(() => { const r = document.getElementById("load-error-retry").getBoundingClientRect();
          return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`);
        await page.tap(button.x, button.y);
        await page.waitForScene("mainmenu", 30000);
        assert.equal(await page.evaluate(visibleError), null);
      } finally {
        await browser.close();
        await server.stop().catch(() => {});
      }
    });
  }
});
