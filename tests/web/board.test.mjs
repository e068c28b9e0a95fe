// The level board in the browser on phone, tablet and landscape screens: every tile of level 1 and of
// level 25 (a 9 x 9 bottom layer, the smallest tiles) on screen between the bars (as the page's layout
// report places their panels) at one scale on both sides, and a board of small tiles zoomed by a two-finger pinch, then a tap that takes the tile under the
// finger. Pictures go to build/web-test/board/ (or TESSORA_BOARD_SHOTS).
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { Browser, findChromium } from "./lib/Browser.mjs";
import { Server } from "./lib/Server.mjs";
import { sleep } from "./lib/Page.mjs";
import { openGame, playFirstLevel, tiles, turn } from "./lib/Game.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, "../..");
const build = process.env.TESSORA_WEB_BUILD ?? join(root, "build/web");
const shots = process.env.TESSORA_BOARD_SHOTS ?? join(root, "build/web-test/board");
const skip = !existsSync(join(build, "tessora.wasm")) ? `${build} has no tessora.wasm` : !findChromium() ? "no chromium" : false;
if (skip) console.log(`board tests skipped: ${skip}`);

const screens = [[360, 640], [390, 844], [412, 915], [768, 1024], [915, 412]];

function keep(name, png) {
  mkdirSync(shots, { recursive: true });
  writeFileSync(join(shots, name), png);
}

async function withPage([width, height], fn) {
  const browser = await Browser.launch({ width, height });
  try {
    const page = await browser.newPage({ width, height });
    await fn(page);
    assert.deepEqual(page.errors, [], "no uncaught errors in the page");
  } finally {
    await browser.close();
  }
}

async function level25(page, origin) {
  await page.goto(`${origin}/?seed=5&script=web-tests/choose-level-25.txt`);
  await page.waitForConsole((line) => line.startsWith("script "), 60000);
  assert.ok(page.console.includes("script passed"), page.console.slice(-5).join("\n"));
  await page.waitFor(`window.tessora.names("block").length > 0`, { what: "tiles" });
  await sleep(800);
  if (await page.point("Gestures")) await page.tapObject("Gestures");
  await sleep(300);
}

// The tiles with their centres on screen (CSS pixels, y down).
async function board(page) {
  const all = await tiles(page);
  for (const t of all) t.point = await page.point(t.name);
  return all;
}

// The mean distance between neighbouring tile centres of one layer: across columns and down rows.
function pitch(all, layer) {
  const at = new Map(all.filter((t) => t.layer === layer && t.point).map((t) => [`${t.row},${t.column}`, t.point]));
  const dx = [], dy = [];
  for (const t of all) {
    if (t.layer !== layer || !t.point) continue;
    const right = at.get(`${t.row},${t.column + 1}`), below = at.get(`${t.row + 1},${t.column}`);
    if (right) dx.push(Math.abs(right.x - t.point.x));
    if (below) dy.push(Math.abs(below.y - t.point.y));
  }
  const mean = (v) => (v.length ? v.reduce((a, b) => a + b, 0) / v.length : 0);
  return { x: mean(dx), y: mean(dy) };
}

// The layer with the most neighbour pairs on the side in view: the outermost one that has some.
function outerLayer(all, back) {
  const layers = [...new Set(all.map((t) => t.layer))].sort((a, b) => (back ? a - b : b - a));
  return layers.find((l) => pitch(all, l).x > 0 && pitch(all, l).y > 0) ?? layers[0];
}

// The bars' panels as the page's layout report gives them (labels name the panel they stand on): the
// room between the bottom of the top bar and the top of the bottom one, or, where the bars stand as
// columns at the sides (a wide screen), between the right of the left one and the left of the right
// one; in CSS pixels from the top left.
async function room(page) {
  const items = await page.evaluate("window.tessora.layout()");
  const panel = (name) => items.find((i) => i.panelName === name)?.panel;
  const top = panel("topBarPanel"), bottom = panel("buttonsPanel");
  assert.ok(top && bottom, "the layout report names both bars' panels");
  if (top.h > top.w) return { left: top.x + top.w, right: bottom.x, top: 0, bottom: page.height };
  return { left: 0, right: page.width, top: top.y + top.h, bottom: bottom.y };
}

// Every tile's centre, half a pitch around it, on screen and between the bars.
async function assertOnScreen(page, all, p, what) {
  const { left, right, top, bottom } = await room(page);
  for (const t of all) {
    assert.ok(t.point, `${what}: ${t.name} is on screen`);
    assert.ok(t.point.x - p.x / 2 >= left && t.point.x + p.x / 2 <= right,
      `${what}: ${t.name} at x ${t.point.x.toFixed(1)} lies between the bars (${left.toFixed(1)}..${right.toFixed(1)})`);
    assert.ok(t.point.y - p.y / 2 >= top && t.point.y + p.y / 2 <= bottom,
      `${what}: ${t.name} at y ${t.point.y.toFixed(1)} lies between the bars (${top.toFixed(1)}..${bottom.toFixed(1)})`);
  }
}

async function pinch(page, x, y, from, to, steps = 8) {
  await page.touch("touchStart", [[x - from / 2, y], [x + from / 2, y]]);
  for (let i = 1; i <= steps; ++i) {
    await sleep(20);
    const d = from + ((to - from) * i) / steps;
    await page.touch("touchMove", [[x - d / 2, y], [x + d / 2, y]]);
  }
  await sleep(20);
  await page.touch("touchEnd", []);
  await sleep(400);
}

