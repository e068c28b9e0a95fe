// A static server of the build folder on 127.0.0.1 (an ephemeral port), with extra folders mounted
// under prefixes for test scripts; it can be stopped to cut the network for real.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, sep } from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
  ".wasm": "application/wasm", ".json": "application/json", ".webmanifest": "application/manifest+json",
  ".png": "image/png", ".data": "application/octet-stream", ".txt": "text/plain; charset=utf-8",
  ".ogg": "audio/ogg", ".wav": "audio/wav",
};

export class Server {
  // mounts: { "/prefix/": folder }, "/" the build folder.
  static async start(mounts) {
    const server = new Server(mounts);
    await new Promise((resolve) => server.http.listen(0, "127.0.0.1", resolve));
    server.origin = `http://127.0.0.1:${server.http.address().port}`;
    return server;
  }

  constructor(mounts) {
    this.mounts = Object.entries(mounts).sort((a, b) => b[0].length - a[0].length);
    this.requests = [];
    this.http = createServer((req, res) => this.serve(req, res).catch(() => {
      res.writeHead(500);
      res.end();
    }));
  }

  async serve(req, res) {
    const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    this.requests.push(path);
    const [prefix, folder] = this.mounts.find(([p]) => path.startsWith(p)) ?? [];
    let file = folder && normalize(join(folder, path.slice(prefix.length)));
    if (!file || !(file + sep).startsWith(normalize(folder + sep))) {
      res.writeHead(404);
      res.end();
      return;
    }
    try {
      if ((await stat(file)).isDirectory()) file = join(file, "index.html");
      const body = await readFile(file);
      res.writeHead(200, { "Content-Type": TYPES[extname(file)] ?? "application/octet-stream", "Cache-Control": "no-cache" });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  }

  async stop() {
    await new Promise((resolve) => {
      this.http.close(resolve);
      this.http.closeAllConnections();
    });
  }
}
