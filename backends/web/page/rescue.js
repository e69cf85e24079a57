// What the page shows while the app's changes are not stored: a notice that stays until a later
// write succeeds, with the reason in plain words and the ways out, "Try again" once space is free
// and "Download save file", the whole file as the app holds it, waiting changes included. The
// write is tried again when the page is hidden too (the app itself tries every 90 frames).
import { download } from './menu.js';
import { Notice } from './notice.js';

const words = {
    full: 'Korvane cannot save: the browser\'s storage for this site is full.',
    blocked: 'Korvane cannot save: the browser does not let this site store data.',
    failed: 'Korvane cannot save: the browser refused to store the save file.',
    unreadable: 'Korvane cannot read its save file. It is kept as it is and not written over.',
};
const wayOut = {
    full: 'Free some space (clear other sites\' data in the browser\'s settings), then tap Try again. Or download the save file: it holds today\'s changes, and Restore save file in the menu puts it back.',
    blocked: 'Allow site data for this site in the browser\'s settings, then tap Try again. Or download the save file: it holds today\'s changes, and Restore save file in the menu puts it back.',
    failed: 'Tap Try again, or download the save file: it holds today\'s changes, and Restore save file in the menu puts it back.',
    unreadable: 'Restore a save file from the menu, or download what the app runs on now.',
};

export function setUpRescue({ app, host }) {
    const notice = new Notice('storage');
    const failing = () => host.storageState.state !== 'stored';
    const tryAgain = () => {
        app.retryStorage();
        if (failing())
            notice.say('Still not saved. Nothing is lost while this page stays open.');
    };
    const save = () => download('savedata.ini', app.rescueText());
    host.addEventListener('storage', () => {
        const { state, reason } = host.storageState;
        if (state === 'stored') {
            notice.hide();
            return;
        }
        const detail = state === 'failed' || state === 'unreadable' ? ` (${reason})` : '';
        const actions = state === 'unreadable' ? [{ label: 'Download save file', run: save }]
            : [{ label: 'Try again', run: tryAgain }, { label: 'Download save file', run: save }];
        notice.show(`${words[state] ?? words.failed}${detail}`, wayOut[state] ?? wayOut.failed, actions);
    });
    document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden' && failing())
            app.retryStorage();
    });
}
