// The browser build in Debian's headless Chromium (WebGL 2 through SwiftShader), played with real
// touch events sent over the DevTools protocol. Pictures of what was seen go to build/web-test/.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { Browser, findChromium } from "./lib/Browser.mjs";
import { Server } from "./lib/Server.mjs";
import { sleep } from "./lib/Page.mjs";
import { openGame, playFirstLevel, removeAPair, tapUntilScene, tiles, turn } from "./lib/Game.mjs";
import { compare, decodePng } from "./lib/Png.mjs";
import { desktopScreenshot } from "./lib/Desktop.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, "../..");
const build = process.env.TESSORA_WEB_BUILD ?? join(root, "build/web");
const desktop = process.env.TESSORA_DESKTOP ?? join(root, "build/release/tessora");
const shots = join(root, "build/web-test");
const mounts = (folder) => ({ "/": folder, "/web-tests/": join(here, "scripts") });

function skipReason() {
  if (!existsSync(join(build, "tessora.wasm"))) return `${build} has no tessora.wasm: scripts/web.sh --no-serve builds it`;
  if (!findChromium()) return "no chromium on PATH: scripts/web-test.sh installs it";
  return false;
}
const skip = skipReason();
if (skip) console.log(`web tests skipped: ${skip}`);

function keep(name, png) {
  mkdirSync(shots, { recursive: true });
  writeFileSync(join(shots, name), png);
}

// A browser with a profile of its own for each test, closed whatever happens.
async function withBrowser(fn) {
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage();
    await fn(page, browser);
    assert.deepEqual(page.errors, [], "no uncaught errors in the page");
  } finally {
    await browser.close();
  }
}

const serviceWorkerReady = `navigator.serviceWorker.ready.then(async (r) =>
  r.active?.state === "activated" && navigator.serviceWorker.controller !== null)`;
const cacheNames = `caches.keys()`;

