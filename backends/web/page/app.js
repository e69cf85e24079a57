// Korvane in a browser page: loads the app's module and art, runs its frames at 30 a second on the
// clock, sleeping while nothing changes (pacer.js), draws what changed (view.js), and turns presses
// into taps; then sets up the page around the canvas. `korvane` is the running app for the tests, as
// window.korvane: the page's own parts are handed what they use.
import './contract.js';
import { setUpAccess, targetsOf } from './access.js';
import { loadArt } from './art.js';
import { keepBack } from './back.js';
import { UprightWatch } from './cards.js';
import { Coach } from './coach.js';
import { Host } from './host.js';
import { boxToClient, fitCanvas, onCanvas, toCanvas, toClient } from './layout.js';
import {
    blocked, insecure, LeaseUnwritable, leaseUnwritable, refusal, showRefusal, showStop, startModule, takeLock,
} from './loading.js';
import { download, setUpMenu } from './menu.js';
import { keepEarlyMessages, registerServiceWorker } from './offline.js';
import { FramePacer, framesPerSecond } from './pacer.js';
import { offerReminders } from './reminder_card.js';
import { Reminders } from './reminders.js';
import { setUpRescue } from './rescue.js';
import { Sound } from './sound.js';
import { siteDataBlocked } from './storage.js';
import { element, inNextTask, whenIdle } from './dom.js';
import { Renderer } from './renderer.js';
import { View } from './view.js';
import { WakeLock } from './wake_lock.js';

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
    targets: () => [],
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

// A tapped reminder can open this page, and the worker's word of it can come while the app is still
// loading, before it listens: it is kept and told again once the app runs.
const passEarlyMessages = keepEarlyMessages();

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

const methodsOf = (prototype) => Object.getOwnPropertyNames(prototype).filter((name) => typeof prototype[name] === 'function');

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
function stop(text, actions = []) {
    showStop(text, actions);
    rejectReady(new Error(text));
}

// The app once it is made: what a failure later in the start offers to download.
let made = null;

// Anything thrown while the page starts: a clear page saying what failed, never a blank app, with
// the record the app holds to download when there is one.
function failedToStart(error) {
    console.error(error);
    let record = '';
    try {
        record = made?.rescueText() ?? '';
    } catch {
        // the module itself failed: it holds nothing to offer
    }
    const { files } = globalThis.korvaneContract;
    const actions = [{ label: 'Reload', run: () => location.reload() }];
    if (record)
        actions.unshift({ label: 'Download save file', run: () => download(files.save, record) });
    stop(`Korvane could not start: ${error?.message ?? error}.\n`
        + (record ? 'Download the save file to keep what the app holds, then reload the page.' : 'Reload the page to try again.'), actions);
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
    // A tab without the claim makes no app: it touches no stored file.
    let held;
    try {
        held = await takeLock();
    } catch (error) {
        if (!(error instanceof LeaseUnwritable))
            throw error;
        console.warn(`korvane: ${error.message}`);
        stop(leaseUnwritable, [{ label: 'Try again', run: () => location.reload() }]);
        return;
    }
    if (!held) {
        refuse();
        return;
    }
    navigator.storage?.persist?.().catch(() => {});

    const reminders = new Reminders('icon-192.png');
    const coach = new Coach(sound);
    const host = new Host({ sound, wakeLock: new WakeLock(), reminders, coach });
    const module = await starting;

    const app = new module.WebApp(host, {
        userAgent: navigator.userAgent,
        touchPoints: navigator.maxTouchPoints ?? 0,
        seed: crypto.getRandomValues(new Uint32Array(2)).reduce((a, b) => a * 2 ** 21 + (b >>> 11), 0),
    });
    made = app;
    host.attach(app, module.readTypedWhole);
    coach.attach(() => app.frameNumber());
    const view = new View({ canvas, stage, app, art, renderer, host, events });
    // A phone lying down pauses the app behind a notice; upright, the frames it missed run at once.
    // Whether it lies down is kept as it changes: asking the media query every frame costs a still
    // screen as much as the app's own frame.
    const upright = new UprightWatch();
    let sideways = upright.sideways();
    // The zone is asked once a wake, not once a frame.
    let frameZone = zone();
    const step = (time) => view.stepped(app.frame(time, frameZone));
    // The module's wake leaves the animations to the view, which knows their pace.
    const wake = () => {
        frameZone = zone();
        const toWork = app.framesToWake();
        const toPicture = view.framesToAnimationChange();
        return { frames: Math.min(toWork, toPicture), ms: app.msToServiceChange(), draws: toPicture <= toWork };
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

    // What the page's accessible layer reads of the screen and does to it.
    const screen = {
        manifest: imagesOf(art.manifest),
        drawList: () => view.commands(),
        tap: (x, y) => app.tap(x, y),
        // From the canvas's box as the last layout read it: no layout is forced.
        laidOutToClient: (x, y) => boxToClient(view.box, x, y),
    };
    Object.assign(korvane, {
        coach,
        manifest: screen.manifest,
        // The frames a sleeping page has not run yet are run first: the count is the clock's.
        frame: () => {
            pacer.catchUp();
            return app.frameNumber();
        },
        scene: () => app.scene(),
        commands: () => view.commands().map((command) => ({ ...command, colour: command.colour && [...command.colour] })),
        // What the frame offers to tap, each with its label, as the accessible layer offers it.
        targets: () => targetsOf(view.commands(), screen.manifest),
        screen: () => app.screen(),
        state: () => app.state(),
        saveFile: () => app.saveText(),
        rescueText: () => app.rescueText(),
        canvasToClient: (x, y) => toClient(canvas, x, y),
        tap: screen.tap,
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
        // The names each side of the seam offers the other, against the contract the build wrote.
        seam: () => ({ host: methodsOf(Host.prototype), app: methodsOf(Object.getPrototypeOf(app)), module: Object.keys(module) }),
    });

    // Frame 0 starts the app and draws nothing; the first picture is frame 1's. The app hands over
    // the pending reminders as it starts.
    app.start(Date.now(), zone());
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
    passEarlyMessages(true);
    setUpAccess(screen, events);
    registerServiceWorker();
    // The rest of the page around the canvas, in the task after the first frame, which it need not
    // wait for: the menu, Back, the rescue of unsaved changes, the offer of reminders, what was
    // tapped of the reminders meanwhile, and the click, first needed at the first tap, so that its
    // download does not queue beside the first frame's files.
    inNextTask(() => {
        setUpMenu({ app, reminders, coach });
        keepBack({ app });
        setUpRescue({ app, host, reminders });
        offerReminders({ host, reminders });
        reminders.start().catch(() => {});
        reminders.settle((id) => app.notificationClicked(id)).catch(() => {});
        Object.entries(art.manifest.sounds).forEach(([name, file]) => sound.load(name, file));
        coach.loadVoice();
    });
    inNextTask(() => {
        view.bakeAhead();
        art.pictures.loadAll().then(() => view.bakeAhead());
    });
    // The record's long sections made ready for their first read while nothing else is asked.
    whenIdle(() => app.prepareReads());
}

main().catch(failedToStart);
// A page that runs no app passes on no word of a tapped reminder.
ready.catch(() => passEarlyMessages(false));
