// What the first frame needs, asked for as soon as the page's head is read: index.html runs this
// module on its own (async), before the page's other modules are even fetched, and they take the
// same promises from it. The module's code is compiled while it downloads, rather than after
// every script of the page has run.
// A server that sends it with another type defeats the streaming compile; it is then compiled from
// its bytes.
export const compiledModule = WebAssembly.compileStreaming(fetch('korvane.wasm')).catch(() =>
    fetch('korvane.wasm').then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));
export const manifest = fetch('assets.json').then((response) => response.json());

// The app's claim on this origin (loading.js): whether the browser's lock manager gave it, asked
// for here because its answer can take tens of milliseconds on a first visit. The lock is held for
// the page's life. Rejected where the manager is missing or fails; loading.js then stands a lease
// in for it.
export const lockName = 'korvane-app';
export const claim = new Promise((resolve, reject) => {
    if (!navigator.locks) {
        reject(new Error('no lock manager'));
        return;
    }
    navigator.locks.request(lockName, { ifAvailable: true }, (lock) => {
        resolve(lock !== null);
        return lock ? new Promise(() => {}) : undefined;
    }).catch(reject);
});

// Rejections are the loaders' to report, once they are asked for.
for (const early of [compiledModule, manifest, claim])
    early.catch(() => {});
