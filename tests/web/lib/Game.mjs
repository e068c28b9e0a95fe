// Playing the game in a page with real touches, found by the page's test hook (docs/web.md).
import { sleep } from "./Page.mjs";

export const TILE_TAG = "block";

// "y_L_z_R_x_C_FACE_NUMBER"
export function parseTile(name) {
  const p = name.split("_");
  if (p.length !== 8 || p[0] !== "y" || p[2] !== "z" || p[4] !== "x") return null;
  return { name, layer: +p[1], row: +p[3], column: +p[5], face: +p[6], number: +p[7] };
}

export async function tiles(page) {
  return (await page.names(TILE_TAG)).map(parseTile).filter(Boolean);
}

// Taps the object until the scene changes to `next`: buttons may still be sliding in when a scene
// has just started, as a person would tap again.
export async function tapUntilScene(page, name, next, { tries = 4, timeout = 2500 } = {}) {
  for (let i = 0; i < tries; ++i) {
    const p = await page.point(name);
    if (p) await page.tap(p.x, p.y);
    try {
      await page.waitForScene(next, timeout);
      return;
    } catch {
      // not yet: tap again
    }
  }
  throw new Error(`tapping ${name} did not lead to ${next} (scene ${await page.scene()})`);
}

export async function openGame(page, origin, params = "") {
  await page.goto(`${origin}/${params ? "?" + params : ""}`);
  await page.waitForScene("mainmenu", 30000);
}

// Main menu → new-game screen → level, all by touch; the gesture tutorial is tapped away.
export async function playFirstLevel(page) {
  await tapUntilScene(page, "mainmenu_playbutton", "newGame");
  await sleep(500);
  await tapUntilScene(page, "gui_pushGameButton", "dualSideGame");
  await page.waitFor(`window.tessora.names(${JSON.stringify(TILE_TAG)}).length > 0`, { what: "tiles" });
  await sleep(800); // the button bar slides in
  if (await page.point("Gestures")) {
    await page.tapObject("Gestures");
    await page.waitFor(`window.tessora.screenPoint("Gestures") === null`, { what: "the gesture tutorial to close" });
  }
}

// Finds and removes one pair by tapping as a player would: a tap on a free tile selects it (the
// "select" mark stands on it), a tap on a free tile of the same face then removes both. When the side
// in view has no pair, a swipe turns the pyramid and the back is tried, then a tile of each side.
// Returns the two names removed.
export async function removeAPair(page) {
  const front = await trySide(page);
  if (front.removed) return front.removed;
  await turn(page);
  const back = await trySide(page);
  if (back.removed) return back.removed;
  for (const a of front.free) {
    const b = back.free.find((t) => t.face === a.face && t.name !== a.name);
    if (!b) continue;
    await turn(page);
    await tapTile(page, a);
    await turn(page);
    await tapTile(page, b);
    if (await waitForRemoval(page, [a.name, b.name], 1500)) return [a.name, b.name];
  }
  throw new Error(`no pair removed; free in front: ${names(front.free)}; free at the back: ${names(back.free)}`);
}

const names = (list) => list.map((t) => t.name).join(" ") || "none";

export async function turn(page) {
  await page.swipe(page.width / 2 + 150, page.height / 2, -300, 1);
  await sleep(1500);
}

async function tapTile(page, tile) {
  const p = await page.point(tile.name);
  await page.tap(p.x, p.y);
  // An idle page steps its frames on a slow timer: give the tap time to take effect.
  await sleep(250);
}

// Taps every tile of the side in view, the same faces one after the other; a covered tile's tap may
// select the tile over it, so the selection is read back from where the mark stands.
async function trySide(page) {
  const all = await tiles(page);
  for (const tile of all) tile.point = await page.point(tile.name);
  const standingAt = (mark) => mark && all.find((t) => t.point && Math.hypot(t.point.x - mark.x, t.point.y - mark.y) < 1);
  const order = all.filter((t) => t.point).sort((a, b) => a.face - b.face || b.layer - a.layer);
  const free = new Map();
  let selected = null;
  for (const tile of order) {
    await page.tap(tile.point.x, tile.point.y);
    if (selected && selected.face === tile.face && selected !== tile) {
      // Both are gone 0.5 s after a match.
      if (await waitForRemoval(page, [selected.name, tile.name], 1500)) return { removed: [selected.name, tile.name] };
    }
    await sleep(250);
    selected = standingAt(await page.point("select")) ?? null;
    if (selected) free.set(selected.name, selected);
  }
  return { free: [...free.values()] };
}

async function waitForRemoval(page, names, timeout) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const left = new Set(await page.names(TILE_TAG));
    if (names.every((n) => !left.has(n))) return true;
    await sleep(100);
  }
  return false;
}

// From the menu into the largest level (the carousel wraps from the first to the last), its swipe
// hint tapped away.
export async function playLastLevel(page) {
  await tapUntilScene(page, "mainmenu_playbutton", "newGame");
  await sleep(600);
  await page.tapObject("gui_arrow_left");
  await sleep(1200);
  await tapUntilScene(page, "gui_pushGameButton", "dualSideGame");
  await sleep(1500);
  await page.tapObject("Gestures");
  await sleep(1000);
}
