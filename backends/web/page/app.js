// Korvane in a browser page: loads the app's module and art, runs its frames at 30 a second on the
// clock, sleeping while nothing changes (pacer.js), draws what changed (view.js), and turns presses
// into taps. `korvane` is the running app for the rest of the page (shell.js) and for the tests, as
// window.korvane too.
import { loadArt } from './art.js';
import { keepBack } from './back.js';
import { UprightWatch } from './cards.js';
import { Host, notificationsKey } from './host.js';
import { boxToClient, fitCanvas, onCanvas, toCanvas, toClient } from './layout.js';
import { blocked, insecure, refusal, showRefusal, showStop, startModule, takeLock } from './loading.js';
import { setUpMenu } from './menu.js';
import { FramePacer, framesPerSecond } from './pacer.js';
import { offerReminders } from './reminder_card.js';
import { setUpRescue } from './rescue.js';
import { Reminders, Sound, WakeLock, siteDataBlocked } from './services.js';
import { element, inNextTask, whenIdle } from './dom.js';
import { Renderer } from './renderer.js';
import { View } from './view.js';

const events = new EventTarget();
let resolveReady;
let rejectReady;
const ready = new Promise((resolve, reject) => {
    resolveReady = resolve;
    rejectReady = reject;
});
ready.catch(() => {});

// Until `ready` settles, the app answers as one with nothing on its canvas.
export const korvane = {
    ready,
    events,
    manifest: null,
    frame: () => 0,
    scene: () => '',
    commands: () => [],
    drawList: () => [],
    screen: () => '',
    state: () => '',
    saveFile: () => '',
    rescueText: () => '',
    canvasToClient: (x, y) => ({ x, y }),
    tap: () => {},
    drawVector: () => false,
    redrawWhole: () => {},
};
window.korvane = korvane;

function zone() { return new Date().getTimezoneOffset(); }

function refuse() {
    showRefusal();
    rejectReady(new Error(refusal));
}

function ripple(stage, clientX, clientY) {
    const stageBox = stage.getBoundingClientRect();
    const spot = element('span', { class: 'ripple' });
    spot.style.left = `${clientX - stageBox.left}px`;
    spot.style.top = `${clientY - stageBox.top}px`;
    spot.addEventListener('animationend', () => spot.remove());
    stage.append(spot);
}

// The manifest as the page's other parts read it: each image's size, frames and label.
function imagesOf(manifest) {
    return Object.fromEntries(Object.entries(manifest.images).map(([name, image]) => {
        const entry = { name, width: image.width, height: image.height, frames: image.frames };
        if (image.label)
            entry.label = image.label;
        return [name, entry];
    }));
}

// Presses become taps; the page's reminders and the service worker's word of a tapped one reach
// the app.
function listen({ app, pacer, view, canvas, stage, sound }) {
    canvas.addEventListener('pointerdown', (event) => {
        if (!event.isPrimary || (event.pointerType === 'mouse' && event.button !== 0))
            return;
        event.preventDefault();
        sound.unlock();
        const at = toCanvas(canvas, event.clientX, event.clientY);
        if (!onCanvas(at))
            return;
        ripple(stage, event.clientX, event.clientY);
        app.tap(at.x, at.y);
    });
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());

    // While hidden, reminders that come due are shown; the frames deliver them on return.
    setInterval(() => {
        if (document.visibilityState === 'hidden')
            app.showDueNotifications(Date.now(), zone());
    }, 30000);
    navigator.serviceWorker?.addEventListener('message', (event) => {
        if (event.data?.type === 'notification-click')
            app.notificationClicked(Number(event.data.id));
    });

    const layout = () => {
        view.layout();
        pacer.redraw();
    };
    new ResizeObserver(layout).observe(stage);
    window.addEventListener('resize', layout);
}

// A page that cannot keep the record safely runs no app, and says why.
function stop(text) {
    showStop(text);
    rejectReady(new Error(text));
}

