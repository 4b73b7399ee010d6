// Keeps one build of the game in the browser, so that it starts and plays with no network: the
// page, its script and style, the module and its data, the manifest and icons. The build writes
// the version and the files in; a new build is a new worker, which fetches its files while the
// old build plays on, then takes over without reloading anyone: the page that starts next is new.
const version = __RD_VERSION__;
const files = __RD_FILES__;
const cacheName = 'rdefence-' + version;
const scope = new URL('./', self.location).pathname;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((name) => name.startsWith('rdefence-') && name !== cacheName).map((name) => caches.delete(name)))));
});

// The game's own files come from the kept build; anything else (the ranking, the score server) goes
// to the network as it would without a worker.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin || !url.pathname.startsWith(scope)) return;
  const key = request.mode === 'navigate' ? './' : url.pathname;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(key, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
