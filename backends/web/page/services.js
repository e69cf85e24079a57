// The browser's services the app's platform uses: storage, sound, the screen
// wake lock, links, notifications.

// Storage is localStorage: it is synchronous, so a write is in the browser's hands when the app's
// frame returns, and closing the tab right after loses nothing; texts of a few hundred kilobytes go
// in well under a millisecond. A write's own exception is the only sign that it failed: store()
// answers null when stored, or the refusal by kind ('full', 'blocked', 'other'). `guard`, when set,
// may refuse a write first (a tab that no longer holds the app).
export const storage = {
    decoder: new TextDecoder(),
    guard: null,
    load(key) {
        return localStorage.getItem(key);
    },
    store(key, bytes) {
        try {
            const refused = this.guard?.();
            if (refused)
                return refused;
            localStorage.setItem(key, this.decoder.decode(bytes));
            return null;
        } catch (error) {
            console.warn(`korvane: storing ${key} failed: ${error}`);
            return { kind: refusalKind(error), reason: `${error?.name ?? 'Error'}: ${error?.message ?? error}` };
        }
    },
    erase(key) {
        try {
            localStorage.removeItem(key);
        } catch (error) {
            console.warn(`korvane: removing ${key} failed: ${error}`);
        }
    },
};

function refusalKind(error) {
    if (error?.name === 'QuotaExceededError' || error?.name === 'NS_ERROR_DOM_QUOTA_REACHED' || error?.code === 22)
        return 'full';
    return error?.name === 'SecurityError' ? 'blocked' : 'other';
}

// Whether the browser keeps this site's data from it: reading localStorage itself throws.
export function siteDataBlocked() {
    try {
        window.localStorage.getItem('korvane/savedata.ini');
        return false;
    } catch {
        return true;
    }
}

// The click, decoded once; iOS plays Web Audio only after a gesture has resumed it.
export class Sound {
    constructor() {
        const Context = window.AudioContext ?? window.webkitAudioContext;
        this.context = Context ? new Context() : null;
        this.buffers = new Map();
    }

    async load(name, url) {
        if (!this.context)
            return;
        try {
            const data = await (await fetch(url)).arrayBuffer();
            this.buffers.set(name, await this.context.decodeAudioData(data));
        } catch (error) {
            console.warn(`korvane: sound ${name} cannot be played: ${error}`);
        }
    }

    unlock() {
        const context = this.context;
        if (!context || context.state === 'running')
            return;
        context.resume().catch(() => {});
        // A silent sound inside the gesture unlocks older iOS.
        const source = context.createBufferSource();
        source.buffer = context.createBuffer(1, 1, 22050);
        source.connect(context.destination);
        source.start(0);
    }

    play(name) {
        const buffer = this.buffers.get(name);
        if (!buffer || this.context.state !== 'running')
            return;
        const source = this.context.createBufferSource();
        source.buffer = buffer;
        source.connect(this.context.destination);
        source.start();
    }
}

// The screen stays on while the app wants it, taken again each time the page shows.
export class WakeLock {
    constructor() {
        this.wanted = false;
        this.sentinel = null;
        document.addEventListener('visibilitychange', () => {
            if (document.visibilityState === 'visible')
                this.acquire();
        });
    }

    keep() {
        this.wanted = true;
        this.acquire();
    }

    acquire() {
        if (!this.wanted || this.sentinel || !navigator.wakeLock || document.visibilityState !== 'visible')
            return;
        navigator.wakeLock.request('screen').then((sentinel) => {
            this.sentinel = sentinel;
            sentinel.addEventListener('release', () => {
                this.sentinel = null;
            });
        }).catch(() => {});
    }
}

export function openLink(url) {
    window.open(url, '_blank', 'noopener');
}

// Reminders go through the service worker's registration, so that the
// system shows them and a tap on one reaches the app.
export class Reminders {
    constructor(icon) {
        this.icon = icon;
        this.asked = false;
    }

    supported() { return typeof Notification === 'function'; }
    permission() { return this.supported() ? Notification.permission : 'denied'; }

    // Asked on a tap, in context, once a visit.
    ask() {
        if (this.asked || this.permission() !== 'default')
            return Promise.resolve(this.permission());
        this.asked = true;
        return Notification.requestPermission();
    }

    async show(id, title, body) {
        if (this.permission() !== 'granted')
            return;
        const options = { body, tag: `korvane-${id}`, data: { id }, icon: this.icon };
        try {
            if (navigator.serviceWorker) {
                const registration = await navigator.serviceWorker.ready;
                await registration.showNotification(title, options);
            } else {
                new Notification(title, options);
            }
        } catch (error) {
            console.warn(`korvane: reminder not shown: ${error}`);
        }
    }
}
