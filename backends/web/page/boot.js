// What the first frame needs, asked for while the page's head is still being read: the build puts
// this script inline in the head, after the preloads (tools/web/inline_boot.py, with its hash in
// the page's policy), so it runs before any other file of the page is in. The page's modules take
// these promises from early.js.
// The module's code is compiled while it downloads. A server that sends it with another type
// defeats the streaming compile; it is then compiled from its bytes.
// The claim is the app's on this origin (loading.js): whether the browser's lock manager gave it.
// Its answer can take tens of milliseconds, and on a reload it comes only once the page before has
// let go. The lock is held for the page's life. Rejected where the manager is missing or fails;
// loading.js then stands a lease in for it.
'use strict';
(() => {
    const compiledModule = WebAssembly.compileStreaming(fetch('korvane.wasm')).catch(() =>
        fetch('korvane.wasm').then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));
    const lockName = 'korvane-app';
    const claim = new Promise((resolve, reject) => {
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
    for (const early of [compiledModule, claim])
        early.catch(() => {});
    self.korvaneBoot = Object.freeze({ compiledModule, claim, lockName });
})();