describe("the level board in the browser", { skip, timeout: 600000 }, () => {
  let server;
  before(async () => {
    server = await Server.start({ "/": build, "/web-tests/": join(here, "scripts") });
  });
  after(async () => {
    await server?.stop();
  });

  for (const size of screens) {
    const [w, h] = size;
    test(`at ${w} x ${h} every tile of level 1 and level 25 is on screen at one scale on both sides`, async () => {
      for (const level of [1, 25]) {
        await withPage(size, async (page) => {
          if (level === 1) {
            await openGame(page, server.origin, "seed=5");
            await playFirstLevel(page);
          } else {
            await level25(page, server.origin);
          }
          const front = await board(page);
          const pf = pitch(front, outerLayer(front, false));
          await assertOnScreen(page, front, pf, `level ${level} front`);
          console.log(`# ${w}x${h} level ${level}: tile pitch ${pf.x.toFixed(1)} x ${pf.y.toFixed(1)} CSS px`);
          if (level === 25 && (w === 412 || w === 915)) keep(`level25-${w}x${h}-front.png`, await page.screenshot());
          await turn(page);
          const back = await board(page);
          const pb = pitch(back, outerLayer(back, true));
          await assertOnScreen(page, back, pb, `level ${level} back`);
          assert.ok(Math.abs(pb.x / pf.x - 1) < 0.03 && Math.abs(pb.y / pf.y - 1) < 0.03,
            `one scale: front ${pf.x.toFixed(1)} x ${pf.y.toFixed(1)}, back ${pb.x.toFixed(1)} x ${pb.y.toFixed(1)}`);
          if (level === 25 && (w === 412 || w === 915)) keep(`level25-${w}x${h}-back.png`, await page.screenshot());
        });
      }
    });
  }

  test("at 412 x 915 a pinch zooms level 25 and a tap then takes the tile under the finger", async () => {
    await withPage([412, 915], async (page) => {
      await level25(page, server.origin);
      const whole = await board(page);
      const layer = outerLayer(whole, false);
      const before = pitch(whole, layer);
      await pinch(page, 206, 460, 80, 200);
      const zoomed = await board(page);
      const after = pitch(zoomed, layer);
      assert.ok(after.x > before.x * 1.4, `zoomed: pitch ${before.x.toFixed(1)} -> ${after.x.toFixed(1)} CSS px`);
      console.log(`# pinch: tile pitch ${before.x.toFixed(1)} -> ${after.x.toFixed(1)} CSS px`);
      keep("level25-412x915-zoomed.png", await page.screenshot());
      // Tiles of the outer layer near the middle, one after the other, until one is taken: the selection
      // mark stands on the tile tapped.
      const { top, bottom } = await room(page);
      const candidates = zoomed
        .filter((t) => t.layer === layer && t.point && t.point.y > top + 40 && t.point.y < bottom - 40 && t.point.x > 40 && t.point.x < 372)
        .sort((a, b) => Math.hypot(a.point.x - 206, a.point.y - 460) - Math.hypot(b.point.x - 206, b.point.y - 460));
      let taken = null;
      for (const t of candidates.slice(0, 12)) {
        await page.tap(t.point.x, t.point.y);
        await sleep(500);
        const mark = await page.point("select");
        if (mark) {
          taken = { tile: t, mark };
          break;
        }
      }
      assert.ok(taken, "a tap took a tile of the zoomed board");
      assert.ok(Math.hypot(taken.mark.x - taken.tile.point.x, taken.mark.y - taken.tile.point.y) < 2,
        `the mark stands on ${taken.tile.name}`);
      keep("level25-412x915-zoomed-selected.png", await page.screenshot());
    });
  });

  test("at 915 x 412 a double tap zooms level 25 in about the finger and a second one back out", async () => {
    await withPage([915, 412], async (page) => {
      await level25(page, server.origin);
      const whole = await board(page);
      const layer = outerLayer(whole, false);
      const before = pitch(whole, layer);
      const target = whole.filter((t) => t.layer === layer && t.point)
        .sort((a, b) => Math.hypot(a.point.x - 400, a.point.y - 180) - Math.hypot(b.point.x - 400, b.point.y - 180))[0];
      const doubleTap = async (x, y) => {
        await page.tap(x, y, 40);
        await sleep(90);
        await page.tap(x, y, 40);
        await sleep(600);
      };
      await doubleTap(target.point.x, target.point.y);
      const zoomed = await board(page);
      const after = pitch(zoomed, layer);
      assert.ok(after.x > before.x * 1.4, `zoomed: pitch ${before.x.toFixed(1)} -> ${after.x.toFixed(1)} CSS px`);
      // The zoomed board is taller than the room, so the tapped row stays under the finger; it is still
      // narrower than the landscape screen, so it stands in the middle across.
      const moved = zoomed.find((t) => t.name === target.name).point;
      assert.ok(Math.abs(moved.y - target.point.y) < 8, `${target.name} stays under the finger: ${JSON.stringify(target.point)} -> ${JSON.stringify(moved)}`);
      const xs = zoomed.filter((t) => t.point).map((t) => t.point.x);
      assert.ok(Math.abs((Math.min(...xs) + Math.max(...xs)) / 2 - page.width / 2) < 4, "the zoomed board stands in the middle across");
      console.log(`# double tap: tile pitch ${before.x.toFixed(1)} -> ${after.x.toFixed(1)} CSS px`);
      keep("level25-915x412-zoomed.png", await page.screenshot());
      await doubleTap(moved.x, moved.y);
      const back = pitch(await board(page), layer);
      assert.ok(Math.abs(back.x / before.x - 1) < 0.02, `whole again: pitch ${back.x.toFixed(1)}`);
    });
  });
});
