// Korvane's service worker: every file of one build, precached under that build's version, so the
// app starts with no network. The page registers it as sw.js?v=VERSION with the version the server
// has now; a new version installs beside the running one and waits. It takes over only when no page
// of the old version is left (the next start), never in the middle of a session: a page must not
// load its remaining files from a build other than its own.
const prefix = 'korvane-';
const version = new URL(self.location.href).searchParams.get('v');
const cacheName = prefix + version;
const scopePath = new URL(self.registration.scope).pathname;
const buildManifest = 'build-manifest.json';
const reminderTag = 'korvane-reminders';

importScripts('reminder_store.js');
const reminderStore = self.korvaneReminderStore;

async function readManifest() {
    const response = await fetch(buildManifest, { cache: 'no-store' });
    if (!response.ok)
        throw new Error(`${buildManifest}: HTTP ${response.status}`);
    return response.json();
}

async function precache() {
    if (!version)
        throw new Error('registered without a build version');
    const manifest = await readManifest();
    if (manifest.version !== version)
        throw new Error(`the server has build ${manifest.version}, not ${version}`);
    const cache = await caches.open(cacheName);
    // no-cache: the browser's HTTP cache may answer only after the server confirmed the file.
    await cache.addAll(manifest.files.map((file) => new Request(file, { cache: 'no-cache' })));
    // A build that changed while it was being fetched is not kept: the next start tries again.
    if ((await readManifest()).version !== version)
        throw new Error('the build changed while it was being cached');
    await cache.put(buildManifest, new Response(JSON.stringify(manifest), { headers: { 'Content-Type': 'application/json' } }));
}

self.addEventListener('install', (event) => event.waitUntil(precache()));

self.addEventListener('activate', (event) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys()) {
            if (name.startsWith(prefix) && name !== cacheName)
                await caches.delete(name);
        }
    })());
});

// The manifest is asked of the network first: it is how the page learns of a new build.
async function networkFirst(request) {
    try {
        const response = await fetch(request);
        if (response.ok)
            return response;
    } catch {
        // offline: the build this worker holds
    }
    return (await appCache()).match(buildManifest);
}

// Opened once for the worker's life: each open is a round trip to the browser, and a start asks
// for a dozen files at once.
let opened = null;
function appCache() {
    opened ??= caches.open(cacheName).catch((error) => {
        opened = null;
        throw error;
    });
    return opened;
}

async function cacheFirst(request, path) {
    const cache = await appCache();
    const navigation = request.mode === 'navigate';
    const key = path === '' ? 'index.html' : request;
    const hit = await cache.match(key, { ignoreSearch: navigation });
    return hit ?? fetch(request);
}

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET')
        return;
    const url = new URL(request.url);
    if (url.origin !== self.location.origin || !url.pathname.startsWith(scopePath))
        return;
    const path = url.pathname.slice(scopePath.length);
    event.respondWith(path === buildManifest ? networkFirst(request) : cacheFirst(request, path));
});

// A tapped reminder opens the app, or brings its window forward, and tells it which one it was:
// the app counts the tap as the reminder's delivery.
async function openApp(id) {
    const windows = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
    const open = windows.find((client) => new URL(client.url).pathname.startsWith(scopePath));
    const client = open ? await open.focus().catch(() => open) : await self.clients.openWindow(self.registration.scope);
    // A window opened just now gets the message once its page listens (messages wait until then).
    client?.postMessage({ type: 'notification-click', id });
}

// A tap is also kept for the page's next start, in case no window hears the message.
function reminderTapped(id) {
    const recorded = id === undefined ? Promise.resolve() : reminderStore.recordTap(Number(id)).catch(() => {});
    return Promise.all([recorded, openApp(id)]);
}

self.addEventListener('notificationclick', (event) => {
    event.notification.close();
    event.waitUntil(reminderTapped(event.notification.data?.id));
});

// With the app closed: the reminder that came due most recently, from the pending ones the app
// last handed the page, shown once. Opening the app delivers it (the launch rule), or a tap on it does.
async function showDueReminder() {
    if (self.Notification?.permission !== 'granted' || !(await reminderStore.enabled()))
        return;
    const latest = reminderStore.latestDue(await reminderStore.reminders(), Date.now());
    if (!latest || !(await reminderStore.markShown(latest.id)))
        return;
    await self.registration.showNotification(latest.title, {
        body: latest.body, tag: `korvane-${latest.id}`, data: { id: latest.id }, icon: 'icon-192.png',
    });
}

// One check at a time, so that two wake-ups close together show a reminder once.
let checking = Promise.resolve();
function checkReminders() {
    checking = checking.then(showDueReminder).catch((error) => console.warn(`korvane: reminders not checked: ${error}`));
    return checking;
}

for (const type of ['periodicsync', 'sync']) {
    self.addEventListener(type, (event) => {
        if (event.tag === reminderTag)
            event.waitUntil(checkReminders());
    });
}
checkReminders();
