// The page's side of the app (PageHost in the C++): the methods the app calls, by name, with texts
// as strings or byte views and numbers as numbers. It keeps what the page must know between those
// calls, and tells the rest of the page through its events: 'banner' once the ad strip shows,
// 'modal-closed' when a modal message was closed, 'showing' when what shows changed, 'storage' when
// whether everything is stored changes (`storageState`: 'stored', 'full', 'blocked', 'failed' or
// 'unreadable', and its reason).
import { askInteger, askLogin, showInterstitial, showMessage } from './dialogs.js';
import { openLink, storage } from './services.js';

// The pending reminders, also copied where the service worker reads them.
export const notificationsKey = 'korvane/notifications.txt';

export class Host extends EventTarget {
    constructor({ sound, wakeLock, reminders, coach }) {
        super();
        this.sound = sound;
        this.coach = coach;
        this.wakeLock = wakeLock;
        this.reminders = reminders;
        this.app = null;
        this.modalOpen = false;
        this.bannerShown = false;
        // What the app says is showing, by name ('record': the training record's pages; 'day-record':
        // the same, reached at the end of a training day; 'menu': the main menu).
        this.showing = 'other';
        this.storageState = { state: 'stored', reason: '' };
    }

    // The app these calls come from, once it is made, and its module's rule for a typed whole number.
    attach(app, readTypedWhole) {
        this.app = app;
        this.readTypedWhole = readTypedWhole;
    }

    // Whether the frames wait for a modal message. The app opens each one through showMessage,
    // so the page knows without asking the module every frame.
    held() { return this.modalOpen; }

    // As UTF-8 bytes, or null.
    load(key) {
        const text = storage.load(key);
        return text === null ? null : storage.encoder.encode(text);
    }
    store(key, bytes) {
        // The browser's refusal, or null once the text is stored; only a stored text is mirrored.
        const refusal = storage.store(key, bytes);
        if (!refusal && key === notificationsKey)
            this.reminders.mirror(storage.decoder.decode(bytes));
        return refusal;
    }

    erase(key) {
        storage.erase(key);
        if (key === notificationsKey)
            this.reminders.mirror(null);
    }

    keepAwake() { this.wakeLock.keep(); }
    playSound(name) { this.sound.play(name); }
    cue(line, words, chime, restEnd, frame) { this.coach?.cue(line, words, chime, restEnd, frame); }
    openLink(url) { openLink(url); }
    log(line) { console.log(line); }

    showMessage(modal, text) {
        if (modal)
            this.modalOpen = true;
        showMessage(text, () => {
            this.app.messageClosed(modal);
            this.modalOpen = this.app.modalOpen();
            if (modal)
                this.dispatchEvent(new Event('modal-closed'));
        });
    }

    askInteger(id, prompt, preset) {
        askInteger(prompt, preset, this.readTypedWhole, (confirmed, value) => this.app.answer(id, confirmed, value));
    }

    showNotification(id, title, body) { this.reminders.show(id, title, body); }

    showBanner() {
        this.bannerShown = true;
        this.dispatchEvent(new Event('banner'));
    }

    showInterstitial() { showInterstitial(); }

    askLogin(permissions) { askLogin(permissions, (allowed) => this.app.loginAnswered(allowed)); }

    show(name) {
        this.showing = name;
        this.dispatchEvent(new Event('showing'));
    }

    showStorage(state, reason) {
        this.storageState = { state, reason };
        this.dispatchEvent(new Event('storage'));
    }
}
