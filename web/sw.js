// Keeps every file of one build in a cache of its own, so that a second visit starts and plays with no
// network. A new build has a new version: it fills a new cache, takes over and drops the old one.
// tools/web-stamp.py fills in the version and the file list when the build is made.
const VERSION = "__TESSORA_BUILD__";
const FILES = __TESSORA_FILES__;
const CACHE = "tessora-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the HTTP cache, so that a new build never caches a stale file of the old one.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: "reload" })));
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
    if (response.ok && request.mode !== "navigate" && FILES.includes(file)) await cache.put(request, response.clone());
    return response;
  })());
});
