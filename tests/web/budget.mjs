// Measures the browser build's budgets on this machine and prints them, each the median of several
// runs: gzip transfer size of build/web, navigation to the first drawn menu frame, a level frame in
// the browser beside the desktop's offscreen frame of the same level, the frame and a turn's frames at
// a phone's 412 x 915 x 2.625, and the processor time of every browser process over 10 s at rest: the
// main menu silent (before a touch), with its music, with the sound off, a level, and a bare page with
// a kept canvas redrawn once a second (the floor of this browser, taken in the same runs).
//   node tests/web/budget.mjs [--runs N] [--only size|start|frame|phone|idle] [--verbose]
// --verbose prints each idle sample with its processes on stderr.
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";

import { Browser } from "./lib/Browser.mjs";
import { Server } from "./lib/Server.mjs";
import { sleep } from "./lib/Page.mjs";
import { openGame, playFirstLevel, playLastLevel, tapUntilScene, turn } from "./lib/Game.mjs";
import { idleCpu } from "./lib/Idle.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const build = process.env.TESSORA_WEB_BUILD ?? join(root, "build/web");
const bench = process.env.TESSORA_BENCH ?? join(root, "build/release/tessora-bench");
const runsArg = process.argv.indexOf("--runs");
const runs = runsArg > 0 ? Number(process.argv[runsArg + 1]) : 3;
const onlyArg = process.argv.indexOf("--only");
const wanted = (part) => onlyArg < 0 || process.argv[onlyArg + 1] === part;
const verbose = process.argv.includes("--verbose");

const median = (xs) => {
  const s = xs.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  if (!s.length) return NaN;
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const fmt = (x, digits = 2) => (Number.isFinite(x) ? x.toFixed(digits) : "n/a");
// A limit is a most (a number) or a least (">= N"); "-" reports without one.
const verdict = (value, limit) => {
  const least = typeof limit === "string" && limit.startsWith(">= ") ? Number(limit.slice(3)) : NaN;
  if (typeof limit !== "number" && !Number.isFinite(least)) return "";
  if (!Number.isFinite(value)) return "n/a";
  return (Number.isFinite(least) ? value >= least : value <= limit) ? "ok" : "OVER";
};
const rows = [];
const report = (name, value, unit, limit, runsOf) =>
  rows.push(`${name.padEnd(64)} ${fmt(value).padStart(9)} ${unit.padEnd(6)} limit ${String(limit).padEnd(5)} ${verdict(value, limit).padEnd(4)} ${runsOf}`);

function files(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? files(join(folder, e.name)) : [join(folder, e.name)]);
}

function transferSize() {
  let raw = 0, gz = 0;
  for (const file of files(build)) {
    const body = readFileSync(file);
    raw += body.length;
    gz += gzipSync(body, { level: 9 }).length;
  }
  return { raw: raw / 1e6, gz: gz / 1e6 };
}

// The page notes when the first frame and the first frame of the main menu were drawn.
const FRAME_TIMES = `(() => {
  const t = (window.__tessoraTimes = {});
  let frames = 0;
  const poll = () => {
    const hook = window.tessora;
    if (hook && hook.framesDrawn) {
      const now = performance.now(), drawn = hook.framesDrawn();
      if (drawn > 0 && t.first === undefined) t.first = now;
      // A frame drawn since the last look, with the menu as the scene: the menu's first frame.
      if (hook.scene() === "mainmenu" && drawn > frames) t.menu = now;
      frames = drawn;
    }
    if (t.menu === undefined) setTimeout(poll, 1);
  };
  poll();
})()`;

async function startTimes(origin) {
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage();
    await page.send("Page.addScriptToEvaluateOnNewDocument", { source: FRAME_TIMES });
    const first = [];
    for (const visit of ["first", "second"]) {
      if (visit === "first") await page.goto(`${origin}/`);
      else await page.reload();
      const t = await page.waitFor("window.__tessoraTimes?.menu !== undefined && window.__tessoraTimes", { timeout: 30000 });
      first.push(t);
      if (visit === "first") await page.waitFor(`navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller !== null)`);
    }
    return first;
  } finally {
    await browser.close();
  }
}

const SETTLE_MS = 45000;
const describe = (s) => `${fmt(s.total, 3)} s, ${fmt(s.frames, 1)} frames; ` +
  Object.entries(s.by).filter(([, v]) => v > 0).map(([k, v]) => `${k} ${fmt(v, 3)}`).join(", ");

// The scenes at rest that the idle budget measures, in the order one run goes through them. The menu
// starts silent (browsers play no sound before the first touch); a touch on the logo starts its music.
const IDLE_CASES = [
  { key: "menu", name: "main menu, silent (no touch yet)", limit: 0.2, reach: async () => {} },
  {
    key: "music", name: "main menu, music playing",
    reach: async (page) => {
      await page.tapObject("logo");
      await sleep(1500); // the music is fetched and decoded on its first play
    },
  },
  {
    key: "soundOff", name: "main menu, sound turned off", limit: 0.2,
    reach: async (page) => {
      await page.tapObject("mainmenu_soundbutton");
      await page.waitFor(`window.tessora.screenPoint("soundOffMark") !== null`, { what: "the sound to go off" });
      await sleep(2000); // the audio stops 1.5 s after the last sound
    },
  },
  {
    key: "level", name: "level at rest (sound on)", limit: 0.3,
    reach: async (page) => {
      await page.tapObject("mainmenu_soundbutton");
      await page.waitFor(`window.tessora.screenPoint("soundOffMark") === null`, { what: "the sound to come on" });
      await playFirstLevel(page);
      await sleep(2000);
    },
  },
];

