// The system's Back (a gesture, a button, history.back()) comes to the page first: the page keeps
// one history entry of its own above the one it was opened on, and takes it again after each Back.
// Back dismisses an open dialog as its own cancel does and closes the menu; otherwise the app
// says what it does on the screen shown (WebApp.back(), the same rule as the desktop's Escape and
// the driver's `back`): it presses the screen's way back itself, or the page leaves, or asks first
// with the app's words.
import './contract.js';
import { askToLeave } from './cards.js';
import { dismissTop } from './dialogs.js';
import { download } from './menu.js';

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

// `app` is the running WebApp, whose back() wakes the frames to answer the press it makes.
export function keepBack({ app }) {
    const menu = document.getElementById('menu');
    const menuButton = document.getElementById('menu-button');
    takeEntry();
    window.addEventListener('popstate', () => {
        if (onOwnEntry())
            return;
        if (dismissTop()) {
            takeEntry();
            return;
        }
        if (!menu.hidden) {
            menuButton.click();
            takeEntry();
            return;
        }
        const { kind, question, unsaved } = app.back();
        if (kind === contract.backKinds.leave) {
            leave(1);
            return;
        }
        takeEntry();
        if (kind !== contract.backKinds.press)
            askToLeave({ question, leave: () => leave(2), save: unsaved ? () => download(contract.files.save, app.rescueText()) : null });
    });
    document.addEventListener('pointerdown', takeEntry, { capture: true });
    window.addEventListener('pageshow', takeEntry);
}
