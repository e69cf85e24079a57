// The system's Back (a gesture, a button, history.back()) comes to the page first: the page keeps
// one history entry of its own above the one it was opened on, and takes it again after each Back.
// Back dismisses an open dialog as its own cancel does, leaves from the main menu, and anywhere
// else asks first.
import './contract.js';
import { askToLeave } from './cards.js';
import { dismissTop } from './dialogs.js';

const contract = globalThis.korvaneContract;
const marker = 'korvane';
const onOwnEntry = () => history.state?.[marker] === true;

function takeEntry() {
    if (!onOwnEntry())
        history.pushState({ [marker]: true }, '');
}

// Goes `steps` back, out of the page. Where nothing comes before it (an installed app's first
// page), the window is closed where the browser lets a script close it; otherwise the page stays,
// and takes its entry again at the next press.
function leave(steps) {
    const fallback = setTimeout(() => window.close(), 1000);
    window.addEventListener('pagehide', () => clearTimeout(fallback), { once: true });
    history.go(-steps);
}

// `showing()` names what the app shows (one of the contract's `showing`).
export function keepBack(showing) {
    const menu = document.getElementById('menu');
    const menuButton = document.getElementById('menu-button');
    takeEntry();
    window.addEventListener('popstate', () => {
        if (onOwnEntry())
            return;
        if (dismissTop()) {
            takeEntry();
        } else if (!menu.hidden) {
            menuButton.click();
            takeEntry();
        } else if (showing() === contract.showing.menu) {
            leave(1);
        } else {
            takeEntry();
            askToLeave(() => leave(2));
        }
    });
    document.addEventListener('pointerdown', takeEntry, { capture: true });
    window.addEventListener('pageshow', takeEntry);
}
