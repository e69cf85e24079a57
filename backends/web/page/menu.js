// The page's menu, outside the app's canvas: the save file out and back in,
// the outbox of wall posts, and the reminders' permission.
import { showPanel } from './dialogs.js';
import { element } from './dom.js';
import { showProgress } from './progress.js';

function download(name, text) {
    const url = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    const link = element('a', { href: url, download: name });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// The whole file, or nothing: a file that is not UTF-8 text is not read as one.
async function readWhole(file) {
    const bytes = await file.arrayBuffer();
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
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

export function setUpMenu({ app, reminders }) {
    const button = document.getElementById('menu-button');
    const menu = document.getElementById('menu');
    const picker = document.getElementById('restore-file');
    const remindersItem = document.getElementById('menu-reminders');

    const items = () => [...menu.querySelectorAll('[role="menuitem"]')].filter((item) => !item.hidden);
    const setOpen = (open) => {
        menu.hidden = !open;
        button.setAttribute('aria-expanded', String(open));
        if (open) {
            remindersItem.hidden = reminders.permission() !== 'default';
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
        download: () => download('savedata.ini', app.saveText()),
        restore: () => picker.click(),
        outbox: () => showPanel('Outbox', outboxContent(app.outbox())),
        progress: () => showProgress(app, button),
        reminders: () => reminders.ask().catch(() => {}),
    };
    for (const item of menu.querySelectorAll('[data-action]')) {
        item.addEventListener('click', () => {
            setOpen(false);
            actions[item.dataset.action]();
        });
    }

    picker.addEventListener('change', async () => {
        const file = picker.files?.[0];
        picker.value = '';
        if (!file)
            return;
        let text = null;
        try {
            text = await readWhole(file);
        } catch {
            text = null;
        }
        if (text === null || !app.restore(text)) {
            showPanel('Restore save file', [element('p', {
                textContent: `${file.name} is not a Korvane save file, or it could not be read whole. Nothing was changed.`,
            })]);
            return;
        }
        // The app starts again on the restored record.
        location.reload();
    });
}
