// What the page shows of the app's storage, in the app's words, in one compact notice above the app.
// While changes are not stored it stays until a later write succeeds, with the ways out: "Try again"
// once space is free and "Download save file", the whole file as the app holds it, waiting changes
// included. The write is tried again when the page is hidden too (the app itself tries every 90
// frames). Changes set aside, once the save file changed outside the app while they waited, are
// told until the user dismisses them, whatever is stored meanwhile, with their copy to download:
// the page is the only place that keeps it. They go first, as the copy is lost with the page; a
// failure shows once they are dismissed. The worker's copy of the reminders refused by the browser
// is told to the app, which tells it behind the record's own storing, while reminders can show at
// all (the browser allows them): its Try again writes the copy again.
import './contract.js';
import { download } from './menu.js';
import { Notice } from './notice.js';

const { files, storageStates } = globalThis.korvaneContract;

export function setUpRescue({ app, host, reminders }) {
    const notice = new Notice('storage', { compact: true });
    const copyState = () => host.storageState.state === storageStates.remindersCopy;
    const failing = () => host.storageState.state !== storageStates.stored && !copyState();
    let setAside = null; // until dismissed
    const tryAgain = () => {
        app.retryStorage();
        if (failing() && !setAside)
            notice.say('Still not saved. Nothing is lost while this page stays open.');
    };
    const copyAgain = () => reminders.copyAgain().then(() => {
        if (copyState() && !setAside)
            notice.say('Still not kept. Reminders show while Korvane is open.');
    });
    const save = () => download(files.save, app.rescueText());
    const tell = () => {
        if (setAside) {
            const { words, wayOut, fileName, text } = setAside;
            notice.show(words, wayOut, [{ label: 'Download copy', run: () => download(fileName, text) }, { label: 'OK', run: dismiss }]);
            return;
        }
        const { state, words, wayOut } = host.storageState;
        if (state === storageStates.stored) {
            notice.hide();
            return;
        }
        // A file that cannot be read is not written over: trying again cannot help. With the
        // reminders' copy refused, the record is stored.
        const actions = {
            [storageStates.unreadable]: [{ label: 'Download save file', run: save }],
            [storageStates.remindersCopy]: [{ label: 'Try again', run: copyAgain }],
        }[state] ?? [{ label: 'Try again', run: tryAgain }, { label: 'Download save file', run: save }];
        notice.show(words, wayOut, actions);
    };
    function dismiss() {
        setAside = null;
        tell();
    }
    host.addEventListener('storage', () => {
        if (!setAside)
            tell();
    });
    host.addEventListener('set-aside', () => {
        setAside = host.setAside;
        tell();
    });
    // What the app told before these listened.
    setAside = host.setAside;
    tell();

    let toldCopy = null;
    const tellCopy = () => {
        const refusal = reminders.permission() === 'granted' ? reminders.copyRefusal() : null;
        if (refusal?.kind === toldCopy?.kind && refusal?.reason === toldCopy?.reason)
            return;
        toldCopy = refusal;
        if (refusal)
            app.remindersCopyRefused(refusal.kind, refusal.reason);
        else
            app.remindersCopyOk();
    };
    reminders.addEventListener('change', tellCopy);
    tellCopy();
    document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden' && failing())
            app.retryStorage();
    });
}
