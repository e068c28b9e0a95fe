// Processor time of a browser's processes while a page is at rest (the idle budget and its companion).
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { sleep } from "./Page.mjs";

const ticks = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));

// User and system seconds of a /proc/.../stat line.
function statSeconds(stat) {
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return (Number(fields[11]) + Number(fields[12])) / ticks;
}

// Seconds so far of each process, with its kind (browser, renderer, gpu-process, a utility's service);
// with `threadsOf` (a kind), also each thread of the processes of that kind, keyed "pid/tid", kind
// "KIND:THREAD NAME".
export function cpuOf(pids, { threadsOf = null } = {}) {
  const out = {};
  for (const pid of pids) {
    try {
      const cpu = statSeconds(readFileSync(`/proc/${pid}/stat`, "utf8"));
      const cmd = readFileSync(`/proc/${pid}/cmdline`, "utf8");
      const type = /--type=([a-z-]+)/.exec(cmd)?.[1] ?? "browser";
      // The browser's own WebUI (its omnibox popup) draws nothing of the page.
      const kind = type === "utility" ? /--utility-sub-type=([\w.]+)/.exec(cmd)?.[1] ?? "utility"
        : type === "renderer" && cmd.includes("--top-chrome-webui") ? "browser-ui-renderer" : type;
      out[pid] = { kind, cpu };
      if (kind !== threadsOf) continue;
      for (const tid of readdirSync(`/proc/${pid}/task`)) {
        try {
          const stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, "utf8");
          const name = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
          out[`${pid}/${tid}`] = { kind: `${kind}:${name}`, cpu: statSeconds(stat), thread: true };
        } catch {
          // the thread ended
        }
      }
    } catch {
      // the process ended
    }
  }
  return out;
}

// Waits until the page is at rest: at most one frame drawn a second (the level's clock) for 3 s.
export async function atRest(page, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const a = await page.evaluate("window.tessora.framesDrawn()");
    await sleep(3000);
    const b = await page.evaluate("window.tessora.framesDrawn()");
    if (b - a <= 3 || Date.now() > end) return;
  }
}

// Processor seconds spent by the browser's processes in `seconds` of an idle page, scaled to 10 s. What
// the page costs is the browser process, the renderers (the tab's; the others stay idle) and the GPU
// process; the browser's own WebUI renderer and the utility processes (network, storage, audio) are
// listed beside. `threads` (a process kind) adds the threads of that kind, by name.
export async function idleCpu(browser, page, { seconds = 10, threads = null } = {}) {
  await atRest(page);
  const pids = browser.processes();
  const metrics = async () => Object.fromEntries((await page.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
  const a = cpuOf(pids, { threadsOf: threads }), m0 = await metrics(), t0 = Date.now();
  const frames0 = await page.evaluate("window.tessora.framesDrawn?.() ?? NaN");
  await sleep(seconds * 1000);
  const b = cpuOf(pids, { threadsOf: threads }), m1 = await metrics(), wall = (Date.now() - t0) / 1000;
  const frames1 = await page.evaluate("window.tessora.framesDrawn?.() ?? NaN");
  const by = {}, byThread = {};
  for (const key of Object.keys(b)) {
    if (!a[key]) continue;
    const into = b[key].thread ? byThread : by;
    into[b[key].kind] = (into[b[key].kind] ?? 0) + ((b[key].cpu - a[key].cpu) * 10) / wall;
  }
  const total = Object.values(by).reduce((s, x) => s + x, 0);
  return {
    total,
    by,
    byThread,
    task: ((m1.TaskDuration - m0.TaskDuration) * 10) / wall,
    frames: ((frames1 - frames0) * 10) / wall,
  };
}
