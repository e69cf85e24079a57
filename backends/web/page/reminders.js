// Reminders go through the service worker's registration, so that the system shows them and a tap
// on one reaches the app. The worker shows them while the page is closed, from a copy in IndexedDB
// of the pending ones as the app hands them over (keep), where the browser lets it wake the worker
// (periodic background sync: Chromium-based, installed).
import './reminder_store.js';
import { pageKeys } from './storage.js';

const reminderStore = globalThis.korvaneReminderStore;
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
        // The setting as last chosen, while storage refuses it.
        this.unstoredSetting = undefined;
        // The pending reminders as the app last handed them: [{ id, fireAt, title, body, due }].
        this.pending = [];
    }

    supported() { return typeof Notification === 'function'; }
    permission() { return this.supported() ? Notification.permission : 'denied'; }

    // The user's setting, on unless turned off; off, neither the page nor the worker shows any.
    enabled() { return this.unstoredSetting ?? localStorage.getItem(pageKeys.reminders) !== 'off'; }
    setEnabled(on) {
        try {
            localStorage.setItem(pageKeys.reminders, on ? 'on' : 'off');
            this.unstoredSetting = undefined;
        } catch (error) {
            // storage full: the worker's copy below still holds it, and the menu says what it is now
            console.warn(`korvane: the reminders setting was not stored: ${error}`);
            this.unstoredSetting = on;
        }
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

    // At the start: the worker's copy of the setting brought up to date, and its wake-ups asked for
    // again (the app hands over the pending reminders as it starts).
    async start() {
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

    // The app's pending reminders, kept for settle() and copied for the worker.
    keep(reminders) {
        this.pending = reminders;
        this.queue(() => reminderStore.writeReminders(reminders));
    }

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
    async settle(clicked) {
        try {
            for (const id of await reminderStore.takeTapped())
                clicked(id);
        } catch {
            // no copy: the launch rule alone
        }
        if (!navigator.serviceWorker || this.permission() !== 'granted')
            return;
        const pending = new Set(this.pending.map((reminder) => reminder.id));
        const registration = await navigator.serviceWorker.getRegistration();
        for (const notification of await registration?.getNotifications() ?? []) {
            if (!pending.has(Number(notification.data?.id)))
                notification.close();
        }
    }
}
