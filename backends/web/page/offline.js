// The page's files kept for offline use by the service worker, and the worker's word of a tapped
// reminder that comes before the app listens.
import { Notice } from './notice.js';

// The build the server has now; offline, the service worker answers with the one it holds. A first
// visit whose worker cannot keep every file of the build says so, with a retry: until one install
// succeeds the app works only online.
let offlineNotice = null;

function offlineFailed(why) {
    console.warn('Korvane works online only for now:', why);
    if (navigator.serviceWorker.controller)
        return; // an earlier build is installed and keeps working offline
    offlineNotice ??= new Notice('offline');
    offlineNotice.show('Korvane will not work offline yet: some of its files did not load.',
        'It works while this page is online. Try again when the connection is better.',
        [{ label: 'Try again', run: () => registerServiceWorker() }]);
}

// The browser itself keeps service workers off here (a private window, a setting): no retry helps,
// so the notice only says so, once, and goes when read.
function offlineRefused(why) {
    console.warn('Korvane works online only in this window:', why);
    offlineNotice ??= new Notice('offline');
    offlineNotice.show('Korvane cannot keep its files for offline use in this browser window.',
        'It works while this page is online.', [{ label: 'OK', run: () => offlineNotice.hide() }]);
}

export async function registerServiceWorker() {
    if (!('serviceWorker' in navigator))
        return;
    offlineNotice?.say('Trying again\u2026');
    let registration;
    try {
        const response = await fetch('build-manifest.json', { cache: 'no-store' });
        const { version } = await response.json();
        try {
            registration = await navigator.serviceWorker.register(`sw.js?v=${encodeURIComponent(version)}`, { updateViaCache: 'none' });
        } catch (error) {
            // The worker's script not fetched is a load that failed; a SecurityError is the browser's no.
            if (error?.name === 'SecurityError')
                offlineRefused(error);
            else
                offlineFailed(error);
            return;
        }
        if (!registration)
            return; // a page whose workers are blocked from outside gets no registration to watch
        const worker = registration.installing ?? registration.waiting ?? registration.active;
        const settled = () => {
            if (worker.state === 'redundant' && !registration.active)
                offlineFailed(new Error('the service worker could not keep every file of the build'));
            else if (worker.state === 'activated')
                offlineNotice?.hide();
        };
        worker?.addEventListener('statechange', settled);
        if (worker)
            settled();
    } catch (error) {
        offlineFailed(error);
    }
}

// A tapped reminder can open this page, and the worker's word of it can come while the app is
// still loading, before it listens: it is kept and told again once the app runs.
export function keepEarlyMessages() {
    const container = navigator.serviceWorker;
    if (!container)
        return () => {};
    const early = [];
    const keep = (event) => {
        if (event.data?.type === 'notification-click')
            early.push(event.data);
    };
    container.addEventListener('message', keep);
    container.startMessages();
    return (running) => {
        container.removeEventListener('message', keep);
        if (running) {
            for (const data of early)
                container.dispatchEvent(new MessageEvent('message', { data }));
        }
    };
}
