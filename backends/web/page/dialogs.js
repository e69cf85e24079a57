// The page's dialogs in the app's style: message boxes, the integer question,
// the login stand-in, the interstitial stand-in, and the page's own notices.

import { element } from './dom.js';

// Texts of several lines use CR LF; each line becomes a paragraph.
function paragraphs(text) {
    return text.split(/\r?\n/).map((line) => element('p', { textContent: line || '\u00a0' }));
}

// The open dialogs, the last opened on top, each with the way it is dismissed: what Escape and
// the system's Back do to it.
const opened = [];

export function openDialog(dialog, onCancel) {
    dialog.addEventListener('cancel', (event) => {
        event.preventDefault();
        onCancel();
    });
    return showOnTop(dialog, onCancel);
}

// Shows a dialog that handles its own cancel, modal, over the others. Without `onCancel` the
// system's Back passes it by.
export function showOnTop(dialog, onCancel = null) {
    document.body.append(dialog);
    dialog.showModal();
    if (onCancel)
        opened.push({ dialog, onCancel });
    return dialog;
}

export function close(dialog) {
    const at = opened.findIndex((entry) => entry.dialog === dialog);
    if (at >= 0)
        opened.splice(at, 1);
    dialog.close();
    dialog.remove();
}

// Dismisses the dialog on top, as its own cancel would; false when none is open.
export function dismissTop() {
    const top = opened.at(-1);
    if (!top)
        return false;
    top.onCancel();
    return true;
}

let nextTitle = 1;
function titled(text) {
    const id = `dialog-text-${nextTitle++}`;
    const body = element('div', { class: 'dialog-text', id }, paragraphs(text));
    return { id, body };
}

// Opens a dialog of two answers: `no`, Escape and Back answer false, `yes` true; each closes it,
// then runs `answered(yes)`.
function openYesNo(dialog, no, yes, answered) {
    const finish = (said) => {
        close(dialog);
        answered(said);
    };
    no.addEventListener('click', () => finish(false));
    yes.addEventListener('click', () => finish(true));
    openDialog(dialog, () => finish(false));
}

// A page panel's heading, with an id of its own to label the panel.
function panelHeading(title) {
    return element('h2', { id: `panel-${nextTitle++}`, textContent: title });
}

// A message box; `closed` runs when the user has closed it.
export function showMessage(text, closed) {
    const { id, body } = titled(text);
    const ok = element('button', { type: 'button', class: 'primary', textContent: 'OK' });
    const dialog = element('dialog', { class: 'panel', 'aria-labelledby': id }, [body, element('div', { class: 'buttons' }, [ok])]);
    const done = () => {
        close(dialog);
        closed();
    };
    ok.addEventListener('click', done);
    openDialog(dialog, done);
    ok.focus();
}

// The integer question; `answered(confirmed, value)` runs once. `read(text)` is the app's rule for a
// typed whole number, { value, message, refused }: the field keeps what was typed, says what stops
// OK (nothing typed yet, or what is wrong with it) and confirms only the number the rule reads.
export function askInteger(prompt, preset, read, answered) {
    const { id, body } = titled(prompt);
    const hintId = `${id}-hint`;
    const input = element('input', {
        type: 'text', inputMode: 'numeric', autocomplete: 'off', enterKeyHint: 'done', value: String(preset),
        'aria-labelledby': id, 'aria-describedby': hintId, class: 'entry',
    });
    input.setAttribute('inputmode', 'numeric');
    const hint = element('p', { id: hintId, class: 'entry-hint', 'aria-live': 'polite' });
    const cancel = element('button', { type: 'button', textContent: 'Cancel' });
    const ok = element('button', { type: 'submit', class: 'primary', textContent: 'OK' });
    const form = element('form', { method: 'dialog' }, [body, input, hint, element('div', { class: 'buttons' }, [cancel, ok])]);
    const dialog = element('dialog', { class: 'panel', 'aria-labelledby': id }, [form]);
    const update = () => {
        const { value, message, refused } = read(input.value);
        hint.textContent = message;
        input.setAttribute('aria-invalid', refused ? 'true' : 'false');
        ok.disabled = value === null;
    };
    let settled = false;
    const finish = (confirmed) => {
        const { value } = read(input.value);
        if (settled || (confirmed && value === null))
            return;
        settled = true;
        close(dialog);
        answered(confirmed, confirmed ? value : 0);
    };
    input.addEventListener('input', update);
    form.addEventListener('submit', (event) => {
        event.preventDefault();
        finish(true);
    });
    cancel.addEventListener('click', () => finish(false));
    openDialog(dialog, () => finish(false));
    update();
    input.focus();
    input.select();
}

// The login stand-in; `answered(allowed)` runs once.
export function askLogin(permissions, answered) {
    const { id, body } = titled(`Korvane would like to post to your Facebook timeline.\n\nPermissions asked: ${permissions}\n\n`
        + 'This is a stand-in: nothing leaves this device.');
    const deny = element('button', { type: 'button', textContent: 'Deny' });
    const allow = element('button', { type: 'button', class: 'primary', textContent: 'Allow' });
    const dialog = element('dialog', { class: 'panel', 'aria-labelledby': id }, [body, element('div', { class: 'buttons' }, [deny, allow])]);
    openYesNo(dialog, deny, allow, answered);
    allow.focus();
}

// The full-screen advert stand-in.
export function showInterstitial() {
    const heading = element('h2', { id: 'advert-heading', textContent: 'Advertisement' });
    const card = element('div', { class: 'advert-card' }, [heading,
        element('p', { textContent: 'A full-screen advert shows here on a phone.' }),
        element('p', { textContent: 'This stand-in loads nothing from the network.' })]);
    const closeButton = element('button', { type: 'button', class: 'advert-close', 'aria-label': 'Close advert', textContent: '\u00d7' });
    const dialog = element('dialog', { class: 'advert', 'aria-labelledby': 'advert-heading' }, [closeButton, card]);
    const done = () => close(dialog);
    closeButton.addEventListener('click', done);
    openDialog(dialog, done);
    closeButton.focus();
}

// A dialog of the page itself (not of the app) with a title, content and a close button.
export function showPanel(title, content) {
    const heading = panelHeading(title);
    const ok = element('button', { type: 'button', class: 'primary', textContent: 'Close' });
    const dialog = element('dialog', { class: 'panel page-panel', 'aria-labelledby': heading.id },
        [heading, element('div', { class: 'panel-content' }, content), element('div', { class: 'buttons' }, [ok])]);
    const done = () => close(dialog);
    ok.addEventListener('click', done);
    openDialog(dialog, done);
    ok.focus();
}

// A choice of the page's own: Cancel, or the action named by `confirm`; `answered(confirmed)` runs once.
export function askChoice(title, text, confirm, answered) {
    const heading = panelHeading(title);
    const cancel = element('button', { type: 'button', textContent: 'Cancel' });
    const ok = element('button', { type: 'button', class: 'primary', textContent: confirm });
    const dialog = element('dialog', { class: 'panel page-panel', 'aria-labelledby': heading.id },
        [heading, element('div', { class: 'dialog-text' }, paragraphs(text)), element('div', { class: 'buttons' }, [cancel, ok])]);
    openYesNo(dialog, cancel, ok, answered);
    cancel.focus();
}
