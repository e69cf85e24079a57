// The page around the app's canvas: the service worker, and what a screen reader or a keyboard
// gets in place of the canvas: one invisible button for every labelled button image of the last
// frame drawn, and the screen's words in a polite live region.

const countdownInterval = 10_000;

async function app() {
    if (!window.korvane && document.readyState === 'loading')
        await new Promise((resolve) => document.addEventListener('DOMContentLoaded', resolve, { once: true }));
    while (!window.korvane)
        await new Promise((resolve) => setTimeout(resolve, 20));
    return window.korvane;
}

// The build the server has now; offline, the service worker answers with the one it holds.
async function registerServiceWorker() {
    if (!('serviceWorker' in navigator))
        return;
    try {
        const response = await fetch('build-manifest.json', { cache: 'no-store' });
        const { version } = await response.json();
        await navigator.serviceWorker.register(`sw.js?v=${encodeURIComponent(version)}`, { updateViaCache: 'none' });
    } catch (error) {
        console.warn('Korvane works online only for now:', error);
    }
}

function element(tag, attributes, parent) {
    const node = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes))
        node.setAttribute(name, value);
    parent.append(node);
    return node;
}

function addStyles() {
    element('style', {}, document.head).textContent = `
#korvane-access { position: fixed; inset: 0; pointer-events: none; }
#korvane-access button {
  position: fixed; margin: 0; padding: 0; border: 0; border-radius: 12px;
  background: transparent; pointer-events: none; }
#korvane-access button:focus-visible { outline: 3px solid #1F2A7A; outline-offset: 2px; box-shadow: inset 0 0 0 3px #FFFFFF; }
.korvane-unseen {
  position: absolute; width: 1px; height: 1px; margin: -1px; padding: 0; border: 0;
  overflow: hidden; clip: rect(0 0 0 0); clip-path: inset(50%); white-space: nowrap; }`;
}

// Taps on the canvas go straight through the buttons (pointer-events: none); a screen reader's
// activation or Enter and Space on a focused button arrive as its click.
class AccessLayer {
    constructor(korvane) {
        this.korvane = korvane;
        this.layer = element('div', { id: 'korvane-access' }, document.body);
        this.live = element('div', { 'aria-live': 'polite', class: 'korvane-unseen' }, document.body);
        this.buttons = new Map();
        this.buttonsKey = '';
        this.spoken = null;
        this.spokenAt = -Infinity;
    }

    update() {
        const commands = this.korvane.commands();
        this.updateButtons(commands);
        this.updateLive(commands);
    }

    labelledImages(commands) {
        const manifest = this.korvane.manifest;
        return commands.filter((c) => c.kind === 'image' && manifest[c.name]?.label)
            .sort((a, b) => a.y - b.y || a.x - b.x);
    }

    updateButtons(commands) {
        const images = this.labelledImages(commands);
        const key = images.map((c) => `${c.name}@${c.x},${c.y}`).join(' ');
        if (key === this.buttonsKey)
            return;
        this.buttonsKey = key;
        const hadFocus = this.layer.contains(document.activeElement);
        const kept = new Map();
        for (const image of images) {
            const id = `${image.name}@${image.x},${image.y}`;
            let button = this.buttons.get(id);
            if (!button) {
                button = element('button', { type: 'button' }, this.layer);
                element('span', { class: 'korvane-unseen' }, button).textContent = this.korvane.manifest[image.name].label;
                button.addEventListener('click', () => this.korvane.tap(image.x, image.y));
            }
            button.dataset.image = image.name;
            this.buttons.delete(id);
            kept.set(id, { button, image });
        }
        for (const { button } of this.buttons.values())
            button.remove();
        this.buttons = kept;
        for (const { button } of kept.values())
            this.layer.append(button); // top to bottom, the order of Tab
        this.place();
        if (hadFocus && !this.layer.contains(document.activeElement))
            kept.values().next().value?.button.focus();
    }

    place() {
        for (const { button, image } of this.buttons.values()) {
            const size = this.korvane.manifest[image.name];
            const topLeft = this.korvane.canvasToClient(image.x - size.width / 2, image.y - size.height / 2);
            const bottomRight = this.korvane.canvasToClient(image.x + size.width / 2, image.y + size.height / 2);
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
    addStyles();
    const korvane = await app();
    try {
        await korvane.ready;
    } catch {
        passEarlyMessages(false);
        return; // another tab has the app: this one touches nothing
    }
    passEarlyMessages(true);
    const access = new AccessLayer(korvane);
    access.update();
    korvane.events.addEventListener('drawn', () => access.update());
    window.addEventListener('resize', () => access.place());
    window.visualViewport?.addEventListener('resize', () => access.place());
    registerServiceWorker();
}

start();
