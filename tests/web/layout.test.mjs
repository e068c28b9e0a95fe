// Every screen at phone and tablet shapes in the browser: each control the player taps lies inside the
// viewport (its safe area) and is at least a thumb wide, each label inside the viewport, its panel and its
// button. The page's hook window.tessora.layout() reports the rectangles in CSS pixels.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { Browser, findChromium } from "./lib/Browser.mjs";
import { Server } from "./lib/Server.mjs";
import { sleep } from "./lib/Page.mjs";
import { openGame, tapUntilScene } from "./lib/Game.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, "../..");
const build = process.env.TESSORA_WEB_BUILD ?? join(root, "build/web");
const shots = join(root, "build/web-test");

function skipReason() {
  if (!existsSync(join(build, "tessora.wasm"))) return `${build} has no tessora.wasm: scripts/web.sh --no-serve builds it`;
  if (!findChromium()) return "no chromium on PATH: scripts/web-test.sh installs it";
  return false;
}
const skip = skipReason();

// Width, height and device pixel ratio: the layout is in CSS pixels whatever the canvas renders at.
const SIZES = [
  [360, 640, 2],
  [390, 844, 3],
  [412, 915, 2.625],
  [768, 1024, 2],
  [915, 412, 2.625],
];
const NOT_BUTTONS = new Set(["backdrop", "transparentLock", "TouchZone"]);
const THUMB = 44; // CSS pixels

const inside = (outer, r, slack = 1) =>
  r.x >= outer.x - slack && r.y >= outer.y - slack && r.x + r.w <= outer.x + outer.w + slack && r.y + r.h <= outer.y + outer.h + slack;
const box = (r) => `[${Math.round(r.x)},${Math.round(r.y)} ${Math.round(r.w)}x${Math.round(r.h)}]`;

// The faults of what the page shows now, one line each.
async function faults(page, width, height, screen) {
  const viewport = { x: 0, y: 0, w: width, h: height };
  const found = [];
  const items = await page.evaluate("window.tessora.layout()");
  if (!items.some((item) => item.kind === "control")) found.push(`${width}x${height} ${screen}: nothing to tap`);
  for (const item of items) {
    const where = `${width}x${height} ${screen}: ${item.name} ${box(item)}`;
    if (item.kind === "control") {
      if (NOT_BUTTONS.has(item.name)) continue;
      if (!inside(viewport, item)) found.push(`${where} leaves the viewport`);
      if (Math.min(item.w, item.h) < THUMB) found.push(`${where} is smaller than a thumb`);
      continue;
    }
    if (!inside(viewport, item)) found.push(`${where} leaves the viewport`);
    if (item.panel && !inside(item.panel, item)) found.push(`${where} leaves its panel ${item.panelName} ${box(item.panel)}`);
    if (item.button && !inside(item.button, item)) found.push(`${where} leaves its button ${box(item.button)}`);
  }
  return found;
}

describe("every screen fits the phone", { skip, timeout: 600000 }, () => {
  let server;
  before(async () => {
    server = await Server.start({ "/": build });
  });
  after(async () => {
    await server?.stop();
  });

  for (const [width, height, scale] of SIZES) {
    test(`${width} x ${height} at ${scale}: menu, rules, new game, level bars and the leave dialog`, async () => {
      const browser = await Browser.launch({ width, height });
      try {
        const page = await browser.newPage({ width, height, scale });
        const all = [];
        await openGame(page, server.origin, "language=German");
        await sleep(800);
        all.push(...(await faults(page, width, height, "main menu")));
        await page.tapObject("mainmenu_helpbutton");
        await page.waitFor(`window.tessora.screenPoint("helpCloseButton") !== null`, { what: "the rules" });
        await sleep(500);
        all.push(...(await faults(page, width, height, "rules")));
        mkdirSync(shots, { recursive: true });
        writeFileSync(join(shots, `layout-rules-${width}x${height}.png`), await page.screenshot());
        await page.tapObject("helpCloseButton");
        await sleep(500);
        await tapUntilScene(page, "mainmenu_playbutton", "newGame");
        await sleep(800);
        all.push(...(await faults(page, width, height, "new game")));
        await tapUntilScene(page, "gui_pushGameButton", "dualSideGame");
        await sleep(1200);
        if (await page.point("Gestures")) {
          await page.tapObject("Gestures");
          await sleep(800);
        }
        all.push(...(await faults(page, width, height, "level bars")));
        await page.tapObject("menu_button");
        await page.waitFor(`window.tessora.screenPoint("messageNoButton") !== null`, { what: "the leave dialog" });
        await sleep(300);
        all.push(...(await faults(page, width, height, "leave dialog")));
        writeFileSync(join(shots, `layout-dialog-${width}x${height}.png`), await page.screenshot());
        assert.deepEqual(all, []);
        assert.deepEqual(page.errors, [], "no uncaught errors in the page");
      } finally {
        await browser.close();
      }
    });
  }
});
