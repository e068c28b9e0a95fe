// A companion of `budget.mjs --only idle`: what other ways for a small once-a-second change to reach the
// screen cost in this browser, each page of tests/web/pages/idle-variants.html measured beside the
// kept-canvas.html reference in the same browser run (each sample the processor time of every process of
// the browser over 10 s at rest; one browser a run, the pages in tabs of their own, the order turned
// round every other run).
//   node tests/web/idle-variants.mjs [--runs N] [--modes a,b,...] [--scale S] [--threads] [--verbose]
// --threads adds the GPU process's threads (its Thread<NN> workers summed), --verbose every sample.
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { Browser } from "./lib/Browser.mjs";
import { Server } from "./lib/Server.mjs";
import { sleep } from "./lib/Page.mjs";
import { idleCpu } from "./lib/Idle.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const runs = Number(option("--runs", 3));
const scale = Number(option("--scale", 1));
const modes = option("--modes", "static,bare-div,overlay-div,overlay-2d,overlay-read,unkept-fbo,desynchronized,own-layer,kept-small,opacity").split(",");
const threads = process.argv.includes("--threads");
const verbose = process.argv.includes("--verbose");
// As budget.mjs: Chromium's own work after its start comes 20 to 40 s after the launch.
const SETTLE_MS = 45000;

const median = (xs) => {
  const s = xs.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  if (!s.length) return NaN;
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const fmt = (x, digits = 3) => (Number.isFinite(x) ? x.toFixed(digits) : "n/a");
// SwiftShader's worker threads are named Thread<NN>, one a core.
const group = (name) => name.replace(/Thread<\d+>$/, "Thread<NN>");
const threadsOf = (sample) => {
  const out = {};
  for (const [name, v] of Object.entries(sample.byThread)) out[group(name)] = (out[group(name)] ?? 0) + v;
  return out;
};

async function main() {
  const pages = await Server.start({ "/": join(root, "tests/web/pages") });
  const cases = [{ key: "reference", url: "/kept-canvas.html" }, ...modes.map((m) => ({ key: m, url: `/idle-variants.html?mode=${m}` }))];
  const samples = Object.fromEntries(cases.map((c) => [c.key, []]));
  try {
    for (let i = 0; i < runs; ++i) {
      const browser = await Browser.launch();
      const launched = Date.now();
      try {
        let page = await browser.newPage({ scale });
        await sleep(Math.max(0, launched + SETTLE_MS - Date.now()));
        for (const c of i % 2 ? [...cases].reverse() : cases) {
          await browser.send("Target.closeTarget", { targetId: page.targetId });
          page = await browser.newPage({ scale });
          await page.goto(`${pages.origin}${c.url}`);
          const sample = await idleCpu(browser, page, { threads: threads ? "gpu-process" : null });
          samples[c.key].push(sample);
          if (verbose) {
            const parts = Object.entries(sample.by).filter(([, v]) => v > 0).map(([k, v]) => `${k} ${fmt(v)}`);
            console.error(`run ${i + 1}, ${c.key}: ${fmt(sample.total)} s, ${fmt(sample.frames, 1)} changes; ${parts.join(", ")}`);
          }
        }
      } finally {
        await browser.close();
      }
    }
  } finally {
    await pages.stop();
  }
  const reference = samples.reference;
  console.log(`all processes per 10 s, medians of ${runs} runs at ${scale} device px a CSS px; ratio to kept-canvas.html within each run`);
  for (const c of cases) {
    const s = samples[c.key];
    const ratio = median(s.map((x, i) => x.total / reference[i].total));
    const kinds = ["gpu-process", "renderer", "browser"].map((k) => `${k} ${fmt(median(s.map((x) => x.by[k] ?? 0)))}`);
    console.log(`${c.key.padEnd(16)} ${fmt(median(s.map((x) => x.total)))} s  x ${fmt(ratio, 2)}  (${kinds.join(", ")})`);
    if (threads) {
      const names = [...new Set(s.flatMap((x) => Object.keys(threadsOf(x))))];
      const rows = names.map((n) => [n, median(s.map((x) => threadsOf(x)[n] ?? 0))]).filter(([, v]) => v >= 0.005);
      console.log(`${"".padEnd(18)}gpu threads: ${rows.sort((a, b) => b[1] - a[1]).map(([n, v]) => `${n.replace("gpu-process:", "")} ${fmt(v)}`).join(", ")}`);
    }
  }
}

main().catch((error) => {
  console.error(`idle-variants: ${error.message}`);
  process.exit(1);
});
