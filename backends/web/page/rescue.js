// What the page shows while the app's changes are not stored: a compact notice above the app that
// stays until a later write succeeds, in the app's words, with the ways out: "Try again" once space is free and
// "Download save file", the whole file as the app holds it, waiting changes included. The write is
// tried again when the page is hidden too (the app itself tries every 90 frames).
import './contract.js';
import { download } from './menu.js';
import { Notice } from './notice.js';

const { files, storageStates } = globalThis.korvaneContract;

export function setUpRescue({ app, host }) {
    const notice = new Notice('storage', { compact: true });
    const failing = () => host.storageState.state !== storageStates.stored;
    const tryAgain = () => {
        app.retryStorage();
        if (failing())
            notice.say('Still not saved. Nothing is lost while this page stays open.');
    };
    const save = () => download(files.save, app.rescueText());
    host.addEventListener('storage', () => {
        const { state, words, wayOut } = host.storageState;
        if (state === storageStates.stored) {
            notice.hide();
            return;
        }
        // A file that cannot be read is not written over: trying again cannot help.
        const actions = state === storageStates.unreadable ? [{ label: 'Download save file', run: save }]
            : [{ label: 'Try again', run: tryAgain }, { label: 'Download save file', run: save }];
        notice.show(words, wayOut, actions);
    });
    document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden' && failing())
            app.retryStorage();
    });
}
