// The page around the app's canvas: the service worker, and what a screen reader or a keyboard
// gets in place of the canvas: one invisible button for every place the last frame drawn takes
// taps on (its targets), and the screen's words in a polite live region.
import { korvane } from './app.js';
import { canvasHeight, canvasWidth } from './constants.js';
import { element, inNextTask } from './dom.js';
import { Notice } from './notice.js';

const countdownInterval = 10_000;

// The build the server has now; offline, the service worker answers with the one it holds. A first
// visit whose worker cannot keep every file of the build says so, with a retry: until one install
// succeeds the app works only online.
let offlineNotice = null;

function offlineFailed(why) {
    console.warn('Korvane works online only for now:', why);
    if (navigator.serviceWorker.controller)
        return; // an earlier build is installed and keeps working offline
    offlineNotice ??= new Notice('offline');
    offlineNotice.show('Korvane will not work offline yet: some of its files did not load.',
        'It works while this page is online. Try again when the connection is better.',
        [{ label: 'Try again', run: () => registerServiceWorker() }]);
}

// The browser itself keeps service workers off here (a private window, a setting): no retry helps,
// so the notice only says so, once, and goes when read.
function offlineRefused(why) {
    console.warn('Korvane works online only in this window:', why);
    offlineNotice ??= new Notice('offline');
    offlineNotice.show('Korvane cannot keep its files for offline use in this browser window.',
        'It works while this page is online.', [{ label: 'OK', run: () => offlineNotice.hide() }]);
}

async function registerServiceWorker() {
    if (!('serviceWorker' in navigator))
        return;
    offlineNotice?.say('Trying again\u2026');
    let registration;
    try {
        const response = await fetch('build-manifest.json', { cache: 'no-store' });
        const { version } = await response.json();
        try {
            registration = await navigator.serviceWorker.register(`sw.js?v=${encodeURIComponent(version)}`, { updateViaCache: 'none' });
        } catch (error) {
            // The worker's script not fetched is a load that failed; a SecurityError is the browser's no.
            if (error?.name === 'SecurityError')
                offlineRefused(error);
            else
                offlineFailed(error);
            return;
        }
        if (!registration)
            return; // a page whose workers are blocked from outside gets no registration to watch
        const worker = registration.installing ?? registration.waiting ?? registration.active;
        const settled = () => {
            if (worker.state === 'redundant' && !registration.active)
                offlineFailed(new Error('the service worker could not keep every file of the build'));
            else if (worker.state === 'activated')
                offlineNotice?.hide();
        };
        worker?.addEventListener('statechange', settled);
        if (worker)
            settled();
    } catch (error) {
        offlineFailed(error);
    }
}

// A caption as a screen reader should say it: the arrows drawn beside a page turn's word
// ("Next >>>", "<<< Previous") are decoration, not words.
function spoken(caption) {
    return caption.replace(/^[<>\s]+|[<>\s]+$/g, '') || caption;
}

// Whether a band takes a tap at a point: its bounds are strict, but a band may hold its top.
function holds(band, { x, y }) {
    return (band.topInside ? y >= band.top : y > band.top) && y < band.bottom && x > band.left && x < band.right;
}

// Taps on the canvas go straight through the buttons (pointer-events: none); a screen reader's
// activation or Enter and Space on a focused button arrive as its click.
class AccessLayer {
    constructor(korvane) {
        this.korvane = korvane;
        this.layer = document.body.appendChild(element('div', { id: 'korvane-access' }));
        this.live = document.body.appendChild(element('div', { 'aria-live': 'polite', class: 'korvane-unseen' }));
        this.buttons = new Map();
        this.buttonsKey = '';
        this.list = null;
        this.spoken = null;
        this.spokenAt = -Infinity;
    }

    // Follows the list drawn; a frame that only moved an animation on changes nothing here.
    update() {
        const commands = this.korvane.drawList();
        if (commands === this.list)
            return;
        this.list = commands;
        this.updateButtons(commands);
        this.updateLive(commands);
    }

    // What the frame offers to tap, as its targets say: each with its label, the box its button
    // covers and the point it taps, in canvas units, top to bottom. An image's label is the art's
    // and its box the image's; a caption is its own label and its box is its band on the canvas.
    // The point tapped is the middle of the band's part on the canvas, which the band holds.
    targets(commands) {
        const manifest = this.korvane.manifest;
        const targets = [];
        for (const c of commands) {
            if (c.kind !== 'target')
                continue;
            const { band } = c;
            const clamped = {
                left: Math.max(band.left, 0), top: Math.max(band.top, 0),
                right: Math.min(band.right, canvasWidth), bottom: Math.min(band.bottom, canvasHeight),
            };
            const at = { x: (clamped.left + clamped.right) / 2, y: (clamped.top + clamped.bottom) / 2 };
            if (!holds(band, at))
                continue; // off the canvas
            const image = c.image && manifest[c.image];
            if (c.image && !image?.label)
                continue;
            const box = image
                ? { left: c.x - image.width / 2, top: c.y - image.height / 2, right: c.x + image.width / 2, bottom: c.y + image.height / 2 }
                : clamped;
            const label = image ? image.label : spoken(c.caption);
            targets.push({
                id: `${label}@${box.left},${box.top},${box.right},${box.bottom}`, label, image: c.image, text: c.caption,
                at, box, held: c.held,
            });
        }
        return targets.sort((a, b) => a.at.y - b.at.y || a.at.x - b.at.x);
    }