describe("the browser build", { skip, timeout: 300000 }, () => {
  let server;
  before(async () => {
    server = await Server.start(mounts(build));
  });
  after(async () => {
    await server?.stop();
  });

  test("starts to the main menu, drawn over the whole phone screen", async () => {
    await withBrowser(async (page) => {
      await openGame(page, server.origin);
      assert.equal(await page.scene(), "mainmenu");
      const canvas = await page.evaluate(`(() => { const c = document.getElementById("canvas");
        return { w: c.width, h: c.height, dpr: devicePixelRatio, vw: innerWidth, vh: innerHeight }; })()`);
      assert.equal(canvas.w, Math.round(canvas.vw * canvas.dpr));
      assert.equal(canvas.h, Math.round(canvas.vh * canvas.dpr));
      assert.ok(await page.point("mainmenu_playbutton"), "the play button is on screen");
      await sleep(1000);
      keep("menu.png", await page.screenshot());
    });
  });

  test("more games opens the store's web page in a new tab, and the menu's music comes after the first frame", async () => {
    await withBrowser(async (page) => {
      // What the page asks window.open for, and when the first frame was drawn.
      await page.send("Page.addScriptToEvaluateOnNewDocument", { source: `(() => {
        window.__opened = [];
        window.open = (url, target, features) => { window.__opened.push({ url, target, features }); return null; };
        const poll = () => {
          if (window.tessora?.framesDrawn?.() > 0) window.__firstFrame = performance.now();
          else setTimeout(poll, 1);
        };
        poll();
      })()` });
      await openGame(page, server.origin);
      await page.tapObject("mainmenu_moregames");
      const opened = await page.waitFor("window.__opened.length > 0 && window.__opened", { what: "a link opened" });
      assert.deepEqual(opened, [{ url: "https://play.google.com/store/search?q=pub:Velmora&c=apps", target: "_blank", features: "noopener" }]);
      assert.equal(await page.scene(), "mainmenu");

      const theme = `performance.getEntriesByType("resource").find((e) => e.name.endsWith("/assets/sounds/theme.ogg"))`;
      const fetched = await page.waitFor(`${theme} && ${theme}.startTime`, { what: "the music fetched" });
      const firstFrame = await page.evaluate("window.__firstFrame");
      assert.ok(fetched > firstFrame, `the music was asked for at ${fetched.toFixed(0)} ms, after the first frame at ${firstFrame.toFixed(0)} ms`);
      // Decoded by the browser and playing: an OpenAL source in the playing state (AL_PLAYING).
      await page.waitFor(`Object.values(Object.values(AL.contexts)[0].sources).some((s) => s.state === 0x1012)`,
        { what: "the music to play" });
    });
  });

  describe("a level played by touch", () => {
    let browser, page;
    before(async () => {
      browser = await Browser.launch();
      page = await browser.newPage();
      await openGame(page, server.origin, "seed=11");
      await playFirstLevel(page);
    });
    after(async () => {
      await browser?.close();
    });

    test("taps remove a pair of free tiles with the same face", async () => {
      const before = await tiles(page);
      assert.ok(before.length >= 2, "the level has tiles");
      keep("level.png", await page.screenshot());
      const [a, b] = await removeAPair(page);
      const after = await tiles(page);
      const face = (n) => before.find((t) => t.name === n).face;
      assert.equal(face(a), face(b));
      assert.equal(after.length, before.length - 2);
      assert.deepEqual(after.map((t) => t.name).sort(), before.map((t) => t.name).filter((n) => n !== a && n !== b).sort());
      keep("level-pair-removed.png", await page.screenshot());
    });

    test("a swipe turns the pyramid over", async () => {
      const names = (await tiles(page)).map((t) => t.name);
      const points = async () => Promise.all(names.map((n) => page.point(n)));
      const frontPoints = await points();
      const front = decodePng(await page.screenshot());
      await turn(page);
      const backShot = await page.screenshot();
      keep("level-turned.png", backShot);
      const backPoints = await points();
      const moved = frontPoints.filter((p, i) => p && backPoints[i] && Math.hypot(p.x - backPoints[i].x, p.y - backPoints[i].y) > 10);
      assert.ok(moved.length > names.length / 2, `${moved.length} of ${names.length} tiles moved on screen`);
      const { meanAbs } = compare(front, decodePng(backShot));
      assert.ok(meanAbs > 4, `the picture changed (mean absolute difference ${meanAbs.toFixed(2)})`);
      // The pyramid rests again: its tiles stand still.
      await sleep(300);
      assert.deepEqual(await points(), backPoints);
    });

    test("the audio stops while nothing plays and runs again for the next sound", async () => {
      // The toolchain's OpenAL context: its Web Audio context and its mixing timer, which never runs (the
      // platform notices the end of a sound on its own ticks; the stop after the turn's sound shows it).
      const audio = `(() => { const c = Object.values(AL.contexts)[0];
        return c ? c.audioCtx.state + (c.interval ? " mixing" : "") : "none"; })()`;
      const waitForAudio = (state, what) => page.waitFor(`${audio} === ${JSON.stringify(state)}`, { timeout: 5000, what });
      await waitForAudio("suspended", "the audio to stop in silence");
      await page.swipe(page.width / 2 + 150, page.height / 2, -300, 1); // the turn's sound
      await waitForAudio("running", "the audio to run for the turn's sound, with no mixing timer");
      await waitForAudio("suspended", "the audio to stop after the turn's sound");
      await sleep(1500); // the pyramid rests
    });

    test("an idle level draws only its clock, and a resize or a lost WebGL context gives the whole picture back", async () => {
      await sleep(1500);
      const frames = () => page.evaluate("window.tessora.framesDrawn()");
      const idleFrom = await frames();
      await sleep(3000);
      const idle = (await frames()) - idleFrom;
      assert.ok(idle <= 4, `${idle} frames drawn in 3 s of an idle level (its clock changes once a second)`);
      const clock = await page.point("time");
      assert.ok(clock, "the clock is on screen");
      const skip = { x0: clock.x - 160, x1: clock.x + 160, y0: clock.y - 35, y1: clock.y + 35 };
      const before = decodePng(await page.screenshot());
      const sameAsBefore = async (what) => {
        await sleep(500);
        const { meanAbs } = compare(before, decodePng(await page.screenshot()), skip);
        assert.ok(meanAbs < 0.5, `${what}: mean absolute difference ${meanAbs.toFixed(2)} outside the clock`);
      };
      await page.send("Emulation.setDeviceMetricsOverride", {
        width: page.width, height: page.height - 100, deviceScaleFactor: 1, mobile: true,
        screenOrientation: { type: "portraitPrimary", angle: 0 },
      });
      await sleep(500);
      await page.init({ width: page.width, height: page.height });
      await sameAsBefore("after a resize and back");
      const drawn = await frames();
      await page.evaluate(`(() => {
        window.__loseContext = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
        window.__loseContext.loseContext();
      })()`);
      await sleep(300);
      await page.evaluate("window.__loseContext.restoreContext()");
      await page.waitFor(`window.tessora.framesDrawn() > ${drawn}`, { what: "a frame drawn on the restored context" });
      await sameAsBefore("after a lost and restored WebGL context");
    });
  });

  test("by keys alone: the menus by the focus frame and Enter, a level by the ring, Enter, h and Tab", async () => {
    await withBrowser(async (page) => {
      await openGame(page, server.origin, "seed=11");
      await sleep(500);
      const shown = (name) => `window.tessora.screenPoint(${JSON.stringify(name)}) !== null`;
      await page.key("ArrowDown", { keyCode: 40 }); // the first key shows the frame on the play button
      await page.waitFor(shown("focusFrame"), { what: "the focus frame" });
      keep("keys-menu.png", await page.screenshot());
      await page.key("Enter", { keyCode: 13 });
      await page.waitForScene("newGame");
      await sleep(500);
      // The frame comes back on the first switch; Tab goes on to the mode switch, back and play.
      for (let i = 0; i < 4; ++i) await page.key("Tab", { keyCode: 9 });
      await page.key("Enter", { keyCode: 13 });
      await page.waitForScene("dualSideGame");
      await page.waitFor(`window.tessora.names(${JSON.stringify("block")}).length > 0`, { what: "tiles" });
      await sleep(800);
      await page.key("ArrowRight", { keyCode: 39 });
      await page.waitFor(shown("focusRing"), { what: "the focus ring" });
      await page.waitFor(`window.tessora.screenPoint("Gestures") === null`, { what: "the first key to close the tutorial" });
      await page.key(" ", { code: "Space", keyCode: 32 });
      await page.waitFor(shown("select"), { what: "the tile under the ring selected" });
      await page.key("h", { code: "KeyH", keyCode: 72 });
      keep("keys-level.png", await page.screenshot());
      const names = (await tiles(page)).map((t) => t.name);
      const points = () => Promise.all(names.map((n) => page.point(n)));
      const before = await points();
      await page.key("Tab", { keyCode: 9 });
      await sleep(1500);
      const after = await points();
      const moved = before.filter((p, i) => p && after[i] && Math.hypot(p.x - after[i].x, p.y - after[i].y) > 10);
      assert.ok(moved.length > names.length / 2, `Tab turned the pyramid: ${moved.length} of ${names.length} tiles moved`);
    });
  });

  test("a reload keeps the progress saved in IndexedDB", async () => {
    await withBrowser(async (page) => {
      // The check itself first, on a fresh profile: it must fail there.
      // A script steps its frames at once, so the menu may be gone before anyone looks.
      await page.goto(`${server.origin}/?script=web-tests/progress.txt`);
      const fresh = await page.waitForConsole((l) => l.startsWith("script passed") || l.startsWith("script failed"));
      assert.match(fresh, /^script failed: 7: /, "a fresh profile shows level 1");
      await page.waitForScene("newGame");
      await sleep(500);
      const label = async () => page.point("CurrentLevelNumberMesh");
      assert.ok(await label());
      await page.tapObject("gui_arrow_right");
      await sleep(1200);
      await tapUntilScene(page, "gui_pushGameButton", "dualSideGame"); // play saves the choice
      await sleep(1000);
      // Left through its dialog, so that the reload starts at the menu rather than in the level.
      await page.tapObject("menu_button");
      await sleep(600);
      await tapUntilScene(page, "messageOkButton", "newGame");
      await sleep(500);
      page.console.length = 0;
      await page.reload();
      const line = await page.waitForConsole((l) => l.startsWith("script passed") || l.startsWith("script failed"));
      assert.equal(line, "script passed");
    });
  });

  test("with the network cut, a reload starts from the service worker and plays", async () => {
    const own = await Server.start(mounts(build));
    try {
      await withBrowser(async (page) => {
        await openGame(page, own.origin);
        await page.waitFor(serviceWorkerReady, { what: "the service worker to take over" });
        const version = (await page.evaluate(`fetch("build-version.txt").then((r) => r.text())`)).trim();
        assert.deepEqual(await page.evaluate(cacheNames), [`tessora-${version}`]);
        await own.stop();
        await page.setOffline(true);
        await page.reload();
        await page.waitForScene("mainmenu", 30000);
        await playFirstLevel(page);
        await removeAPair(page);
        keep("offline-level.png", await page.screenshot());
      });
    } finally {
      await own.stop().catch(() => {});
    }
  });

  test("the level looks like the desktop's with the same seed", { skip: !existsSync(desktop) && `no ${desktop}` }, async () => {
    const seed = 5;
    const flow = ["wait 2.5", "expect-scene mainmenu", "tap mainmenu_playbutton", "wait 1.5", "expect-scene newGame",
      "tap gui_pushGameButton", "wait 1.5", "expect-scene dualSideGame", "tap Gestures", "wait 1"];
    const desktopShot = decodePng(desktopScreenshot(desktop, seed, flow));
    // The same level dealt otherwise: how far apart two deals are by this measure.
    const otherDeal = decodePng(desktopScreenshot(desktop, seed + 1, flow));
    await withBrowser(async (page) => {
      await openGame(page, server.origin, `seed=${seed}&language=English`);
      await playFirstLevel(page);
      await sleep(1000);
      const png = await page.screenshot();
      keep("level-browser.png", png);
      const browserShot = decodePng(png);
      // The level's clock reads the seconds each run took to get there: it is left out.
      const clock = await page.point("time");
      assert.ok(clock, "the clock is on screen");
      const skip = { x0: clock.x - 160, x1: clock.x + 160, y0: clock.y - 35, y1: clock.y + 35 };
      const same = compare(browserShot, desktopShot, skip);
      console.log(`browser vs desktop level, seed ${seed}: mean absolute difference ${same.meanAbs.toFixed(2)} of 255, PSNR ${same.psnr.toFixed(1)} dB, outside the clock`);
      const other = compare(browserShot, otherDeal, skip);
      console.log(`browser vs desktop level, seed ${seed + 1}: mean absolute difference ${other.meanAbs.toFixed(2)}, PSNR ${other.psnr.toFixed(1)} dB`);
      assert.ok(same.meanAbs < 3, `mean absolute difference ${same.meanAbs.toFixed(2)}`);
      assert.ok(same.psnr > 35, `PSNR ${same.psnr.toFixed(1)} dB`);
      assert.ok(other.meanAbs > 3 * same.meanAbs, "another deal is much farther off than the same deal");
    });
  });
});
