// The level in progress in the browser: a page closed or killed a second after a move opens the same
// level after the splash when the game is loaded again, with the same tiles, faces and side; a level
// left through its dialog does not come back.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { Browser, findChromium } from "./lib/Browser.mjs";
import { Server } from "./lib/Server.mjs";
import { sleep } from "./lib/Page.mjs";
import { openGame, playFirstLevel, removeAPair, tapUntilScene, tiles, turn } from "./lib/Game.mjs";
import { readStore } from "./lib/Store.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, "../..");
const build = process.env.TESSORA_WEB_BUILD ?? join(root, "build/web");
const skip = !existsSync(join(build, "tessora.wasm")) ? `${build} has no tessora.wasm: scripts/web.sh --no-serve builds it`
  : !findChromium() ? "no chromium on PATH" : false;

const SAVED = "/data/level-in-progress.json";

async function withBrowser(fn) {
  const browser = await Browser.launch();
  try {
    await fn(browser);
  } finally {
    await browser.close();
  }
}

// The board as the page shows it: every tile's name (cell, face, number) and where the first few are on
// screen, which tells the side up (a turn mirrors the board).
async function board(page) {
  const names = (await tiles(page)).map((t) => t.name).sort();
  const points = [];
  for (const name of names.slice(0, 4)) points.push(await page.point(name));
  return { names, points };
}

describe("the level in progress in the browser", { skip, timeout: 300000 }, () => {
  let server;
  before(async () => {
    server = await Server.start({ "/": build });
  });
  after(async () => {
    await server?.stop();
  });

  const ends = [
    { how: "closed", end: (browser, page) => browser.send("Target.closeTarget", { targetId: page.targetId }) },
    // The renderer process dies as a phone reclaims a tab: nothing of the page runs after it.
    // (The crash is never answered.)
    { how: "killed", end: async (browser, page) => {
      page.send("Page.crash").catch(() => {});
      await sleep(1000);
    } },
  ];
  for (const { how, end } of ends) {
    test(`a page ${how} a second after a move opens the level again after the splash`, async () => {
      await withBrowser(async (browser) => {
        const page = await browser.newPage();
        await openGame(page, server.origin);
        await playFirstLevel(page);
        await removeAPair(page);
        await turn(page); // the other side up; the turn is a move too
        await sleep(1000);
        const before = await board(page);
        const stored = JSON.parse((await readStore(page))[SAVED]?.text ?? "null");
        assert.ok(stored, "the level is in the store");
        assert.equal(stored.tiles.filter((t) => t[4] === 1).length, before.names.length);
        assert.deepEqual(page.errors, []);
        await end(browser, page);

        const again = await browser.newPage();
        await again.goto(`${server.origin}/`);
        await again.waitForScene("splash", 30000);
        await again.waitForScene("dualSideGame", 10000);
        await again.waitFor(`window.tessora.names("block").length === ${before.names.length}`, { what: "the tiles" });
        await sleep(800);
        const after = await board(again);
        assert.deepEqual(after.names, before.names, "the same tiles with the same faces");
        after.points.forEach((p, i) => {
          const q = before.points[i];
          assert.ok(p && q && Math.abs(p.x - q.x) < 2 && Math.abs(p.y - q.y) < 2,
            `${after.names[i]} at ${JSON.stringify(p)}, was at ${JSON.stringify(q)}: the same side up`);
        });
        assert.deepEqual(again.errors, []);
      });
    });
  }

  test("a level left through its dialog does not come back", async () => {
    await withBrowser(async (browser) => {
      const page = await browser.newPage();
      await openGame(page, server.origin);
      await playFirstLevel(page);
      await removeAPair(page);
      await sleep(500);
      assert.ok((await readStore(page))[SAVED], "the level is in the store while it is played");
      await page.tapObject("menu_button");
      await sleep(600);
      await tapUntilScene(page, "messageOkButton", "newGame");
      await page.waitFor(`new Promise((resolve) => {
        const open = indexedDB.open("/data");
        open.onsuccess = () => {
          const tx = open.result.transaction(["FILE_DATA"], "readonly");
          const get = tx.objectStore("FILE_DATA").getKey(${JSON.stringify(SAVED)});
          tx.oncomplete = () => { open.result.close(); resolve(get.result === undefined); };
        };
      })`, { what: "the level gone from the store" });
      await page.reload();
      await page.waitForScene("mainmenu", 30000);
      assert.deepEqual(page.errors, []);
    });
  });
});
