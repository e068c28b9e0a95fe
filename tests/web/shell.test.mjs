// The page shell of web/ on its own, with a stand-in for the game: the manifest and icons make an
// installable app, and the stamped service worker keeps a build offline and swaps builds cleanly.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { Browser, findChromium } from "./lib/Browser.mjs";
import { Server } from "./lib/Server.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const skip = findChromium() ? false : "no chromium on PATH: scripts/web-test.sh installs it";

// A build folder holding a stand-in game that counts its starts, stamped as web.sh stamps a build.
function standInBuild(marker) {
  const dir = mkdtempSync(join(tmpdir(), "tessora-shell-"));
  writeFileSync(join(dir, "tessora.js"), `window.gameStarts = (window.gameStarts ?? 0) + 1; window.gameMarker = ${JSON.stringify(marker)};\n`);
  writeFileSync(join(dir, "tessora.wasm"), Buffer.from([0, 97, 115, 109, 1, 0, 0, 0]));
  writeFileSync(join(dir, "tessora.data"), "stand-in assets\n");
  mkdirSync(join(dir, "assets"));
  writeFileSync(join(dir, "assets/level.txt"), "stand-in\n");
  return { dir, version: stamp(dir) };
}

function stamp(dir) {
  const out = execFileSync("python3", [join(root, "tools/web-stamp.py"), dir], { encoding: "utf8" });
  const version = readFileSync(join(dir, "build-version.txt"), "utf8").trim();
  assert.ok(out.includes(version));
  return version;
}

const controlled = `navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller !== null)`;
const cachedPaths = (name) => `caches.open(${JSON.stringify(name)}).then((c) => c.keys())
  .then((keys) => keys.map((r) => new URL(r.url).pathname).sort())`;

function pngSize(file) {
  const b = readFileSync(file);
  return `${b.readUInt32BE(16)}x${b.readUInt32BE(20)}`;
}

// How many times each path was asked of the server.
function counts(paths) {
  const out = {};
  for (const path of paths) out[path] = (out[path] ?? 0) + 1;
  return out;
}

describe("the page shell", { skip, timeout: 120000 }, () => {
  let build, server, browser, page, firstVisit;
  before(async () => {
    build = standInBuild("first");
    server = await Server.start({ "/": build.dir });
    browser = await Browser.launch();
    page = await browser.newPage();
    await page.goto(`${server.origin}/`);
    await page.waitFor(controlled, { what: "the service worker to take over" });
    firstVisit = counts(server.requests);
  });
  after(async () => {
    await browser?.close();
    await server?.stop().catch(() => {});
    rmSync(build.dir, { recursive: true, force: true });
  });

  test("installs as a portrait, standalone app with the generated icons", async () => {
    assert.deepEqual((await page.send("Page.getInstallabilityErrors")).installabilityErrors, []);
    const { errors, manifest } = await page.send("Page.getAppManifest");
    assert.deepEqual(errors, []);
    assert.equal(manifest.name, "Tessora");
    assert.equal(manifest.display, "kStandalone");
    assert.equal(manifest.orientation, "PORTRAIT");
    assert.equal(manifest.themeColor, "rgba(16,84,62,1)");
    const declared = JSON.parse(readFileSync(join(root, "web/manifest.webmanifest"), "utf8")).icons;
    assert.ok(declared.some((i) => i.purpose === "maskable"));
    for (const icon of declared) assert.equal(pngSize(join(root, "web", icon.src)), icon.sizes, icon.src);
  });

  test("caches every file of the build under the build's version", async () => {
    assert.deepEqual(await page.evaluate("caches.keys()"), [`tessora-${build.version}`]);
    const files = ["/", "/assets/level.txt", "/icons/icon-180.png", "/icons/icon-192.png", "/icons/icon-512.png",
      "/icons/icon-maskable-512.png", "/index.html", "/manifest.webmanifest", "/tessora.data", "/tessora.js", "/tessora.wasm"];
    assert.deepEqual(await page.evaluate(cachedPaths(`tessora-${build.version}`)), files);
  });

  test("a first visit fetches the game's files once: the worker keeps what the page fetched", async () => {
    assert.equal(await page.waitFor("window.gameStarts"), 1);
    for (const file of ["/tessora.data", "/tessora.wasm", "/tessora.js"]) assert.equal(firstVisit[file], 1, file);
    // What the page does not fetch, the worker does, once.
    assert.equal(firstVisit["/assets/level.txt"], 1);
    assert.deepEqual(await page.evaluate("caches.keys()"), [`tessora-${build.version}`], "the page's copies are dropped");
  });

  test("a new build gets a new cache, takes over and drops the old one", async () => {
    assert.equal(stamp(build.dir), build.version, "an unchanged build keeps its version");
    writeFileSync(join(build.dir, "tessora.js"), `window.gameStarts = (window.gameStarts ?? 0) + 1; window.gameMarker = "second";\n`);
    const second = stamp(build.dir);
    assert.notEqual(second, build.version);
    const before = server.requests.length;
    await page.reload();
    await page.waitFor(`caches.keys().then((k) => k.length === 1 && k[0] === "tessora-${second}")`, { what: "the new cache alone" });
    // The new cache takes the files that did not change from the old one.
    assert.deepEqual(counts(server.requests.slice(before)), { "/sw.js": 1, "/tessora.js": 1 });
    await page.reload();
    assert.equal(await page.waitFor("window.gameMarker"), "second");
    build.version = second;
  });

  test("with the network gone, the page and the game start from the cache, whatever the parameters", async () => {
    const requests = server.requests.length;
    await server.stop();
    await page.setOffline(true);
    for (const query of ["", "?seed=3&language=German"]) {
      await page.goto(`${server.origin}/${query}`);
      assert.equal(await page.evaluate("document.title"), "Tessora");
      assert.equal(await page.waitFor("window.gameMarker"), "second");
      assert.equal(await page.evaluate("window.gameStarts"), 1);
    }
    assert.equal(server.requests.length, requests, "nothing reached the server");
    await page.setOffline(false);
  });
});
