// Reminders offered in context: after a finished day, the record shows a card once, and only its
// "Turn on" asks the browser for permission. A card of the page, over the top of the canvas; the
// app under it goes on taking taps.
import { element } from './dom.js';

const offeredKey = 'korvane/reminders-offered';

function showCard(reminders) {
    const text = element('p', { id: 'reminder-card-text', textContent: 'Korvane can remind you when it is time to train. Turn on reminders?' });
    const notNow = element('button', { type: 'button', textContent: 'Not now' });
    const turnOn = element('button', { type: 'button', class: 'primary', textContent: 'Turn on' });
    const card = element('section', { class: 'page-card', role: 'dialog', 'aria-labelledby': text.id },
        [text, element('div', { class: 'buttons' }, [notNow, turnOn])]);
    notNow.addEventListener('click', () => card.remove());
    turnOn.addEventListener('click', () => {
        card.remove();
        reminders.ask().catch(() => {});
    });
    document.getElementById('app').append(card);
}

export function offerReminders({ host, reminders }) {
    host.addEventListener('showing', () => {
        if (host.showing !== 'day-record' || localStorage.getItem(offeredKey) || reminders.permission() !== 'default' || !reminders.enabled())
            return;
        try {
            localStorage.setItem(offeredKey, '1');
        } catch {
            // storage full: offered again after the next day
        }
        showCard(reminders);
    });
}
