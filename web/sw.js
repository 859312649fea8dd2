// The page's service worker: the first visit keeps the page's files in a cache named for this
// build, so that later visits start without the server; a new build (another name) replaces
// the cache when it is first seen. Requests for anything else go to the network as they are.
'use strict';
const cacheName = 'kolra-@KOLRA_WEB_VERSION@';
const files = ['./', 'index.html', 'index.js', 'index.wasm', 'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', (event) => {
  // Fresh from the server, never from the browser's own cache of an older build.
  event.waitUntil(
      caches.open(cacheName)
          .then((cache) => cache.addAll(files.map((file) => new Request(file, {cache: 'reload'}))))
          .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
      caches.keys()
          .then(
              (names) => Promise.all(
                  names.filter((name) => name.startsWith('kolra-') && name !== cacheName)
                      .map((name) => caches.delete(name))))
          .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page itself whatever its settings (?build=…), the other files by name.
  const page =
      request.mode === 'navigate' && /\/(index\.html)?$/.test(new URL(request.url).pathname);
  event.respondWith(caches.open(cacheName)
                        .then((cache) => cache.match(page ? './' : request, {ignoreSearch: page}))
                        .then((kept) => kept || fetch(request)));
});
