// What a frame of the browser build costs and how smoothly the pyramid turns, on this machine's
// headless Chromium, each figure the median of several samples:
//   - the whole frame of the largest level on a 412 x 915 phone at 2.625 device pixels a CSS pixel
//     (the game's hook drawing frames back to back), and the canvas it draws;
//   - the same frame at 540 x 960 at one device pixel, beside the yardstick page (tests/web/yardstick:
//     144 lit textured boxes in one instanced draw) on the same canvas, sampled by turns;
//   - the frames the page presents during one turn of the pyramid at 412 x 915 x 2.625 (its frame
//     counter before and after a swipe).
// With --against DIR a second build (another branch's build/web) is measured by turns with this one,
// and each figure is given for both, so that a change is read within one run.
//   node tests/web/frames.mjs [--runs N] [--against DIR]
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { execFileSync } from "node:child_process";
import { readFileSync, statSync } from "node:fs";

import { Browser } from "./lib/Browser.mjs";
import { Server } from "./lib/Server.mjs";
import { sleep } from "./lib/Page.mjs";
import { openGame, playLastLevel } from "./lib/Game.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, "../..");
const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const runs = Number(arg("--runs", 3));
const builds = [["this", process.env.TESSORA_WEB_BUILD ?? join(root, "build/web")]];
if (arg("--against")) builds.push(["against", resolve(arg("--against"))]);

const median = (xs) => {
  const s = xs.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  if (!s.length) return NaN;
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const fmt = (x, digits = 2) => (Number.isFinite(x) ? x.toFixed(digits) : "n/a");

const ticks = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));
// Processor seconds all of a browser's processes have spent: beside the wall time of a frame, what
// it cost, which other work on a busy machine moves far less.
function cpuSeconds(browser) {
  let total = 0;
  for (const pid of browser.processes()) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      total += (Number(fields[11]) + Number(fields[12])) / ticks;
    } catch {
      // the process ended
    }
  }
  return total;
}

const PHONE = { width: 412, height: 915, scale: 2.625 };
const DESKTOP = { width: 540, height: 960, scale: 1 };

async function openPage(metrics) {
  const browser = await Browser.launch(metrics);
  const page = await browser.newPage(metrics);
  await page.send("Emulation.setDeviceMetricsOverride", {
    width: metrics.width, height: metrics.height, deviceScaleFactor: metrics.scale, mobile: true,
    screenOrientation: { type: "portraitPrimary", angle: 0 },
  });
  return { browser, page };
}

// The largest level (the carousel wraps from the first to the last), its swipe hint tapped away.
async function openLastLevel(origin, metrics) {
  const { browser, page } = await openPage(metrics);
  try {
    await openGame(page, origin);
    await playLastLevel(page);
    for (let i = 0; i < 3; ++i) await page.evaluate("window.tessora.benchFrames(5)"); // warm-up
  } catch (error) {
    await browser.close();
    throw error;
  }
  const canvas = await page.evaluate(`(() => { const c = document.getElementById("canvas"); return c.width + "x" + c.height; })()`);
  return { browser, page, canvas };
}

async function openYardstick(origin, metrics) {
  const { browser, page } = await openPage(metrics);
  await page.goto(`${origin}/yardstick/?ratio=${metrics.scale}`);
  await page.waitFor("window.yardstickReady === true", { what: "the yardstick page" });
  for (let i = 0; i < 3; ++i) await page.evaluate("window.benchFrames(5)");
  return { browser, page, canvas: await page.evaluate("window.canvasSize") };
}

// Wall milliseconds of a frame (the median of three samples of ten) and processor milliseconds (over
// all thirty).
async function frames(browser, page, hook) {
  const wall = [], cpu0 = cpuSeconds(browser);
  for (let i = 0; i < 3; ++i) wall.push(await page.evaluate(`${hook}(10)`));
  return { wall: median(wall), cpu: ((cpuSeconds(browser) - cpu0) * 1000) / 30 };
}
const gameFrame = ({ browser, page }) => frames(browser, page, "window.tessora.benchFrames");
const yardstickFrame = ({ browser, page }) => frames(browser, page, "window.benchFrames");

