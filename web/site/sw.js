// Keeps the site in the browser's cache so that it opens offline once it has been loaded. The
// network comes first, so a new build is seen at once; the cache answers when it is away.
'use strict';
const CACHE = 'vomber-site';
const FILES = [
  './', 'index.html', 'play.html', 'vomber.js', 'panels.js', 'share.js', 'datafiles.js', 'touch.js', 'style.css', 'vomber.svg',
  'vombern.js', 'vombern.wasm', 'vomber3.js', 'vomber3.wasm',
  'guides/ORVELIN.html', 'guides/VOMBERN.html', 'guides/VOMBER3.html', 'guides/guide.html', 'guides/examples.html',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, { ignoreSearch: true })));
});
