// The page's own cards over the app: the question before Back leaves the app, and the notice that
// the app trains upright. Both take the taps meant for the app behind them.
import { Card } from './modal_card.js';

export const leaveQuestion = 'Leave Korvane? The sets you have finished are kept.';
export const uprightNotice = 'Turn your phone upright to train.';

// A phone lying down: its short side is too short for the app's text and taps. Tablets and desktop
// windows keep the letterboxed app in any shape.
const sidewaysPhone = '(orientation: landscape) and (max-height: 599.98px) and (pointer: coarse)';

// Stay (and Escape, and Back) closes the card; Leave closes it and runs `leave`. The app runs on
// behind it.
export function askToLeave(leave) {
    new Card({
        id: 'leave-question',
        text: leaveQuestion,
        buttons: [{ label: 'Stay', run: () => {}, primary: true }, { label: 'Leave', run: leave }],
        dismiss: () => {},
    }).show();
}

// Shows the upright notice while the phone lies down; `changed()` runs when it turns. The notice
// has no dismiss of its own: it goes when the phone is upright again.
export class UprightWatch {
    constructor() {
        this.query = window.matchMedia(sidewaysPhone);
        this.card = new Card({ id: 'upright-notice', text: uprightNotice });
        // A close the page cannot refuse (the system's Back) leaves the notice up while it holds.
        this.card.dialog.addEventListener('close', () => this.update());
        this.changed = () => {};
        this.query.addEventListener('change', () => {
            this.update();
            this.changed();
        });
        this.update();
    }

    sideways() { return this.query.matches; }

    update() {
        if (this.sideways() && !this.card.open) {
            this.card.close();
            this.card.show();
        } else if (!this.sideways()) {
            this.card.close();
        }
    }
}