// Frames presented from the start of a swipe until the turn is over and the page at rest again.
async function turnFrames(page) {
  await sleep(1500); // the last frames of whatever came before
  const before = await page.evaluate("window.tessora.framesDrawn()");
  await page.swipe(page.width / 2 + 150, page.height / 2, -300, 1);
  await sleep(2000);
  return (await page.evaluate("window.tessora.framesDrawn()")) - before;
}

async function main() {
  const servers = [];
  for (const [name, folder] of builds) {
    statSync(join(folder, "tessora.wasm"));
    servers.push([name, await Server.start({
      "/": folder, "/yardstick/": join(here, "yardstick"), "/yardstick/faces/": join(root, "assets/textures/faces"),
    })]);
  }
  const samples = Object.fromEntries(builds.map(([name]) => [name, { phone: [], phoneCpu: [], turn: [], desktop: [], desktopCpu: [], ratio: [], ratioCpu: [] }]));
  const canvases = {};
  const yardstickPhone = [], yardstickPhoneCpu = [];
  try {
    for (let run = 0; run < runs; ++run) {
      // By turns, the order alternating, so that a change of the machine's load moves all alike.
      const order = run % 2 ? [...servers].reverse() : servers;
      for (const [name, server] of order) {
        const s = samples[name];
        const phone = await openLastLevel(server.origin, PHONE);
        try {
          const f = await gameFrame(phone);
          s.phone.push(f.wall);
          s.phoneCpu.push(f.cpu);
          s.turn.push(await turnFrames(phone.page));
          canvases[`${name} phone`] = phone.canvas;
        } finally {
          await phone.browser.close();
        }
        const game = await openLastLevel(server.origin, DESKTOP);
        const yard = await openYardstick(server.origin, DESKTOP);
        try {
          for (let i = 0; i < 3; ++i) {
            const first = i % 2 ? await yardstickFrame(yard) : await gameFrame(game);
            const second = i % 2 ? await gameFrame(game) : await yardstickFrame(yard);
            const [g, y] = i % 2 ? [second, first] : [first, second];
            s.desktop.push(g.wall);
            s.desktopCpu.push(g.cpu);
            s.ratio.push(g.wall / y.wall);
            s.ratioCpu.push(g.cpu / y.cpu);
          }
          canvases[`${name} 540`] = game.canvas;
        } finally {
          await game.browser.close();
          await yard.browser.close();
        }
      }
      const yard = await openYardstick(servers[0][1].origin, PHONE);
      try {
        const f = await yardstickFrame(yard);
        yardstickPhone.push(f.wall);
        yardstickPhoneCpu.push(f.cpu);
        canvases["yardstick phone"] = yard.canvas;
      } finally {
        await yard.browser.close();
      }
    }
  } finally {
    for (const [, server] of servers) await server.stop();
  }
  const rows = [];
  const row = (name, wall, cpu, unit, note) =>
    rows.push(`  ${name.padEnd(40)} ${fmt(median(wall)).padStart(8)} ${unit.padEnd(3)} ${cpu ? `(processor ${fmt(median(cpu))})`.padEnd(20) : "".padEnd(20)} ${note}`);
  for (const [name, folder] of builds) {
    const s = samples[name];
    rows.push(`${name}: ${folder}`);
    row("largest level frame at 412x915x2.625", s.phone, s.phoneCpu, "ms", `canvas ${canvases[`${name} phone`]}, ${runs} runs`);
    row("frames presented by one turn there", s.turn, null, "", `[${s.turn.join(", ")}]`);
    row("largest level frame at 540x960x1", s.desktop, s.desktopCpu, "ms", `canvas ${canvases[`${name} 540`]}`);
    row("... / yardstick page, same canvas", s.ratio, s.ratioCpu, "x", `${s.desktop.length} pairs`);
  }
  rows.push("yardstick page");
  row("at 412x915x2.625", yardstickPhone, yardstickPhoneCpu, "ms", `canvas ${canvases["yardstick phone"]}`);
  if (builds.length > 1) {
    const [a, b] = builds.map(([name]) => samples[name]);
    const r = (key) => fmt(median(a[key]) / median(b[key]));
    rows.push(`this / against: phone frame ${r("phone")} x (processor ${r("phoneCpu")} x), turn frames ${r("turn")} x, 540 frame ${r("desktop")} x (processor ${r("desktopCpu")} x)`);
  }
  console.log(rows.join("\n"));
}

main().catch((error) => {
  console.error(`frames: ${error.message}`);
  process.exit(1);
});
