// The browser's services the app's platform uses: storage, sound, the screen
// wake lock, links, notifications.
import { inNextTask } from './dom.js';
import './reminder_store.js';

// Storage is localStorage: it is synchronous, so a write is in the browser's hands when the app's
// frame returns, and closing the tab right after loses nothing; texts of a few hundred kilobytes go
// in well under a millisecond. A write's own exception is the only sign that it failed: store()
// answers null when stored, or the refusal by kind ('full', 'blocked', 'other'). `guard`, when set,
// may refuse a write first (a tab that no longer holds the app).
export const storage = {
    decoder: new TextDecoder(),
    encoder: new TextEncoder(),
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

// The click, decoded once, without the audio device: an offline context decodes as well, and
// opening the device holds the page for tens of milliseconds on some phones (45 ms in headless
// Chromium). The device is opened by the first press, in its gesture, which iOS and Chromium ask of
// sound anyway; the click decoded before it plays from that press on. Each sound's next source is
// made after it plays, so that a press only starts one: made in the press's frame, a source costs
// it three times as much (0.08 against 0.03 ms in Chromium).
export class Sound {
    constructor() {
        this.context = null;
        this.buffers = new Map();
        this.next = new Map();
        this.sequence = [];
    }

    open() {
        const Context = window.AudioContext ?? window.webkitAudioContext;
        if (!this.context && Context)
            this.context = new Context();
    }

    async load(name, url) {
        try {
            const data = await (await fetch(url)).arrayBuffer();
            const Offline = window.OfflineAudioContext ?? window.webkitOfflineAudioContext;
            if (!Offline)
                this.open();
            const decoder = Offline ? new Offline(1, 1, 44100) : this.context;
            if (!decoder)
                return;
            // Older Safari answers through the callbacks only.
            this.buffers.set(name, await new Promise((resolve, reject) => decoder.decodeAudioData(data, resolve, reject)));
        } catch (error) {
            console.warn(`korvane: sound ${name} cannot be played: ${error}`);
        }
    }

    unlock() {
        this.open();
        const context = this.context;
        if (!context || context.state === 'running')
            return;
        context.resume().catch(() => {});
        // A silent sound inside the gesture unlocks older iOS.
        this.source(context.createBuffer(1, 1, 22050)).start(0);
    }

    source(buffer) {
        const source = this.context.createBufferSource();
        source.buffer = buffer;
        source.connect(this.context.destination);
        return source;
    }

    play(name) {
        const buffer = this.buffers.get(name);
        if (!buffer || this.context?.state !== 'running')
            return;
        const made = this.next.get(name);
        const source = made?.buffer === buffer ? made : this.source(buffer);
        this.next.delete(name);
        source.start();
        inNextTask(() => {
            if (!this.next.has(name) && this.buffers.get(name) === buffer)
                this.next.set(name, this.source(buffer));
        });
    }

    // One after the other, those loaded, as one cue; a new cue cuts the one still playing.
    playAll(names) {
        if (this.context?.state !== 'running')
            return;
        for (const source of this.sequence)
            source.stop();
        let at = this.context.currentTime;
        this.sequence = names.flatMap((name) => {
            const buffer = this.buffers.get(name);
            if (!buffer)
                return [];
            const source = this.source(buffer);
            source.start(at);
            at += buffer.duration;
            return [source];
        });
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
// system shows them and a tap on one reaches the app. The worker shows them
// while the page is closed, from a copy of the pending ones in IndexedDB
// that the page writes with every change, where the browser lets it wake
// the worker (periodic background sync: Chromium-based, installed).
const reminderStore = globalThis.korvaneReminderStore;
const settingKey = 'korvane/reminders';
const periodicTag = 'korvane-reminders';
const periodicInterval = 12 * 60 * 60 * 1000;
const workerWait = 10_000;

export class Reminders extends EventTarget {
    constructor(icon) {
        super();
        this.icon = icon;
        this.asked = false;
        this.mirrorFailed = false;
        // Whether the worker can show reminders with the page closed: null until it was tried.
        this.background = null;
        this.writes = Promise.resolve();
    }

    supported() { return typeof Notification === 'function'; }
    permission() { return this.supported() ? Notification.permission : 'denied'; }

    // The user's setting, on unless turned off; off, neither the page nor the worker shows any.
    enabled() { return localStorage.getItem(settingKey) !== 'off'; }
    setEnabled(on) {
        localStorage.setItem(settingKey, on ? 'on' : 'off');
        this.queue(() => reminderStore.setEnabled(on));
        this.changed();
    }

    // Asked on a tap, in context, once a visit.
    async ask() {
        if (this.asked || this.permission() !== 'default')
            return this.permission();
        this.asked = true;
        const answer = await Notification.requestPermission();
        if (answer === 'granted')
            await this.registerBackground();
        this.changed();
        return answer;
    }

    // At the start: the worker's copy brought up to date, and its wake-ups asked for again.
    async start(notificationsText) {
        this.mirror(notificationsText);
        this.queue(() => reminderStore.setEnabled(this.enabled()));
        if (this.permission() === 'granted')
            await this.registerBackground();
    }

    // Told by whether registering works, not by what the browser names: Chromium has
    // periodicSync even where it refuses it (not installed, or turned off).
    async registerBackground() {
        try {
            const registration = await Promise.race([navigator.serviceWorker.ready,
                new Promise((resolve, reject) => setTimeout(() => reject(new Error('no service worker')), workerWait))]);
            await registration.periodicSync.register(periodicTag, { minInterval: periodicInterval });
            this.background = true;
        } catch (error) {
            console.log(`korvane: reminders show only while the app is open: ${error}`);
            this.background = false;
        }
        this.changed();
    }

    // Whether reminders can be shown with the page closed; false says why not in the menu.
    closedDelivery() { return this.background === null ? null : this.background && !this.mirrorFailed; }

    mirror(text) { this.queue(() => reminderStore.writeNotifications(text)); }

    // The worker's copy is written in the order of the page's writes.
    queue(write) {
        this.writes = this.writes.then(write).catch((error) => {
            if (!this.mirrorFailed)
                console.warn(`korvane: the reminders' copy for the service worker failed: ${error}`);
            this.mirrorFailed = true;
            this.changed();
        });
        return this.writes;
    }

    changed() { this.dispatchEvent(new Event('change')); }

    async show(id, title, body) {
        if (this.permission() !== 'granted' || !this.enabled())
            return;
        const options = { body, tag: `korvane-${id}`, data: { id }, icon: this.icon };
        try {
            // One the worker showed already is not shown again.
            if (!(await reminderStore.markShown(id).catch(() => true)))
                return;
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

    // At the start, after the launch rule: what was tapped while the page was closed goes to
    // `clicked` (the app pays only for a reminder still pending), and the reminders on the
    // screen that the app no longer holds are taken away.
    async settle(notificationsText, clicked) {
        try {
            for (const id of await reminderStore.takeTapped())
                clicked(id);
        } catch {
            // no copy: the launch rule alone
        }
        if (!navigator.serviceWorker || this.permission() !== 'granted')
            return;
        const pending = new Set(reminderStore.parse(notificationsText).map((reminder) => reminder.id));
        const registration = await navigator.serviceWorker.getRegistration();
        for (const notification of await registration?.getNotifications() ?? []) {
            if (!pending.has(Number(notification.data?.id)))
                notification.close();
        }
    }
}
