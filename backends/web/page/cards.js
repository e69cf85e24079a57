// The page's own cards over the app, in the app's style: the question before Back leaves the app,
// and the notice that the app trains upright. Both take the taps meant for the app behind them.
import { close, openDialog } from './dialogs.js';
import { element } from './dom.js';

export const leaveQuestion = 'Leave Korvane? The sets you have finished are kept.';
export const uprightNotice = 'Turn your phone upright to train.';

// A phone lying down: its short side is too short for the app's text and taps. Tablets and desktop
// windows keep the letterboxed app in any shape.
const sidewaysPhone = '(orientation: landscape) and (max-height: 599.98px) and (pointer: coarse)';

function card(id, text, buttons) {
    const body = element('div', { class: 'dialog-text', id }, [element('p', { textContent: text })]);
    return element('dialog', { class: 'panel', 'aria-labelledby': id }, buttons ? [body, element('div', { class: 'buttons' }, buttons)] : [body]);
}

// Stay (and Escape, and Back) closes the card; Leave closes it and runs `leave`. The app runs on
// behind it.
export function askToLeave(leave) {
    const stay = element('button', { type: 'button', class: 'primary', textContent: 'Stay' });
    const go = element('button', { type: 'button', textContent: 'Leave' });
    const dialog = card('leave-question', leaveQuestion, [stay, go]);
    stay.addEventListener('click', () => close(dialog));
    go.addEventListener('click', () => {
        close(dialog);
        leave();
    });
    openDialog(dialog, () => close(dialog));
    stay.focus();
}

// Shows the upright notice while the phone lies down; `changed()` runs when it turns. The notice
// has no dismiss of its own: it goes when the phone is upright again.
export class UprightWatch {
    constructor() {
        this.query = window.matchMedia(sidewaysPhone);
        this.dialog = card('upright-notice', uprightNotice);
        this.dialog.classList.add('upright');
        this.dialog.addEventListener('cancel', (event) => event.preventDefault());
        // A close the page cannot refuse (the system's Back) leaves the notice up while it holds.
        this.dialog.addEventListener('close', () => this.update());
        this.changed = () => {};
        this.query.addEventListener('change', () => {
            this.update();
            this.changed();
        });
        this.update();
    }

    sideways() { return this.query.matches; }

    update() {
        if (this.sideways() && !this.dialog.open) {
            document.body.append(this.dialog);
            this.dialog.showModal();
        } else if (!this.sideways() && this.dialog.isConnected) {
            this.dialog.close();
            this.dialog.remove();
        }
    }
}
