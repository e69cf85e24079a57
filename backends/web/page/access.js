// What a screen reader or a keyboard gets in place of the app's canvas: one invisible button for
// every place the last frame drawn takes taps on (its targets), and the screen's words in a polite
// live region.
import { canvasHeight, canvasWidth } from './constants.js';
import { element, inNextTask } from './dom.js';

const countdownInterval = 10_000;

// A caption as a screen reader should say it: the arrows drawn beside a page turn's word
// ("Next >>>", "<<< Previous") are decoration, not words.
function spoken(caption) {
    return caption.replace(/^[<>\s]+|[<>\s]+$/g, '') || caption;
}

// Whether a band takes a tap at a point: its bounds are strict, but a band may hold its top.
function holds(band, { x, y }) {
    return (band.topInside ? y >= band.top : y > band.top) && y < band.bottom && x > band.left && x < band.right;
}

// What the frame offers to tap, as its targets say: each with its label, the box its button
// covers and the point it taps, in canvas units, top to bottom. An image's label is the art's
// and its box the image's; a caption is its own label and its box is its band on the canvas.
// The point tapped is the middle of the band's part on the canvas, which the band holds.
export function targetsOf(commands, manifest) {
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

// Taps on the canvas go straight through the buttons (pointer-events: none); a screen reader's
// activation or Enter and Space on a focused button arrive as its click.
class AccessLayer {
    // `screen`: the art's images by name (`manifest`), the last frame's draw list (`drawList()`),
    // a tap at canvas units (`tap(x, y)`) and a canvas point on the page as last laid out
    // (`laidOutToClient(x, y)`).
    constructor(screen) {
        this.screen = screen;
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
        const commands = this.screen.drawList();
        if (commands === this.list)
            return;
        this.list = commands;
        this.updateButtons(commands);
        this.updateLive(commands);
    }

    updateButtons(commands) {
        const targets = targetsOf(commands, this.screen.manifest);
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
                        this.screen.tap(target.at.x, target.at.y);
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
            const topLeft = this.screen.laidOutToClient(box.left, box.top);
            const bottomRight = this.screen.laidOutToClient(box.right, box.bottom);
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

// The layer made and kept up with the frames drawn (`events`' 'drawn') and the page's layout
// ('layout'), in a task after the frame that drew: the picture does not wait for the buttons and words.
export function setUpAccess(screen, events) {
    const access = new AccessLayer(screen);
    access.update();
    let updating = false;
    events.addEventListener('drawn', () => {
        if (updating)
            return;
        updating = true;
        inNextTask(() => {
            updating = false;
            access.update();
        });
    });
    events.addEventListener('layout', () => access.place());
}
