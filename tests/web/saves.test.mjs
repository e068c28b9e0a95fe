// The saves of the browser build in IndexedDB: storage that is full for a while, unusable records in the
// store, and two tabs of the game writing at once. The player is told on the page when progress cannot be
// saved, and when it is saved again.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { Browser, findChromium } from "./lib/Browser.mjs";
import { Server } from "./lib/Server.mjs";
import { sleep } from "./lib/Page.mjs";
import { openGame, tapUntilScene } from "./lib/Game.mjs";
import { readStore, scriptEnd, writeStore } from "./lib/Store.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, "../..");
const build = process.env.TESSORA_WEB_BUILD ?? join(root, "build/web");
const skip = !existsSync(join(build, "tessora.wasm")) ? `${build} has no tessora.wasm: scripts/web.sh --no-serve builds it`
  : !findChromium() ? "no chromium on PATH" : false;

const FILE_MODE = 0o100644;
const GERMAN_FAILED = "Dein Fortschritt kann gerade\nnicht gespeichert werden.";
const GERMAN_WORKS = "Dein Fortschritt wird wieder gespeichert.";

async function withBrowser(fn) {
  const browser = await Browser.launch();
  try {
    await fn(browser);
  } finally {
    await browser.close();
  }
}

const started = (store) => JSON.parse(store["/data/records.json"]?.text ?? "{}").dual?.d1?.started ?? 0;