async function main() {
    if (!window.isSecureContext) {
        stop(insecure);
        return;
    }
    if (siteDataBlocked()) {
        stop(blocked);
        return;
    }
    // The module starts and the art's fonts load while the claim is asked for: neither touches the
    // save file.
    const sound = new Sound();
    const art = loadArt();
    const starting = startModule();
    starting.catch(() => {});
    const canvas = document.getElementById('canvas');
    const stage = document.getElementById('stage');
    // While the module and the claim are on their way, the canvas's pixels are made in the app's
    // background: the first draw on a canvas of a new size makes them, milliseconds at a phone's
    // scale.
    const renderer = new Renderer(canvas, art);
    renderer.setScale(fitCanvas(canvas, stage));
    renderer.fillBackground();
    const lockHeld = await takeLock();
    if (!lockHeld) {
        refuse();
        return;
    }
    navigator.storage?.persist?.().catch(() => {});

    const reminders = new Reminders('icon-192.png');
    const host = new Host({ sound, wakeLock: new WakeLock(), reminders });
    const module = await starting;

    const app = new module.WebApp(host, {
        userAgent: navigator.userAgent,
        touchPoints: navigator.maxTouchPoints ?? 0,
        seed: crypto.getRandomValues(new Uint32Array(2)).reduce((a, b) => a * 2 ** 21 + (b >>> 11), 0),
        lockHeld,
    });
    host.attach(app, module.readTypedWhole);
    const view = new View({ canvas, stage, app, art, renderer, host, events });
    // A phone lying down pauses the app behind a notice; upright, the frames it missed run at once.
    // Whether it lies down is kept as it changes: asking the media query every frame costs a still
    // screen as much as the app's own frame.
    const upright = new UprightWatch();
    let sideways = upright.sideways();
    // The zone is asked once a wake, not once a frame.
    let frameZone = zone();
    const step = (time) => view.stepped(app.frame(time, frameZone));
    const wake = () => {
        frameZone = zone();
        return { frames: app.framesToWake(), ms: app.msToServiceChange() };
    };
    const pacer = new FramePacer({ step, held: () => host.held(), view, wake, paused: () => sideways });
    // Whatever reaches the app from outside wakes it: the frames due run first, then the frames
    // that take it run at once.
    for (const name of ['tap', 'back', 'answer', 'messageClosed', 'loginAnswered', 'notificationClicked']) {
        const deliver = app[name].bind(app);
        app[name] = (...args) => {
            pacer.input();
            return deliver(...args);
        };
    }
    // The turned canvas is drawn at once, as the paused app runs no frame to draw it.
    upright.changed = () => {
        sideways = upright.sideways();
        pacer.draw();
        pacer.resume();
    };
    upright.countdown = () => {
        const frames = app.countdownFrames();
        return frames === null ? null : Math.max(0, Math.ceil((frames - pacer.behind()) / framesPerSecond));
    };
    view.picturesLoaded = () => pacer.redraw();
    host.addEventListener('banner', () => view.invalidate());
    host.addEventListener('modal-closed', () => {
        pacer.restart();
        pacer.redraw();
    });
    listen({ app, pacer, view, canvas, stage, sound });

    Object.assign(korvane, {
        manifest: imagesOf(art.manifest),
        // The frames a sleeping page has not run yet are run first: the count is the clock's.
        frame: () => {
            pacer.catchUp();
            return app.frameNumber();
        },
        scene: () => app.scene(),
        commands: () => view.commands().map((command) => ({ ...command, colour: command.colour && [...command.colour] })),
        // The list itself, for the page's own readers, which leave it as it is.
        drawList: () => view.commands(),
        screen: () => app.screen(),
        state: () => app.state(),
        saveFile: () => app.saveText(),
        rescueText: () => app.rescueText(),
        canvasToClient: (x, y) => toClient(canvas, x, y),
        // The same from the canvas's box as the last layout read it: no layout is forced.
        laidOutToClient: (x, y) => boxToClient(view.box, x, y),
        tap: (x, y) => app.tap(x, y),
        // A picture of the first screen drawn from its drawing list over a width x height box of a
        // 2D context, as a sprite is baked; false for a picture that has none.
        drawVector: (ctx, file, width, height) => art.pictures.drawVector(ctx, file, width, height),
        // How the last picture was drawn: 'whole', 'patch' (where it changed) or 'erase' (the
        // last screen's marks cleared).
        drawnAs: () => renderer.drawnAs,
        // The whole picture drawn again at once, as after a resize.
        redrawWhole: () => {
            view.invalidate();
            view.draw();
        },
    });

    // Frame 0 starts the app and draws nothing; the first picture is frame 1's.
    if (!app.start(Date.now(), zone())) {
        refuse();
        return;
    }
    // The reminders as the launch left them, for the worker's copy below.
    const pending = localStorage.getItem(notificationsKey);
    view.stepped(app.frame(Date.now(), zone()));
    await Promise.all([art.fonts, art.pictures.load(view.commands())]);
    // The first frame at once: it draws the first screen's pictures from their drawing lists and
    // sets up the fonts of its texts as it draws them, in one short task and one paint. The rest of
    // the art is baked in idle time after it.
    pacer.restart();
    view.layout();
    pacer.draw();
    pacer.schedule();
    resolveReady();
    // The page around the canvas, in the task after the first frame, which it need not wait for:
    // the menu, Back, the rescue of unsaved changes, the offer of reminders, the worker's copy of
    // the reminders with what was tapped meanwhile, and the click, first needed at the first tap
    // (fetched at the start, it held a page still downloading its files 7 ms in Chromium).
    inNextTask(() => {
        setUpMenu({ app, reminders });
        keepBack({ app, wake: () => pacer.wake() });
        setUpRescue({ app, host });
        offerReminders({ host, reminders });
        reminders.start(pending).catch(() => {});
        reminders.settle(pending, (id) => app.notificationClicked(id)).catch(() => {});
        Object.entries(art.manifest.sounds).forEach(([name, file]) => sound.load(name, file));
    });
    inNextTask(() => {
        view.bakeAhead();
        art.pictures.loadAll().then(() => view.bakeAhead());
    });
    // The record's long sections made ready for their first read while nothing else is asked.
    whenIdle(() => app.prepareReads());
}

main().catch((error) => {
    console.error(error);
    rejectReady(error);
});