// Times between drawn frames, noted by the page until `ms` have passed.
const FRAME_INTERVALS = (ms) => `new Promise((resolve) => {
  const times = [], end = performance.now() + ${ms};
  let frames = window.tessora.framesDrawn();
  const poll = () => {
    const drawn = window.tessora.framesDrawn(), now = performance.now();
    if (drawn !== frames) times.push(now);
    frames = drawn;
    if (now < end) setTimeout(poll, 1);
    else resolve(times.slice(1).map((t, i) => t - times[i]));
  };
  poll();
})`;

// The largest level, as the desktop benchmark draws it, on a canvas of the benchmark's size.
async function openLastLevel(origin) {
  const browser = await Browser.launch({ width: 540, height: 960 });
  const page = await browser.newPage({ width: 540, height: 960 });
  await openGame(page, origin);
  await playLastLevel(page);
  const canvas = await page.evaluate(`(() => { const c = document.getElementById("canvas"); return c.width + "x" + c.height; })()`);
  return { browser, page, tiles: (await page.names("block")).length, canvas };
}

// One sample of the browser's frame: the hook's mean of whole frames (the median of three), and the
// median time between frames drawn while the pyramid turns (the page drawing as fast as it can).
async function browserFrame(page) {
  const bench = [];
  for (let i = 0; i < 3; ++i) bench.push(await page.evaluate("window.tessora.benchFrames(20)"));
  const intervals = page.evaluate(FRAME_INTERVALS(2000));
  await page.swipe(page.width / 2 + 150, page.height / 2, -300, 1);
  const turn = median(await intervals);
  await sleep(500);
  return { bench: median(bench), turn };
}
// Today's most common phone: 412 x 915 CSS pixels at 2.625 device pixels each. The hook's whole frame of
// level 1 (the median of `runs` means of 10) and the frames presented by each of `runs` turns of the
// pyramid (the page's frame counter before and after a swipe and the turn's 1.5 s).
const PHONE = { width: 412, height: 915, scale: 2.625 };
async function phoneFrames(origin) {
  const browser = await Browser.launch({ width: PHONE.width, height: PHONE.height });
  try {
    const page = await browser.newPage(PHONE);
    await openGame(page, origin);
    await playFirstLevel(page);
    const canvas = await page.evaluate(`(() => { const c = document.getElementById("canvas"); return c.width + "x" + c.height; })()`);
    for (let i = 0; i < 3; ++i) await page.evaluate("window.tessora.benchFrames(5)"); // warm-up
    const bench = [], turns = [];
    for (let i = 0; i < runs; ++i) {
      bench.push(await page.evaluate("window.tessora.benchFrames(10)"));
      const before = await page.evaluate("window.tessora.framesDrawn()");
      await turn(page);
      turns.push((await page.evaluate("window.tessora.framesDrawn()")) - before);
    }
    return { canvas, bench: median(bench), turn: median(turns) };
  } finally {
    await browser.close();
  }
}

function desktopFrame() {
  const out = execFileSync(bench, ["--benchmark_filter=^frame/render-level540/", "--benchmark_format=json"], {
    env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" },
    encoding: "utf8", stdio: ["ignore", "pipe", "ignore"],
  });
  const result = JSON.parse(out).benchmarks.find((b) => b.name.startsWith("frame/render-level540/"));
  const scale = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 }[result.time_unit];
  return result.real_time * scale;
}

