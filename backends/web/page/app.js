// Korvane in a browser page: loads the app's module and art, runs its frames
// at 30 a second on the clock, draws what changed, and turns presses into taps.
import createKorvane from './korvane.js';
import { askInteger, askLogin, showInterstitial, showMessage } from './dialogs.js';
import { setUpMenu } from './menu.js';
import { loadArt } from './art.js';
import { Renderer, canvasHeight, canvasWidth, decodeDrawList } from './renderer.js';
import { openLink, Reminders, Sound, storage, WakeLock } from './services.js';

const framePeriod = 1000 / 30;
// A frame may run this much before its time, so that the display's refresh nearest to it runs it.
const frameSlack = 4;
// After the page was hidden, the frames it missed run at once, up to this many (10 minutes).
const maxCatchUp = 30 * 60 * 10;
const lockName = 'korvane-app';
export const refusal = 'Korvane is open in another tab. This page takes over when that one is closed.';

const events = new EventTarget();
let resolveReady;
let rejectReady;
const ready = new Promise((resolve, reject) => {
    resolveReady = resolve;
    rejectReady = reject;
});
ready.catch(() => {});

const korvane = {
    ready,
    events,
    manifest: null,
    frame: () => 0,
    scene: () => '',
    commands: () => [],
    screen: () => '',
    state: () => '',
    saveFile: () => '',
    canvasToClient: (x, y) => ({ x, y }),
    tap: () => {},
};
window.korvane = korvane;

// The one app per origin: held for the page's life, never waited for.
function takeLock() {
    if (!navigator.locks)
        return Promise.resolve(true);
    return new Promise((resolve) => {
        navigator.locks.request(lockName, { ifAvailable: true }, (lock) => {
            resolve(lock !== null);
            return lock ? new Promise(() => {}) : undefined;
        }).catch(() => resolve(true));
    });
}

function refuse() {
    document.body.classList.add('refused');
    const notice = document.getElementById('refusal');
    notice.textContent = refusal;
    notice.hidden = false;
    rejectReady(new Error(refusal));
    // Once the other tab lets go, this one starts afresh.
    navigator.locks?.request(lockName, () => location.reload()).catch(() => {});
}

function zone() { return new Date().getTimezoneOffset(); }