describe("saves in the browser", { skip, timeout: 300000 }, () => {
  let server;
  before(async () => {
    server = await Server.start({ "/": build, "/web-tests/": join(here, "scripts") });
  });
  after(async () => {
    await server?.stop();
  });

  test("a write refused for want of space is written at the next save, and the player is told both times", async () => {
    await withBrowser(async (browser) => {
      const page = await browser.newPage();
      // Storage that is full while window.storageFull is set: each write that puts a record is aborted
      // when it would commit, as IndexedDB aborts a transaction over its quota (headless Chromium's quota
      // override, Storage.overrideQuotaForOrigin, has no effect on IndexedDB here).
      await page.send("Page.addScriptToEvaluateOnNewDocument", { source: `(() => {
        const put = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function (...args) {
          const request = put.apply(this, args);
          if (window.storageFull) this.transaction.abort();
          return request;
        };
      })();` });
      await openGame(page, server.origin, "language=German");
      await tapUntilScene(page, "mainmenu_playbutton", "newGame");
      await sleep(800);
      const failures = () => page.console.filter((l) => l.startsWith("Saves could not be written")).length;
      await page.evaluate("window.storageFull = true");
      await page.tapObject("gui_switcher1"); // the skin: saved at once
      await page.waitFor(`window.tessora.notices().length === 1`, { what: "the notice that saving fails" });
      assert.ok(failures() >= 1, "the console says why");
      assert.deepEqual(await page.evaluate("window.tessora.notices()"), [GERMAN_FAILED]);
      assert.equal(await page.evaluate(`document.getElementById("tessora-notice").textContent`), GERMAN_FAILED);
      await sleep(1200);
      await page.tapObject("gui_switcher1"); // fails again: the player is not told twice
      await page.waitForConsole(() => failures() >= 2);
      await sleep(300);
      assert.equal((await page.evaluate("window.tessora.notices()")).length, 1);
      // Space again: the next save writes what failed, and the player hears of it.
      await page.evaluate("window.storageFull = false");
      await sleep(1200);
      await page.tapObject("gui_switcher1"); // the second skin again
      await page.waitFor(`window.tessora.notices().length === 2`, { what: "the notice that saving works again" });
      assert.deepEqual(await page.evaluate("window.tessora.notices()"), [GERMAN_FAILED, GERMAN_WORKS]);
      await page.goto(`${server.origin}/?script=web-tests/skin-summer.txt&language=English`);
      assert.equal(await page.waitForConsole(scriptEnd), "script passed");
      assert.deepEqual(page.errors, []);
    });
  });

  test("unusable records in the store are set aside once, and saving goes on across reloads", async () => {
    await withBrowser(async (browser) => {
      const page = await browser.newPage();
      await page.goto(`${server.origin}/web-tests/progress.txt`); // any page of the origin
      await writeStore(page, {
        "/data/odd": { mode: 0, text: "a record of no kind" },
        "/data/hollow": { mode: FILE_MODE },
        "/data/folder/inside.txt": { mode: FILE_MODE, text: "kept" },
      });
      await page.goto(`${server.origin}/?script=web-tests/choose-level-2.txt`);
      assert.equal(await page.waitForConsole(scriptEnd), "script passed");
      await page.waitForConsole((l) => l.includes("/data/hollow is unusable") && l.includes("set aside as /data/hollow.bad-1"));
      assert.ok(!page.console.some((l) => l.startsWith("Progress lasts for this session only")));
      await page.waitFor(`window.tessora.scene() === "newGame"`);
      await sleep(1000);
      page.console.length = 0;
      await page.goto(`${server.origin}/?script=web-tests/progress.txt`);
      assert.equal(await page.waitForConsole(scriptEnd), "script passed", "the chosen level was saved");
      // One start more (to the splash only: a third main menu would ask for a rating) sets nothing aside again.
      page.console.length = 0;
      await page.goto(`${server.origin}/?script=web-tests/splash.txt`);
      assert.equal(await page.waitForConsole(scriptEnd), "script passed");
      assert.ok(!page.console.some((l) => l.includes("set aside")));
      const store = await readStore(page);
      const keys = Object.keys(store).sort();
      assert.deepEqual(keys.filter((k) => /odd|hollow|folder/.test(k)),
        ["/data/folder/inside.txt", "/data/hollow.bad-1", "/data/odd.bad-1"], "each set aside once, the file in a folder kept");
      assert.equal(store["/data/odd.bad-1"].text, "a record of no kind");
      assert.ok(store["/data/game.settings"], "the settings were written");
      assert.deepEqual(await page.evaluate("window.tessora.notices()"), [], "saving never failed");
      assert.deepEqual(page.errors, []);
    });
  });

  test("two tabs at once lose no update: their level starts add up and one's skin outlives the other's start", async () => {
    await withBrowser(async (browser) => {
      // Two windows, both visible, as two tabs a player switches between would each be in turn.
      const tabs = [await browser.newPage({ newWindow: true }), await browser.newPage({ newWindow: true })];
      // Both load the saves, then each starts and leaves a level five times.
      await Promise.all(tabs.map((tab) => tab.goto(`${server.origin}/?script=web-tests/level-starts.txt&language=English`)));
      for (const tab of tabs) assert.equal(await tab.waitForConsole(scriptEnd, 60000), "script passed");
      const end = Date.now() + 10000;
      let store;
      while (Date.now() < end) {
        store = await readStore(tabs[0]);
        if (started(store) >= 10) break;
        await sleep(200);
      }
      assert.equal(started(store), 10, "ten level starts stored");
      // Tab 1 switches the skin; tab 2, which has not seen it, starts a level.
      await tabs[0].tapObject("gui_switcher1");
      await sleep(1000);
      await tapUntilScene(tabs[1], "gui_pushGameButton", "dualSideGame");
      await sleep(1000);
      assert.equal(started(await readStore(tabs[0])), 11);
      // Tab 2 leaves its level, which would otherwise be the level tab 1 opens at its next start.
      await tabs[1].tapObject("menu_button");
      await sleep(600);
      await tapUntilScene(tabs[1], "messageOkButton", "newGame");
      await sleep(500);
      await tabs[0].goto(`${server.origin}/?script=web-tests/skin-summer.txt&language=English`);
      assert.equal(await tabs[0].waitForConsole(scriptEnd), "script passed", "tab 1's skin is kept");
      for (const tab of tabs) assert.deepEqual(tab.errors, []);
    });
  });
});