async function main() {
  statSync(join(build, "tessora.wasm"));
  const server = await Server.start({ "/": build });
  // On an origin of its own: the game's service worker answers every page of its origin with the game.
  const pages = await Server.start({ "/": join(root, "tests/web/pages") });
  try {
    if (wanted("size")) {
      const size = transferSize();
      report("transfer size of build/web (gzip -9), the first visit", size.gz, "MB", 2.5, `(${fmt(size.raw)} MB raw)`);
    }

    if (wanted("start")) {
      const starts = [];
      for (let i = 0; i < runs; ++i) starts.push(await startTimes(server.origin));
      for (const [visit, at, how] of [["first", 0, ""], ["second", 1, " (service worker)"]]) {
        report(`navigation to first drawn frame, ${visit}`, median(starts.map((s) => s[at].first / 1000)), "s", 2, `${runs} runs${how}`);
        // The splash stands for 2 s of game time before the menu.
        report(`navigation to first drawn menu frame, ${visit}`, median(starts.map((s) => s[at].menu / 1000)), "s", 2, `${runs} runs${how}, 2 s of them the splash`);
      }
    }

    if (wanted("frame")) {
      // Browser and desktop samples taken by turns (the order alternating), each ratio within its pair,
      // so that a change in the machine's load between samples moves both sides of a ratio alike.
      const level = await openLastLevel(server.origin);
      const pairs = [];
      try {
        for (let i = 0; i < 5; ++i) await level.page.evaluate("window.tessora.benchFrames(10)"); // warm-up
        for (let i = 0; i < runs; ++i) {
          let d = NaN;
          const desktop = () => {
            try {
              d = desktopFrame();
            } catch (error) {
              console.error(`desktop benchmark: ${error.message}`);
            }
          };
          if (i % 2) desktop();
          const b = await browserFrame(level.page);
          if (!(i % 2)) desktop();
          pairs.push({ ...b, desktop: d });
        }
      } finally {
        await level.browser.close();
      }
      const d = median(pairs.map((p) => p.desktop));
      const bench = median(pairs.map((p) => p.bench)), turn = median(pairs.map((p) => p.turn));
      report("last level frame, browser hook / desktop", median(pairs.map((p) => p.bench / p.desktop)), "x", 1.5,
        `${fmt(bench)} ms / ${fmt(d)} ms, ${level.tiles} tiles, canvas ${level.canvas}, ${runs} pairs`);
      report("last level, browser turning frame / desktop", median(pairs.map((p) => p.turn / p.desktop)), "x", 1.5,
        `${fmt(turn)} ms between frames / ${fmt(d)} ms, ${runs} pairs`);
    }

    if (wanted("phone")) {
      // Before the frame work (25 December): a canvas of 1082 x 2402 pixels, a frame of about 90 ms by
      // the hook (98 ms at 09:14) and 10 to 12 frames a turn. The budget: half the frame, twice the frames.
      const phone = await phoneFrames(server.origin);
      report(`level 1 frame at ${PHONE.width}x${PHONE.height}x${PHONE.scale}, browser hook`, phone.bench, "ms", 45,
        `canvas ${phone.canvas}, median of ${runs} means of 10 frames`);
      report(`frames presented by one turn at ${PHONE.width}x${PHONE.height}x${PHONE.scale}`, phone.turn, "frames", ">= 20",
        `median of ${runs} turns`);
    }

    if (wanted("idle")) {
      // One browser a run, through the menu's three sounds and into a level; each sample the processor
      // time of every process of the browser over 10 s at rest.
      const samples = Object.fromEntries([...IDLE_CASES.map((c) => [c.key, []]), ["reference", []]]);
      for (let i = 0; i < runs; ++i) {
        const browser = await Browser.launch();
        const launched = Date.now();
        try {
          const page = await browser.newPage();
          await openGame(page, server.origin);
          // Chromium's own work after its start (its WebUI renderer, the collection of the page's load
          // garbage) comes 20 to 40 s after the launch and would fall into the first samples.
          await sleep(Math.max(0, launched + SETTLE_MS - Date.now()));
          for (const c of IDLE_CASES) {
            await c.reach(page);
            const sample = await idleCpu(browser, page);
            samples[c.key].push(sample);
            if (verbose) console.error(`run ${i + 1}, ${c.name}: ${describe(sample)}`);
          }
          // The floor of this browser for the level's one small change a second, in the same browser
          // (past its start) in a tab of its own.
          await browser.send("Target.closeTarget", { targetId: page.targetId });
          const other = await browser.newPage();
          await other.goto(`${pages.origin}/kept-canvas.html`);
          const sample = await idleCpu(browser, other);
          samples.reference.push(sample);
          if (verbose) console.error(`run ${i + 1}, kept-canvas reference: ${describe(sample)}`);
        } finally {
          await browser.close();
        }
      }
      for (const c of IDLE_CASES) {
        const s = samples[c.key];
        report(`idle ${c.name}, all processes per 10 s`, median(s.map((x) => x.total)), "s", c.limit ?? "-",
          `${runs} runs; page tasks ${fmt(median(s.map((x) => x.task)))} s, ${fmt(median(s.map((x) => x.frames)), 1)} frames drawn`);
      }
      const ref = samples.reference;
      report("idle level / kept-canvas reference of the same runs", median(ref.map((r, i) => samples.level[i].total / r.total)), "x", "-",
        `reference page (tests/web/pages/kept-canvas.html) ${fmt(median(ref.map((r) => r.total)))} s, ${fmt(median(ref.map((x) => x.frames)), 1)} frames drawn`);
      const kinds = [...new Set(Object.values(samples).flat().flatMap((s) => Object.keys(s.by)))].sort();
      const keys = [...IDLE_CASES.map((c) => c.key), "reference"];
      rows.push(`  per process, s per 10 s (medians): ${keys.join(" / ")}`);
      for (const kind of kinds) {
        const values = keys.map((key) => fmt(median(samples[key].map((s) => s.by[kind] ?? 0)), 3));
        if (values.some((v) => v !== "0.000")) rows.push(`    ${kind.padEnd(34)} ${values.join(" / ")}`);
      }
    }
  } finally {
    await server.stop();
    await pages.stop();
  }
  console.log(rows.join("\n"));
}

main().catch((error) => {
  console.error(`budget: ${error.message}`);
  process.exit(1);
});
