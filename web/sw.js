// Keeps every file of one build in a cache of its own, so that a second visit starts and plays with no
// network. A new build has a new version: it fills a new cache, takes over and drops the old one.
// tools/web-stamp.py fills in the version and the files, each with the SHA-256 of its bytes, when the
// build is made.
const VERSION = "__TESSORA_BUILD__";
const FILES = __TESSORA_FILES__;
const CACHE = "tessora-" + VERSION;

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");

// A response held in one of the game's caches whose bytes are those of this build's `file`, or null:
// the page's own fetches of a first visit ("tessora-fetched", web/index.html) or a file an earlier build
// shares with this one. The activation drops those caches.
async function keptCopy(file, sha) {
  for (const key of await caches.keys()) {
    if (!key.startsWith("tessora-")) continue;
    const response = await (await caches.open(key)).match(file);
    if (!response || !response.ok) continue;
    const bytes = await response.clone().arrayBuffer();
    if (hex(await crypto.subtle.digest("SHA-256", bytes)) === sha) return response;
  }
  return null;
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Files with the same bytes (the folder and index.html) are fetched once.
    const byDigest = new Map();
    for (const [file, sha] of Object.entries(FILES)) byDigest.set(sha, [...(byDigest.get(sha) ?? []), file]);
    await Promise.all([...byDigest].map(async ([sha, files]) => {
      let response = null;
      for (const file of files) response ??= await keptCopy(file, sha);
      if (!response) {
        // Past the HTTP cache, so that a new build never caches a stale file of the old one.
        response = await fetch(new Request(files[0], { cache: "reload" }));
        if (!response.ok) throw new Error(`${files[0]}: HTTP ${response.status}`);
      }
      const body = await response.arrayBuffer();
      await Promise.all(files.map((file) => cache.put(file, new Response(body, {
        status: response.status, statusText: response.statusText, headers: response.headers,
      }))));
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith("tessora-") && key !== CACHE) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // Any navigation in scope is the page; its parameters (seed, language, script) select no other file.
    const hit = request.mode === "navigate"
      ? (await cache.match(request, { ignoreSearch: true })) || (await cache.match("index.html"))
      : await cache.match(request);
    if (hit) return hit;
    const response = await fetch(request);
    // A file of this build that the page dropped from the cache after it came broken is kept again.
    const file = new URL(request.url).pathname.slice(new URL(self.registration.scope).pathname.length);
    if (response.ok && request.mode !== "navigate" && Object.hasOwn(FILES, file)) await cache.put(request, response.clone());
    return response;
  })());
});
