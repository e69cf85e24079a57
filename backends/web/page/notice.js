// The page's own notices: a strip above the app that stays until what it tells is put right, with
// the ways out as buttons. Notices that need nothing of the user are never shown this way.
import { element } from './dom.js';

export class Notice {
    constructor(name) {
        this.words = element('p', { class: 'notice-words' });
        this.detail = element('p', { class: 'notice-detail' });
        this.status = element('p', { class: 'notice-status', 'aria-live': 'polite' });
        this.buttons = element('div', { class: 'notice-buttons' });
        this.node = element('section', { class: 'notice', 'data-notice': name, role: 'alert', hidden: true },
            [this.words, this.detail, this.status, this.buttons]);
        document.getElementById('app').insertBefore(this.node, document.getElementById('stage'));
    }

    // `actions`: [{ label, run }], in the order shown; the first is the one to try first.
    show(text, detail, actions) {
        this.words.textContent = text;
        this.detail.textContent = detail;
        this.status.textContent = '';
        this.buttons.replaceChildren(...actions.map(({ label, run }, index) => {
            const button = element('button', { type: 'button', textContent: label, class: index === 0 ? 'primary' : '' });
            button.addEventListener('click', run);
            return button;
        }));
        this.node.hidden = false;
    }

    // A word on the last try, under the notice's text.
    say(text) { this.status.textContent = text; }

    hide() { this.node.hidden = true; }
}
