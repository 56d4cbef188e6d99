// The page's service worker: it keeps every file of one deployment in a
// cache of its own, so that the page installs and plays offline. The page
// itself comes from the network while there is one, so that a new deployment
// is seen at once; its other files have their content's hash in their names
// and come from the cache first. A new deployment's worker takes over and
// drops the caches of the ones before it.
'use strict';

// Filled in by web/hash_assets.mjs as it writes the page's folder.
const Version = 'unhashed';
const Files = ['./'];

// One page may be deployed in several folders of a site: each keeps its own.
const CachePrefix = `loader ${self.registration.scope} `;
const CacheName = CachePrefix + Version;

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CacheName);
    await cache.addAll(Files.map(file => new Request(file, {cache: 'reload'})));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(CachePrefix) && name !== CacheName) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

async function fromNetworkFirst(request) {
  try {
    return await fetch(request);
  } catch (error) {
    const cached = await caches.match(request, {cacheName: CacheName, ignoreSearch: true});
    if (cached) return cached;
    throw error;
  }
}

async function fromCacheFirst(request) {
  return (await caches.match(request, {cacheName: CacheName})) ?? fetch(request);
}

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(self.registration.scope)) return;
  event.respondWith(request.mode === 'navigate' ? fromNetworkFirst(request) : fromCacheFirst(request));
});
