// The page's menu, outside the app's canvas: the save file out and back in
// (a restore asked first and undoable), the outbox of wall posts, the
// reminders' permission and their setting, installing, and About.
import { showAbout } from './about.js';
import { askChoice, showPanel } from './dialogs.js';
import { element } from './dom.js';
import { install, iosHow } from './install.js';
import { showProgress } from './progress.js';

export function download(name, text) {
    const url = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    const link = element('a', { href: url, download: name });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
}

function record(days, credit) {
    return `${days.toLocaleString('en-US')} training ${days === 1 ? 'day' : 'days'}, ${credit.toLocaleString('en-US')} credit`;
}

function told(text) { showPanel('Restore save file', [element('p', { textContent: text })]); }

// The file is read only once its size is known to fit, and then by the app's own reader.
async function offerRestore(app, file) {
    if (file.size > app.restoreLimit()) {
        told(`${file.name} was not restored: it is larger than 64 MiB, the largest save file Korvane reads. Nothing was changed.`);
        return;
    }
    let bytes;
    try {
        bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
        told(`${file.name} could not be read (${error.message}). Nothing was changed.`);
        return;
    }
    const offer = app.offerRestore(bytes);
    if (offer.refusal) {
        told(`${file.name} was not restored: ${offer.refusal}. Nothing was changed.`);
        return;
    }
    const question = `Replace ${record(offer.currentDays, offer.currentCredit)} with ${record(offer.days, offer.credit)}?\n`
        + 'The record it replaces is downloaded, and Undo restore in the menu puts it back.';
    askChoice('Restore save file', question, 'Replace', (confirmed) => {
        if (!confirmed)
            return;
        const before = app.rescueText();
        const failure = app.restore(bytes);
        if (failure) {
            told(`${file.name} was not restored: ${failure}. Nothing was changed.`);
            return;
        }
        download('savedata-before-restore.ini', before);
        // The app starts again on the restored record; the download is the browser's by now.
        location.reload();
    });
}

function undoRestore(app) {
    const failure = app.undoRestore();
    if (failure) {
        told(`The restore was not undone: ${failure}.`);
        return;
    }
    location.reload();
}

function outboxContent(text) {
    const posts = text.split('\n').filter(Boolean).map((line) => {
        try {
            return JSON.parse(line);
        } catch {
            return null;
        }
    }).filter(Boolean);
    if (posts.length === 0)
        return [element('p', { textContent: 'No posts yet. A post to the wall waits here; nothing leaves this device.' })];
    const list = element('ol', { class: 'outbox' });
    for (const post of posts) {
        const fields = post.fields ?? {};
        list.append(element('li', {}, [
            element('p', { class: 'post-message', textContent: fields.message ?? '' }),
            element('p', { class: 'post-meta', textContent: `${post.method ?? ''} ${post.path ?? ''} \u00b7 ${fields.name ?? ''} \u00b7 ${fields.link ?? ''}` }),
        ]));
    }
    return [list];
}

const remindersOpenOnly = 'Reminders show while Korvane is open, and when you open it again.';
// How to get them with the app closed, by the way this browser installs it.
const closedWay = {
    offered: ' Install Korvane from this menu to get them when it is closed.',
    ios: ` To get them when it is closed, add Korvane to your Home Screen: ${iosHow}.`,
};

function installKorvane() {
    if (install.way() === 'ios')
        showPanel('Install Korvane', [element('p', { textContent: `${iosHow}.` })]);
    else
        install.ask().catch(() => {});
}

export function setUpMenu({ app, reminders }) {
    const button = document.getElementById('menu-button');
    const menu = document.getElementById('menu');
    const picker = document.getElementById('restore-file');
    const remindersItem = document.getElementById('menu-reminders');
    const undoItem = document.getElementById('menu-undo-restore');
    const remindersSetting = document.getElementById('menu-reminders-setting');
    const remindersState = document.getElementById('menu-reminders-state');
    const remindersNote = document.getElementById('menu-reminders-note');
    const installItem = document.getElementById('menu-install');
    const showReminders = () => {
        // Asked for first; once the browser allows them, they can be turned off and on.
        remindersItem.hidden = reminders.permission() !== 'default';
        remindersSetting.hidden = reminders.permission() !== 'granted';
        remindersState.textContent = `Reminders: ${reminders.enabled() ? 'on' : 'off'}`;
        // Said only once the browser has answered: where it refused to wake the worker.
        remindersNote.hidden = reminders.closedDelivery() !== false;
        const way = install.way();
        installItem.hidden = way !== 'offered' && way !== 'ios';
        remindersNote.textContent = `${remindersOpenOnly}${closedWay[way] ?? ''}`;
    };
    reminders.addEventListener('change', showReminders);
    install.addEventListener('change', showReminders);
    showReminders();

    const items = () => [...menu.querySelectorAll('[role="menuitem"]')].filter((item) => !item.hidden);
    const setOpen = (open) => {
        menu.hidden = !open;
        button.setAttribute('aria-expanded', String(open));
        if (open) {
            showReminders();
            undoItem.hidden = !app.canUndoRestore();
            items()[0]?.focus();
        }
    };
    button.addEventListener('click', () => setOpen(menu.hidden));
    document.addEventListener('pointerdown', (event) => {
        if (!menu.hidden && !menu.contains(event.target) && event.target !== button)
            setOpen(false);
    });
    menu.addEventListener('keydown', (event) => {
        const list = items();
        const at = list.indexOf(document.activeElement);
        if (event.key === 'Escape') {
            setOpen(false);
            button.focus();
        } else if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
            event.preventDefault();
            list[(at + (event.key === 'ArrowDown' ? 1 : list.length - 1)) % list.length]?.focus();
        }
    });

    const actions = {
        download: () => download('savedata.ini', app.rescueText()),
        restore: () => picker.click(),
        'undo-restore': () => undoRestore(app),
        outbox: () => showPanel('Outbox', outboxContent(app.outbox())),
        progress: () => showProgress(app, button),
        reminders: () => reminders.ask().catch(() => {}),
        'reminders-setting': () => reminders.setEnabled(!reminders.enabled()),
        install: installKorvane,
        about: () => showAbout(),
    };
    for (const item of menu.querySelectorAll('[data-action]')) {
        item.addEventListener('click', () => {
            setOpen(false);
            actions[item.dataset.action]();
        });
    }

    // The installed app's shortcut to the Progress view.
    if (new URLSearchParams(location.search).get('view') === 'progress')
        showProgress(app, button);

    picker.addEventListener('change', async () => {
        const file = picker.files?.[0];
        picker.value = '';
        if (!file)
            return;
        await offerRestore(app, file);
    });
}