    updateButtons(commands) {
        const targets = this.targets(commands);
        const key = targets.map((t) => `${t.id}${t.held ? ' held' : ''}`).join(' ');
        if (key === this.buttonsKey)
            return;
        this.buttonsKey = key;
        const focused = [...this.buttons.values()].find(({ button }) => button === document.activeElement);
        const kept = new Map();
        for (const target of targets) {
            let button = this.buttons.get(target.id)?.button;
            if (!button) {
                button = this.layer.appendChild(element('button', { type: 'button' }));
                button.append(element('span', { class: 'korvane-unseen', textContent: target.label }));
                button.addEventListener('click', () => {
                    if (button.getAttribute('aria-disabled') !== 'true')
                        this.korvane.tap(target.at.x, target.at.y);
                });
                if (target.image)
                    button.dataset.image = target.image;
                else
                    button.dataset.text = target.text;
            }
            // A screen ignores its first taps: its buttons are there, unavailable until it takes them.
            if (target.held)
                button.setAttribute('aria-disabled', 'true');
            else
                button.removeAttribute('aria-disabled');
            this.buttons.delete(target.id);
            kept.set(target.id, { button, target });
        }
        for (const { button } of this.buttons.values())
            button.remove();
        this.buttons = kept;
        for (const { button } of kept.values())
            this.layer.append(button); // top to bottom, the order of Tab
        this.place();
        // Focus lost with its button goes to the new screen's button of the same name, so that a
        // page turned by Next keeps Next, or else to the screen's first button.
        if (focused && !this.layer.contains(document.activeElement)) {
            const all = [...kept.values()];
            (all.find(({ target }) => target.label === focused.target.label) ?? all[0])?.button.focus();
        }
    }

    place() {
        for (const { button, target: { box } } of this.buttons.values()) {
            const topLeft = this.korvane.laidOutToClient(box.left, box.top);
            const bottomRight = this.korvane.laidOutToClient(box.right, box.bottom);
            Object.assign(button.style, {
                left: `${topLeft.x}px`,
                top: `${topLeft.y}px`,
                width: `${bottomRight.x - topLeft.x}px`,
                height: `${bottomRight.y - topLeft.y}px`,
            });
        }
    }

    // A screen whose words differ from the last ones spoken only in its numbers is counting (the
    // rest screen's seconds): it is spoken again only every 10 seconds.
    updateLive(commands) {
        const words = commands.filter((c) => c.kind === 'text').map((c) => c.text.replace(/\s*\r?\n\s*/g, ' ').trim())
            .filter((text) => text !== '');
        const text = words.join('. ');
        if (text === this.spoken?.text)
            return;
        const shape = words.map((word) => (/^-?\d+$/.test(word) ? '#' : word)).join('\n');
        const now = performance.now();
        if (shape === this.spoken?.shape && now - this.spokenAt < countdownInterval)
            return;
        this.spoken = { text, shape };
        this.spokenAt = now;
        this.live.textContent = text;
    }
}

// A tapped reminder can open this page, and the worker's word of it can come while the app is
// still loading, before it listens: it is kept and told again once the app runs.
function keepEarlyMessages() {
    const container = navigator.serviceWorker;
    if (!container)
        return () => {};
    const early = [];
    const keep = (event) => {
        if (event.data?.type === 'notification-click')
            early.push(event.data);
    };
    container.addEventListener('message', keep);
    container.startMessages();
    return (running) => {
        container.removeEventListener('message', keep);
        if (running) {
            for (const data of early)
                container.dispatchEvent(new MessageEvent('message', { data }));
        }
    };
}

async function start() {
    const passEarlyMessages = keepEarlyMessages();
    try {
        await korvane.ready;
    } catch {
        passEarlyMessages(false);
        return; // another tab has the app: this one touches nothing
    }
    passEarlyMessages(true);
    const access = new AccessLayer(korvane);
    access.update();
    // In a task after the frame that drew: the picture does not wait for the buttons and words.
    let updating = false;
    korvane.events.addEventListener('drawn', () => {
        if (updating)
            return;
        updating = true;
        inNextTask(() => {
            updating = false;
            access.update();
        });
    });
    korvane.events.addEventListener('layout', () => access.place());
    registerServiceWorker();
}

start();
