// Reminders offered in context: after a finished day, the record shows a card once, and only its
// "Turn on" asks the browser for permission; "Not now", Escape and Back let it go.
import './contract.js';
import { Card } from './modal_card.js';
import { pageKeys } from './storage.js';

const { showing, storageStates } = globalThis.korvaneContract;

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

// While the app's changes are not stored, the storage notice is the one thing shown: the offer waits
// until storing works, if the record still shows then.
export function offerReminders({ host, reminders }) {
    let waiting = false;
    const offer = () => {
        waiting = false;
        if (localStorage.getItem(pageKeys.remindersOffered) || reminders.permission() !== 'default' || !reminders.enabled())
            return;
        if (host.storageState.state !== storageStates.stored) {
            waiting = true;
            return;
        }
        try {
            localStorage.setItem(pageKeys.remindersOffered, '1');
        } catch {
            // storage full: offered again after the next day
        }
        showCard(reminders);
    };
    host.addEventListener('showing', () => {
        waiting = false;
        if (host.showing === showing.dayRecord)
            offer();
    });
    host.addEventListener('storage', () => {
        if (waiting && host.showing === showing.dayRecord)
            offer();
    });
}
