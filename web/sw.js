// Keeps the site for play without a connection: this build's files are cached when the worker is
// installed and served from there, the network only for anything else. A new build has a new
// version (scripts/build-web writes it), whose worker replaces the old files once it is installed.
'use strict';
const VERSION = 'linkpaint-@VERSION@';
const FILES = ['./', 'index.html', 'page.css', 'page.js', 'linkpaint.js', 'linkpaint.wasm', 'linkpaint.data',
  'manifest.webmanifest', 'icons/icon-192.png', 'icons/icon-512.png', 'icons/icon-maskable-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(VERSION).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== VERSION).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page's options are in its query, which picks no other file.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(VERSION)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((cached) => cached || fetch(event.request)));
});
