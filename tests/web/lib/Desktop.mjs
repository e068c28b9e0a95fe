// The desktop game offscreen, for pictures to compare the browser's with.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

// Runs `tessora --seed N --script` with the commands given, in a data folder of its own, and returns
// the PNG of the frame the script ends on.
export function desktopScreenshot(binary, seed, lines) {
  const dir = mkdtempSync(join(tmpdir(), "tessora-desktop-"));
  try {
    const script = join(dir, "script.txt");
    const shot = join(dir, "shot.png");
    writeFileSync(script, [...lines, `screenshot ${shot}`].join("\n") + "\n");
    execFileSync(binary, ["--data-dir", join(dir, "data"), "--language", "English", "--seed", String(seed), "--script", script], {
      env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" },
      stdio: ["ignore", "pipe", "pipe"],
      timeout: 60000,
    });
    return readFileSync(shot);
  } catch (error) {
    throw new Error(`desktop run failed: ${error.stderr ?? error.message}`);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