async function main() {
    const lockHeld = await takeLock();
    if (!lockHeld) {
        refuse();
        return;
    }
    navigator.storage?.persist?.().catch(() => {});

    const canvas = document.getElementById('canvas');
    const stage = document.getElementById('stage');
    const sound = new Sound();
    const wakeLock = new WakeLock();
    const reminders = new Reminders('icon-192.png');
    const loadingArt = loadArt();
    // The click is first needed after the first tap: the first frame does not wait for it.
    loadingArt.then(({ manifest }) => Object.entries(manifest.sounds).forEach(([name, file]) => sound.load(name, file))).catch(() => {});
    const [module, art] = await Promise.all([createKorvane(), loadingArt]);

    let app = null;
    let bannerShown = false;
    let modalOpen = false;
    const host = {
        load: (key) => storage.load(key),
        store: (key, bytes) => storage.store(key, bytes),
        erase: (key) => storage.erase(key),
        keepAwake: () => wakeLock.keep(),
        playSound: (name) => sound.play(name),
        openLink: (url) => openLink(url),
        log: (line) => console.log(line),
        showMessage: (modal, text) => {
            if (modal)
                modalOpen = true;
            showMessage(text, () => {
                app.messageClosed(modal);
                modalOpen = app.modalOpen();
                if (modal)
                    restartPace();
            });
        },
        askInteger: (id, prompt, preset) => askInteger(prompt, preset, (confirmed, value) => app.answer(id, confirmed, value)),
        showNotification: (id, title, body) => reminders.show(id, title, body),
        showBanner: () => {
            bannerShown = true;
            needsDraw = true;
        },
        showInterstitial: () => showInterstitial(),
        askLogin: (permissions) => askLogin(permissions, (allowed) => app.loginAnswered(allowed)),
    };
    app = new module.WebApp(host, {
        userAgent: navigator.userAgent,
        touchPoints: navigator.maxTouchPoints ?? 0,
        seed: crypto.getRandomValues(new Uint32Array(2)).reduce((a, b) => a * 2 ** 21 + (b >>> 11), 0),
        lockHeld,
    });

    const renderer = new Renderer(canvas, art);
    let commands = [];
    let commandsVersion = -1;
    let drawnVersion = -1;
    let drawnFrames = '';
    let needsDraw = true;

    const currentCommands = () => {
        const version = app.drawVersion();
        if (version !== commandsVersion) {
            commands = decodeDrawList(app.drawBytes());
            commandsVersion = version;
        }
        return commands;
    };

    // The canvas fills the stage at the canvas's shape, sharp at the device's pixel ratio.
    const layout = () => {
        const box = stage.getBoundingClientRect();
        // Whole device pixels first, so that the canvas maps one to one onto the screen.
        const ratio = window.devicePixelRatio || 1;
        const fit = Math.min(box.width / canvasWidth, box.height / canvasHeight);
        const width = Math.max(1, Math.floor(canvasWidth * fit * ratio));
        const height = Math.max(1, Math.min(Math.floor(box.height * ratio), Math.round(width * canvasHeight / canvasWidth)));
        canvas.style.width = `${width / ratio}px`;
        canvas.style.height = `${height / ratio}px`;
        if (canvas.width !== width || canvas.height !== height) {
            canvas.width = width;
            canvas.height = height;
        }
        renderer.setScale(width / canvasWidth);
        needsDraw = true;
    };

    // What the canvas shows, to tell whether a frame changed it.
    const picture = () => {
        const list = currentCommands();
        const frameNumber = app.frameNumber();
        return { list, frameNumber, shown: renderer.shownFrames(list, frameNumber) };
    };
    const changed = ({ shown }) => needsDraw || commandsVersion !== drawnVersion || shown !== drawnFrames;
    const draw = () => {
        const now = picture();
        if (!changed(now))
            return;
        // A screen is drawn with all its pictures or not at all: until they are in, the last one stays.
        if (!art.pictures.ready(now.list)) {
            art.pictures.load(now.list).then(wake);
            return;
        }
        // A list that stayed the same changed only in its animations: only their boxes are drawn again.
        const same = !needsDraw && commandsVersion === drawnVersion;
        renderer.draw(now.list, now.frameNumber, bannerShown, same ? renderer.animatedBoxes(now.list) : null);
        drawnVersion = commandsVersion;
        drawnFrames = now.shown;
        needsDraw = false;
        quiet = 0;
        events.dispatchEvent(new Event('drawn'));
    };

    // Frames follow the clock: the n-th frame since `anchor` runs at anchor + n / 30 s.
    let anchor = performance.now();
    let ran = 0;
    function restartPace() {
        anchor = performance.now();
        ran = 0;
    }
    const runDue = () => {
        let due = Math.floor((performance.now() - anchor + frameSlack) / framePeriod) - ran;
        if (due <= 0)
            return;
        if (due > maxCatchUp) {
            ran += due - maxCatchUp;
            due = maxCatchUp;
        }
        for (let i = 0; i < due; ++i) {
            if (modalOpen || app.modalOpen()) {
                modalOpen = true;
                restartPace();
                return;
            }
            app.frame(Date.now(), zone());
            ++ran;
            ++quiet;
        }
    };

    // Frames run in animation frames, one a frame rather than one a display
    // refresh: the page sleeps until the next frame is nearly due. Once the
    // picture has stood still for a second, the frames run on the timer alone
    // and an animation frame is asked for only when there is something to draw.
    let quiet = 0;
    let scheduled = false;
    const visible = () => document.visibilityState !== 'hidden';
    const tick = () => {
        scheduled = false;
        if (!visible())
            return;
        runDue();
        draw();
        schedule();
    };
    const idleTick = () => {
        scheduled = false;
        idleTimer = null;
        if (!visible())
            return;
        runDue();
        if (changed(picture())) {
            quiet = 0;
            scheduled = true;
            requestAnimationFrame(tick);
            return;
        }
        schedule();
    };
    let idleTimer = null;
    const schedule = () => {
        if (scheduled)
            return;
        scheduled = true;
        const wait = Math.max(0, anchor + (ran + 1) * framePeriod - frameSlack - performance.now());
        // Timers round their delay down; a tick a millisecond late still runs its frame.
        if (quiet >= 30)
            idleTimer = setTimeout(idleTick, Math.ceil(wait) + 1);
        else if (wait > 1)
            setTimeout(() => requestAnimationFrame(tick), wait);
        else
            requestAnimationFrame(tick);
    };
    // A press is answered in an animation frame: the frame that takes it changes the picture.
    const wake = () => {
        quiet = 0;
        if (idleTimer !== null) {
            clearTimeout(idleTimer);
            idleTimer = null;
            scheduled = false;
            schedule();
        }
    };

    const toCanvas = (clientX, clientY) => {
        const box = canvas.getBoundingClientRect();
        return { x: (clientX - box.left) * canvasWidth / box.width, y: (clientY - box.top) * canvasHeight / box.height };
    };
    const ripple = (clientX, clientY) => {
        const stageBox = stage.getBoundingClientRect();
        const spot = document.createElement('span');
        spot.className = 'ripple';
        spot.style.left = `${clientX - stageBox.left}px`;
        spot.style.top = `${clientY - stageBox.top}px`;
        spot.addEventListener('animationend', () => spot.remove());
        stage.append(spot);
    };
    canvas.addEventListener('pointerdown', (event) => {
        if (!event.isPrimary || (event.pointerType === 'mouse' && event.button !== 0))
            return;
        event.preventDefault();
        wake();
        sound.unlock();
        const at = toCanvas(event.clientX, event.clientY);
        if (at.x < 0 || at.y < 0 || at.x >= canvasWidth || at.y >= canvasHeight)
            return;
        ripple(event.clientX, event.clientY);
        app.tap(at.x, at.y);
        // Reminders are asked for where they make sense: on the training record.
        if (app.scene() === 'rm_record')
            reminders.ask().catch(() => {});
    });
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());

    document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'visible') {
            // The frames missed while hidden run at once; then the picture is drawn.
            runDue();
            draw();
            schedule();
        }
    });
    // While hidden, reminders that come due are shown; the frames deliver them on return.
    setInterval(() => {
        if (document.visibilityState === 'hidden')
            app.showDueNotifications(Date.now(), zone());
    }, 30000);
    navigator.serviceWorker?.addEventListener('message', (event) => {
        if (event.data?.type === 'notification-click')
            app.notificationClicked(Number(event.data.id));
    });

    new ResizeObserver(layout).observe(stage);
    window.addEventListener('resize', layout);

    Object.assign(korvane, {
        manifest: Object.fromEntries(Object.entries(art.manifest.images).map(([name, image]) => {
            const entry = { name, width: image.width, height: image.height, frames: image.frames };
            if (image.label)
                entry.label = image.label;
            return [name, entry];
        })),
        frame: () => app.frameNumber(),
        scene: () => app.scene(),
        commands: () => currentCommands().map((command) => ({ ...command, colour: command.colour && [...command.colour] })),
        screen: () => app.screen(),
        state: () => app.state(),
        saveFile: () => app.saveText(),
        canvasToClient: (x, y) => {
            const box = canvas.getBoundingClientRect();
            return { x: box.left + x * box.width / canvasWidth, y: box.top + y * box.height / canvasHeight };
        },
        tap: (x, y) => {
            wake();
            app.tap(x, y);
        },
    });
    setUpMenu({ app, reminders });

    // Frame 0 starts the app and draws nothing; the first picture is frame 1's.
    if (!app.start(Date.now(), zone())) {
        refuse();
        return;
    }
    app.frame(Date.now(), zone());
    await Promise.all([art.fonts, art.pictures.load(currentCommands())]);
    restartPace();
    layout();
    draw();
    schedule();
    resolveReady();
    art.pictures.loadAll();
}

main().catch((error) => {
    console.error(error);
    rejectReady(error);
});
