// The page's own cards over the app: the question before Back leaves the app, and the notice that
// the app trains upright. Both take the taps meant for the app behind them.
import { Card } from './card.js';
import { element } from './dom.js';

export const uprightNotice = 'Turn your phone upright to train.';

// A phone lying down: its short side is too short for the app's text and taps. Tablets and desktop
// windows keep the letterboxed app in any shape.
const sidewaysPhone = '(orientation: landscape) and (max-height: 599.98px) and (pointer: coarse)';

// `question` is the app's words for the screen shown. Stay (and Escape, and Back) closes the card;
// Leave closes it and runs `leave`; with changes not stored, "Download save file" runs `save`. The
// app runs on behind it.
export function askToLeave({ question, leave, save = null }) {
    const stay = { label: 'Stay', run: () => {}, primary: true };
    const buttons = save ? [stay, { label: 'Download save file', run: save }] : [stay];
    new Card({
        id: 'leave-question',
        text: question,
        buttons: [...buttons, { label: 'Leave', run: leave }],
        dismiss: () => {},
    }).show();
}

const secondsLeft = (seconds) => `The rest goes on: ${seconds} ${seconds === 1 ? 'second' : 'seconds'} left`;
const restOver = 'Rest over: turn your phone upright to go on';

// Shows the upright notice while the phone lies down; `changed()` runs when it turns. The notice
// has no dismiss of its own: it goes when the phone is upright again. While a countdown runs behind
// it, `countdown()` gives its seconds left by the clock (null when none runs), shown under the
// notice and falling each second, as the screen will show them once the frames missed have run.
export class UprightWatch {
    constructor() {
        this.query = window.matchMedia(sidewaysPhone);
        this.card = new Card({ id: 'upright-notice', text: uprightNotice });
        // Outside the words that name the card, so that its name stays as it is.
        this.left = element('p', { class: 'upright-countdown', hidden: true });
        this.card.dialog.append(this.left);
        this.timer = null;
        // A close the page cannot refuse (the system's Back) leaves the notice up while it holds.
        this.card.dialog.addEventListener('close', () => this.update());
        this.changed = () => {};
        this.countdown = () => null;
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
            this.tick();
            this.timer ??= setInterval(() => this.tick(), 250);
        } else if (!this.sideways()) {
            this.card.close();
            clearInterval(this.timer);
            this.timer = null;
        }
    }

    tick() {
        const seconds = this.countdown();
        this.left.hidden = seconds === null;
        const text = seconds === null ? '' : seconds > 0 ? secondsLeft(seconds) : restOver;
        if (this.left.textContent !== text)
            this.left.textContent = text;
    }
}
