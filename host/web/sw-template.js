// The page's service worker: it keeps one build of the page, its code and the game's data in a
// cache of that build's own, so the game starts offline after a first visit, and updates itself
// when a new build is deployed. finish-page.mjs writes it as sw.js with the build's list.
//
// - Installing fetches every file of the list afresh and checks each against its SHA-256: a file
//   of another build (a deploy under way) fails the install, its cache is dropped and the build
//   in use stays whole. A build is never a mix.
// - The first build takes over at once (there is nothing to mix with). A later one waits until the
//   page starts again and asks for it (page.js, before the game starts), so a running game keeps
//   the files it began with; the older caches are removed then.
// - Only this worker's own caches (named "match3-…") are touched: the saves live in IndexedDB.
const BUILD = null;
const PREFIX = "match3-";
const CACHE = PREFIX + BUILD.version;
// Files fetched at once while installing.
const PARALLEL = 4;

const scopePath = () => new URL(self.registration.scope).pathname;

async function hex(bytes) {
  const digest = await crypto.subtle.digest("SHA-256", bytes);
  return [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, "0")).join("");
}

async function keep(cache, file) {
  const response = await fetch(file, { cache: "no-cache" });
  if (!response.ok) {
    throw new Error(`${file}: ${response.status}`);
  }
  const bytes = await response.arrayBuffer();
  if ((await hex(bytes)) !== BUILD.files[file]) {
    throw new Error(`${file} is not of build ${BUILD.version}`);
  }
  // Kept as the page reads it: decoded, with its type and length.
  const headers = {
    "Content-Type": response.headers.get("Content-Type") || "application/octet-stream",
    "Content-Length": String(bytes.byteLength),
  };
  await cache.put(file, new Response(bytes, { headers }));
}

async function fill() {
  const cache = await caches.open(CACHE);
  const queue = Object.keys(BUILD.files);
  try {
    await Promise.all(
      Array.from({ length: PARALLEL }, async () => {
        while (queue.length) {
          await keep(cache, queue.shift());
        }
      }),
    );
  } catch (error) {
    await caches.delete(CACHE);
    throw error;
  }
  // The first build of this page takes over at once.
  if (!self.registration.active) {
    await self.skipWaiting();
  }
}

self.addEventListener("install", (event) => event.waitUntil(fill()));

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name.startsWith(PREFIX) && name !== CACHE) {
          await caches.delete(name);
        }
      }
      await self.clients.claim();
    })(),
  );
});

// The page asks a waiting build to take over when it starts, before the game does.
self.addEventListener("message", (event) => {
  if (event.data === "take-over") {
    event.waitUntil(self.skipWaiting());
  }
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== location.origin || !url.pathname.startsWith(scopePath())) {
    return;
  }
  let file = url.pathname.slice(scopePath().length);
  if (file === "") {
    file = "index.html";
  }
  if (!(file in BUILD.files)) {
    return;
  }
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(file))
      .then((kept) => kept || fetch(request)),
  );
});
