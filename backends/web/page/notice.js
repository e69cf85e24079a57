// The page's own notices: above the app, staying until what they tell is put right, with the ways
// out as buttons. Notices that need nothing of the user are never shown this way. A compact notice
// is a strip in the page's flow between the bar and the app, so that it covers nothing of the app
// and nothing covers it: its words on at most two lines and its buttons on one, and what to do
// about it (`detail`) behind its Details button.
import { element } from './dom.js';

export class Notice {
    constructor(name, { compact = false } = {}) {
        this.compact = compact;
        this.words = element('p', { class: 'notice-words' });
        this.detail = element('p', { class: 'notice-detail' });
        this.status = element('p', { class: 'notice-status', 'aria-live': 'polite' });
        this.buttons = element('div', { class: 'notice-buttons' });
        const parts = [this.words, this.detail, this.status, this.buttons];
        if (compact) {
            this.more = element('div', { class: 'notice-more', id: `notice-${name}-more`, hidden: true }, [this.detail]);
            this.toggle = element('button', { type: 'button', textContent: 'Details', 'aria-expanded': 'false', 'aria-controls': this.more.id });
            this.toggle.addEventListener('click', () => this.showDetails(this.more.hidden));
            parts.splice(0, parts.length, this.words, this.buttons, this.more);
        }
        this.node = element('section', { class: compact ? 'notice strip' : 'notice', 'data-notice': name, role: 'alert', hidden: true }, parts);
        document.getElementById('app').insertBefore(this.node, document.getElementById('stage'));
    }

    // `actions`: [{ label, run }], in the order shown; the first is the one to try first.
    show(text, detail, actions) {
        this.said = { text, detail };
        this.words.textContent = text;
        this.detail.textContent = detail;
        this.status.textContent = '';
        const buttons = actions.map(({ label, run }, index) => {
            const button = element('button', { type: 'button', textContent: label, class: index === 0 ? 'primary' : '' });
            button.addEventListener('click', run);
            return button;
        });
        this.buttons.replaceChildren(...buttons, ...(this.compact ? [this.toggle] : []));
        if (this.compact)
            this.showDetails(false);
        this.node.hidden = false;
    }

    showDetails(open) {
        this.more.hidden = !open;
        this.toggle.setAttribute('aria-expanded', String(open));
    }

    // A word on the last try: under the notice's text, or in a compact notice in place of it, the
    // text going to the head of its details.
    say(text) {
        if (!this.compact) {
            this.status.textContent = text;
            return;
        }
        this.words.textContent = text;
        this.detail.textContent = `${this.said.text} ${this.said.detail}`;
    }

    hide() { this.node.hidden = true; }
}
