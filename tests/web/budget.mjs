// Measures the browser build's budgets on this machine and prints them, each the median of several
// runs: gzip transfer size of build/web, navigation to the first drawn menu frame, a level frame in
// the browser beside the desktop's offscreen frame of the same level, and the processor time of the
// idle main menu and the idle level.
//   node tests/web/budget.mjs [--runs N]
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";

import { Browser } from "./lib/Browser.mjs";
import { Server } from "./lib/Server.mjs";
import { sleep } from "./lib/Page.mjs";
import { openGame, playFirstLevel, tapUntilScene } from "./lib/Game.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const build = process.env.TESSORA_WEB_BUILD ?? join(root, "build/web");
const bench = process.env.TESSORA_BENCH ?? join(root, "build/release/tessora-bench");
const runsArg = process.argv.indexOf("--runs");
const runs = runsArg > 0 ? Number(process.argv[runsArg + 1]) : 3;
const ticks = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));

const median = (xs) => {
  const s = xs.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  if (!s.length) return NaN;
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const fmt = (x, digits = 2) => (Number.isFinite(x) ? x.toFixed(digits) : "n/a");
const verdict = (value, limit) => (Number.isFinite(value) ? (value <= limit ? "ok" : "OVER") : "n/a");
const rows = [];
const report = (name, value, unit, limit, runsOf) =>
  rows.push(`${name.padEnd(44)} ${fmt(value).padStart(9)} ${unit.padEnd(6)} limit ${String(limit).padEnd(5)} ${verdict(value, limit).padEnd(4)} ${runsOf}`);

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

function cpuOf(pids) {
  const out = {};
  for (const pid of pids) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const cpu = (Number(fields[11]) + Number(fields[12])) / ticks;
      const cmd = readFileSync(`/proc/${pid}/cmdline`, "utf8");
      const type = /--type=([a-z-]+)/.exec(cmd)?.[1] ?? "browser";
      const kind = type === "utility" ? /--utility-sub-type=([\w.]+)/.exec(cmd)?.[1] ?? "utility" : type;
      out[pid] = { kind, cpu };
    } catch {
      // the process ended
    }
  }
  return out;
}

// Processor seconds spent by the browser's processes in `seconds` of an idle page, scaled to 10 s.
async function idleCpu(browser, page, seconds = 10) {
  const pids = browser.processes();
  const metrics = async () => Object.fromEntries((await page.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
  const a = cpuOf(pids), m0 = await metrics(), t0 = Date.now();
  const frames0 = await page.evaluate("window.tessora.framesDrawn?.() ?? NaN");
  await sleep(seconds * 1000);
  const b = cpuOf(pids), m1 = await metrics(), wall = (Date.now() - t0) / 1000;
  const frames1 = await page.evaluate("window.tessora.framesDrawn?.() ?? NaN");
  const by = {};
  for (const pid of Object.keys(b)) {
    if (!a[pid]) continue;
    by[b[pid].kind] = (by[b[pid].kind] ?? 0) + ((b[pid].cpu - a[pid].cpu) * 10) / wall;
  }
  const total = Object.values(by).reduce((s, x) => s + x, 0);
  return {
    renderGpu: (by.renderer ?? 0) + (by["gpu-process"] ?? 0),
    total,
    by,
    task: ((m1.TaskDuration - m0.TaskDuration) * 10) / wall,
    frames: ((frames1 - frames0) * 10) / wall,
  };
}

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

// The largest level, as the desktop benchmark draws it: the hook's mean frame time, and the median
// time between frames drawn while the pyramid turns (the page drawing as fast as it can).
async function levelFrame(origin) {
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage();
    await openGame(page, origin);
    // The carousel wraps from level 1 back to the last.
    await tapUntilScene(page, "mainmenu_playbutton", "newGame");
    await sleep(600);
    await page.tapObject("gui_arrow_left");
    await sleep(1200);
    await tapUntilScene(page, "gui_pushGameButton", "dualSideGame");
    await sleep(1500);
    const tiles = (await page.names("block")).length;
    let bench = NaN;
    if (await page.evaluate("typeof window.tessora.benchFrames === 'function'")) {
      await page.evaluate("window.tessora.benchFrames(5)");
      bench = await page.evaluate("window.tessora.benchFrames(40)");
    }
    await page.tapObject("Gestures");
    await sleep(1000);
    const intervals = page.evaluate(FRAME_INTERVALS(2000));
    await page.swipe(page.width / 2 + 150, page.height / 2, -300, 1);
    return { bench, turn: median(await intervals), tiles };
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
  try {
    const size = transferSize();
    report("transfer size of build/web (gzip -9)", size.gz, "MB", 8, `(${fmt(size.raw)} MB raw)`);

    const starts = [];
    for (let i = 0; i < runs; ++i) starts.push(await startTimes(server.origin));
    report("navigation to first drawn frame, first visit", median(starts.map((s) => s[0].first / 1000)), "s", 2, `${runs} runs`);
    // The splash stands for 2 s of game time before the menu.
    report("navigation to first drawn menu frame, first", median(starts.map((s) => s[0].menu / 1000)), "s", 2, `${runs} runs, 2 s of them the splash`);
    report("navigation to first drawn menu frame, second", median(starts.map((s) => s[1].menu / 1000)), "s", 2, `${runs} runs (service worker), 2 s of them the splash`);

    const browserFrames = [], desktopFrames = [];
    for (let i = 0; i < runs; ++i) {
      browserFrames.push(await levelFrame(server.origin));
      try {
        desktopFrames.push(desktopFrame());
      } catch (error) {
        console.error(`desktop benchmark: ${error.message}`);
      }
    }
    const d = median(desktopFrames), tiles = browserFrames[0]?.tiles;
    const bench = median(browserFrames.map((f) => f.bench)), turn = median(browserFrames.map((f) => f.turn));
    report("last level frame, browser hook / desktop", bench / d, "x", 1.5, `${fmt(bench)} ms / ${fmt(d)} ms, ${tiles} tiles, ${runs} runs`);
    report("last level, browser turning frame / desktop", turn / d, "x", 1.5, `${fmt(turn)} ms between frames / ${fmt(d)} ms, ${runs} runs`);

    const menu = [], level = [];
    for (let i = 0; i < runs; ++i) {
      const browser = await Browser.launch();
      try {
        const page = await browser.newPage();
        await openGame(page, server.origin);
        await sleep(3000);
        menu.push(await idleCpu(browser, page));
        await playFirstLevel(page);
        await sleep(3000);
        level.push(await idleCpu(browser, page));
      } finally {
        await browser.close();
      }
    }
    for (const [name, samples] of [["main menu", menu], ["level", level]]) {
      report(`idle ${name}: renderer + GPU CPU per 10 s`, median(samples.map((s) => s.renderGpu)), "s", 0.2,
        `${runs} runs; all processes ${fmt(median(samples.map((s) => s.total)))} s, page tasks ${fmt(median(samples.map((s) => s.task)))} s, ${fmt(median(samples.map((s) => s.frames)), 1)} frames`);
    }
    const kinds = [...new Set([...menu, ...level].flatMap((s) => Object.keys(s.by)))];
    for (const kind of kinds) {
      rows.push(`  ${kind}: menu ${fmt(median(menu.map((s) => s.by[kind] ?? 0)), 3)} s, level ${fmt(median(level.map((s) => s.by[kind] ?? 0)), 3)} s per 10 s`);
    }
  } finally {
    await server.stop();
  }
  console.log(rows.join("\n"));
}

main().catch((error) => {
  console.error(`budget: ${error.message}`);
  process.exit(1);
});
