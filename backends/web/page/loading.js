// What the app needs before its first frame, and the one app per origin: a page that cannot have
// the app's lock says so and touches nothing until the tab holding it lets go.
import createKorvane from './korvane.js';
import { loadArt } from './art.js';

const lockName = 'korvane-app';
export const refusal = 'Korvane is open in another tab. This page takes over when that one is closed.';

// The lock is held for the page's life, never waited for.
export function takeLock() {
    if (!navigator.locks)
        return Promise.resolve(true);
    return new Promise((resolve) => {
        navigator.locks.request(lockName, { ifAvailable: true }, (lock) => {
            resolve(lock !== null);
            return lock ? new Promise(() => {}) : undefined;
        }).catch(() => resolve(true));
    });
}

export function showRefusal() {
    document.body.classList.add('refused');
    const notice = document.getElementById('refusal');
    notice.textContent = refusal;
    notice.hidden = false;
    // Once the other tab lets go, this one starts afresh.
    navigator.locks?.request(lockName, () => location.reload()).catch(() => {});
}

// The module and the art, fetched together. The click is first needed after the first tap: the
// first frame does not wait for it.
export async function loadApp(sound) {
    const loadingArt = loadArt();
    loadingArt.then(({ manifest }) => Object.entries(manifest.sounds).forEach(([name, file]) => sound.load(name, file))).catch(() => {});
    const [module, art] = await Promise.all([createKorvane(), loadingArt]);
    return { module, art };
}
