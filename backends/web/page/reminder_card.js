// Reminders offered in context: after a finished day, the record shows a card once, and only its
// "Turn on" asks the browser for permission; "Not now", Escape and Back let it go.
import './contract.js';
import { Card } from './modal_card.js';
import { pageKeys } from './storage.js';

const { showing } = globalThis.korvaneContract;

function showCard(reminders) {
    new Card({
        id: 'reminder-card-text',
        text: 'Korvane can remind you when it is time to train. Turn on reminders?',
        buttons: [
            { label: 'Not now', run: () => {} },
            { label: 'Turn on', run: () => reminders.ask().catch(() => {}), primary: true },
        ],
        dismiss: () => {},
        place: 'low',
    }).show();
}

export function offerReminders({ host, reminders }) {
    host.addEventListener('showing', () => {
        if (host.showing !== showing.dayRecord || localStorage.getItem(pageKeys.remindersOffered) || reminders.permission() !== 'default' || !reminders.enabled())
            return;
        try {
            localStorage.setItem(pageKeys.remindersOffered, '1');
        } catch {
            // storage full: offered again after the next day
        }
        showCard(reminders);
    });
}
