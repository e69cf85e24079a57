// The page's side of the app (PageHost in the C++): the methods the app calls, named by the contract
// (`hostMethods`), with texts as strings or byte views and numbers as numbers. It keeps what the
// page must know between those calls, and tells the rest of the page through its events: 'banner'
// once the ad strip shows, 'modal-closed' when a modal message was closed, 'showing' when what shows
// changed (`showing`, one of the contract's `showing`), 'storage' when whether everything is stored
// changes (`storageState`: its state, one of the contract's `storageStates`, and the app's words),
// 'set-aside' when changes were set aside since the save file changed outside the app (`setAside`:
// the app's words, and the copy of the file as the app held it with the name to download it as).
import './contract.js';
import { askInteger, askLogin, showInterstitial, showMessage } from './dialogs.js';
import { storage } from './storage.js';

const { showing, storageStates } = globalThis.korvaneContract;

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
        this.showing = showing.other;
        this.storageState = { state: storageStates.stored, words: '', wayOut: '' };
        this.setAside = null;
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

    // The browser's refusal, or null once the text is stored.
    store(key, bytes) { return storage.store(key, bytes); }
    erase(key) { storage.erase(key); }

    keepAwake() { this.wakeLock.keep(); }
    playSound(name) { this.sound.play(name); }
    cue(line, words, chime, restEnd, frame) { this.coach?.cue(line, words, chime, restEnd, frame); }
    openLink(url) { window.open(url, '_blank', 'noopener'); }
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
    keepReminders(reminders) { this.reminders.keep(reminders); }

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

    showStorage(state, words, wayOut) {
        this.storageState = { state, words, wayOut };
        this.dispatchEvent(new Event('storage'));
    }

    showSetAside(words, wayOut, fileName, text) {
        this.setAside = { words, wayOut, fileName, text };
        this.dispatchEvent(new Event('set-aside'));
    }
}
