// A card of the page's own over the app: a few words and the ways out, as a modal dialog. The app
// behind takes no tap while it shows, and Tab goes round the card's buttons only. Escape and the
// system's Back do what the card's safe dismiss does; a card without one stays until the page
// closes it.
import { close, showOnTop } from './dialogs.js';
import { element } from './dom.js';

export class Card {
    // `buttons`: [{ label, run, primary }], in the order shown, the first focused; each closes the
    // card, then runs. `dismiss`: what Escape and Back run after closing it, or null. `place`:
    // 'middle', or 'low' for a card about the screen behind it.
    constructor({ id, text, buttons = [], dismiss = null, place = 'middle' }) {
        const words = element('div', { class: 'dialog-text', id }, [element('p', { textContent: text })]);
        this.buttons = buttons.map(({ label, run, primary }) => {
            const button = element('button', { type: 'button', textContent: label, class: primary ? 'primary' : '' });
            button.addEventListener('click', () => this.closeThen(run));
            return button;
        });
        this.dialog = element('dialog', { class: `panel card ${place}`, 'aria-labelledby': id },
            this.buttons.length > 0 ? [words, element('div', { class: 'buttons' }, this.buttons)] : [words]);
        // With nothing to press, the card itself holds the focus.
        if (this.buttons.length === 0)
            this.dialog.tabIndex = -1;
        this.dismiss = dismiss && (() => this.closeThen(dismiss));
        this.dialog.addEventListener('cancel', (event) => {
            event.preventDefault();
            this.dismiss?.();
        });
        this.dialog.addEventListener('keydown', (event) => this.keepFocus(event));
    }

    get open() { return this.dialog.open; }

    show() {
        showOnTop(this.dialog, this.dismiss);
        (this.buttons[0] ?? this.dialog).focus();
    }

    close() {
        if (this.dialog.isConnected)
            close(this.dialog);
    }

    closeThen(run) {
        this.close();
        run();
    }

    // Past the last button Tab comes back to the first, and Shift+Tab the other way round.
    keepFocus(event) {
        if (event.key !== 'Tab')
            return;
        const first = this.buttons[0];
        const last = this.buttons.at(-1);
        const at = document.activeElement;
        if (!first || (event.shiftKey ? at === first || at === this.dialog : at === last)) {
            event.preventDefault();
            (event.shiftKey ? last : first)?.focus();
        }
    }
}
