// The page's service worker, served over http(s): the page opens offline after one visit.
// Each version of the site keeps its files in a cache of its own name, made whole before
// the version takes over; the older ones go then. Written by make_app_files.py (VERSION, the
// hash of the page's files, and FILES, those fetched when it installs); an export adds its
// skin's files and its own mark.
const VERSION = '@VERSION@';
const FILES = [@FILES@];
const CACHE = 'quillon-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((name) => new Request(name, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('quillon-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The site's own files from this version's cache; what it lacks (a font first used now)
// from the network, kept for the next time. A page asked for is its index.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== location.origin) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const key = request.mode === 'navigate' && url.pathname.endsWith('/') ? new URL('index.html', url) : request;
    const kept = await cache.match(key, { ignoreSearch: request.mode === 'navigate' });
    if (kept) return kept;
    const response = await fetch(request);
    if (response.ok && response.type === 'basic') cache.put(key, response.clone());
    return response;
  }));
});
