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

const near = (a, b, d = 4) => a && b && Math.abs(a.x - b.x) <= d && Math.abs(a.y - b.y) <= d;

// Finds and removes one pair by tapping as a player would: a tap on a free tile selects it (its
// "select" mark appears there), a tap on a free tile of the same face then removes both. Returns the
// two names removed.
export async function removeAPair(page, { timeout = 60000 } = {}) {
  const end = Date.now() + timeout;
  const before = await tiles(page);
  // Same faces one after the other, the upper layers first (more often free).
  const order = [...before].sort((a, b) => a.face - b.face || b.layer - a.layer);
  let selected = null;
  for (const tile of order) {
    if (Date.now() > end) break;
    const p = await page.point(tile.name);
    if (!p) continue;
    await page.tap(p.x, p.y);
    if (selected && selected.face === tile.face) {
      // Both are gone 0.5 s after a match.
      const gone = await waitForRemoval(page, [selected.name, tile.name], 1500);
      if (gone) return [selected.name, tile.name];
    }
    await sleep(60);
    const mark = await page.point("select");
    if (near(mark, p)) selected = tile;
    else if (!mark) selected = null;
  }
  throw new Error(`no pair removed among ${before.length} tiles`);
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
