// What the web tests share: Debian's Chromium through playwright-core, a phone context, a static
// server for the built site on 127.0.0.1, and the moves of a user on the app's canvas.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const siteDir = process.env.KORVANE_SITE ?? path.resolve(here, '../../build/web/site');

// The seam between the app's module and the page, as the build wrote it from the C++ (contract.js):
// the keys of the app's files, the names of what shows and of the storage states, the methods.
async function loadContract() {
    const file = path.join(siteDir, 'contract.js');
    if (!fs.existsSync(file))
        return null;
    await import(pathToFileURL(file).href);
    return globalThis.korvaneContract;
}
export const contract = await loadContract();

export function chromiumPath() {
    if (process.env.CHROMIUM)
        return process.env.CHROMIUM;
    for (const name of ['chromium', 'chromium-browser']) {
        try {
            return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
        } catch {
            // not this one
        }
    }
    return null;
}

// Nothing leaves the machine: every host name but the loopback fails to resolve.
export const chromiumArgs = [
    '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-domain-reliability', '--no-pings',
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
];

export const phone = {
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 3,
    hasTouch: true,
    isMobile: true,
    timezoneId: 'UTC',
    locale: 'en-GB',
};

function launchOptions() {
    return { executablePath: chromiumPath(), headless: true, args: chromiumArgs };
}

// Why these tests cannot run here, or null when Chromium starts.
export async function whyNoChromium() {
    if (!chromiumPath())
        return 'no Chromium found (install Debian\'s chromium, or set CHROMIUM to its path)';
    try {
        const browser = await chromium.launch(launchOptions());
        await browser.close();
        return null;
    } catch (error) {
        return `Chromium cannot start: ${error.message.split('\n')[0]}`;
    }
}

export function launchBrowser() { return chromium.launch(launchOptions()); }

export function freshDataDir() { return fs.mkdtempSync(path.join(os.tmpdir(), 'korvane-web-')); }

// A context on a user data folder that outlives it, as a phone's browser keeps a site's storage.
export function launchPersistent(dataDir) {
    return chromium.launchPersistentContext(dataDir, { ...launchOptions(), ...phone });
}

const types = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
    '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.png': 'image/png', '.woff2': 'font/woff2',
    '.wav': 'audio/wav', '.mp3': 'audio/mpeg', '.ini': 'text/plain; charset=utf-8', '.txt': 'text/plain; charset=utf-8',
};

// Serves the site on 127.0.0.1 at a port of its own; counts what it sent.
export async function serveSite(dir = siteDir) {
    if (!fs.existsSync(path.join(dir, 'index.html')))
        throw new Error(`no site in ${dir}: run make web`);
    const stats = { requests: [], bytes: 0 };
    const server = http.createServer((request, response) => {
        const url = new URL(request.url, 'http://127.0.0.1');
        let file = path.join(dir, decodeURIComponent(url.pathname));
        if (!file.startsWith(dir)) {
            response.writeHead(403).end();
            return;
        }
        if (fs.existsSync(file) && fs.statSync(file).isDirectory())
            file = path.join(file, 'index.html');
        let body;
        let tag;
        try {
            body = fs.readFileSync(file);
            const stat = fs.statSync(file);
            tag = `"${stat.size}-${stat.mtimeMs}"`;
        } catch {
            response.writeHead(404).end();
            return;
        }
        // Every response is checked again before reuse, and a file not changed since is a 304.
        const headers = { 'Cache-Control': 'no-cache', ETag: tag };
        if (request.headers['if-none-match'] === tag) {
            response.writeHead(304, headers).end();
            stats.requests.push({ path: url.pathname, bytes: 0 });
            return;
        }
        Object.assign(headers, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream', 'Content-Length': body.length });
        response.writeHead(200, headers);
        response.end(request.method === 'HEAD' ? undefined : body);
        const sent = request.method === 'HEAD' ? 0 : body.length;
        stats.requests.push({ path: url.pathname, bytes: sent });
        stats.bytes += sent;
    });
    const sockets = new Set();
    server.on('connection', (socket) => {
        sockets.add(socket);
        socket.on('close', () => sockets.delete(socket));
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return {
        url: `http://127.0.0.1:${server.address().port}/`,
        stats,
        async close() {
            for (const socket of sockets)
                socket.destroy();
            await new Promise((resolve) => server.close(resolve));
        },
    };
}

// The site served and a browser for the tests of the enclosing describe, closed after them;
// `server`, `browser` and the site's `origin` are filled in before the first test.
export function siteAndBrowser() {
    const shared = {};
    before(async () => {
        shared.server = await serveSite();
        shared.browser = await launchBrowser();
        shared.origin = new URL(shared.server.url).origin;
    });
    after(async () => {
        await shared.browser?.close();
        await shared.server?.close();
    });
    return shared;
}

// Links the app opens are kept in window.openedLinks instead of leaving the machine; the page's
// visibility can be switched as a phone's lock switches it: hidden, no animation frames run.
const pageHooks = () => {
    window.openedLinks = [];
    window.open = (url) => {
        window.openedLinks.push(String(url));
        return null;
    };
    let hidden = false;
    let held = [];
    const frame = window.requestAnimationFrame.bind(window);
    Object.defineProperty(Document.prototype, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
    Object.defineProperty(Document.prototype, 'hidden', { configurable: true, get: () => hidden });
    window.requestAnimationFrame = (callback) => {
        if (!hidden)
            return frame(callback);
        held.push(callback);
        return -held.length;
    };
    window.testVisibility = (state) => {
        hidden = state === 'hidden';
        document.dispatchEvent(new Event('visibilitychange'));
        if (!hidden) {
            for (const callback of held)
                frame(callback);
            held = [];
        }
    };
};

// Every Content-Security-Policy violation of the context's pages, as the browser reports it.
const violationHook = () => document.addEventListener('securitypolicyviolation', (event) => {
    window.reportViolation(`${event.effectiveDirective} blocked ${event.blockedURI} at ${event.sourceFile}:${event.lineNumber}`);
});

// A context for the app. `clock` installs Playwright's clock at that local time before the app
// loads; call app.pause() once the app runs to move time only by hand. The page's policy
// violations, across reloads and pages, are pushed to `violations`.
export async function prepareContext(context, { clock, violations = [] } = {}) {
    if (clock)
        await context.clock.install({ time: new Date(clock) });
    await context.exposeBinding('reportViolation', (_source, text) => violations.push(text));
    await context.addInitScript(violationHook);
    await context.addInitScript(pageHooks);
    return { violations };
}

export class App {
    constructor(page) {
        this.page = page;
        this.paused = false;
    }

    static async open(context, url, options = {}) {
        const page = options.page ?? await context.newPage();
        await page.goto(url);
        const app = new App(page);
        await app.ready();
        return app;
    }

    async ready() {
        await this.page.waitForFunction(() => window.korvane);
        await this.page.evaluate(() => window.korvane.ready);
    }

    // From now on time moves only through wait(): frames are run to the millisecond. The clock
    // runs on meanwhile; a moment already past when the pause arrives is tried again further on.
    async pause() {
        for (let attempt = 0; ; ++attempt) {
            const now = await this.page.evaluate(() => Date.now());
            try {
                await this.page.clock.pauseAt(new Date(now + 250 * 2 ** attempt));
                break;
            } catch (error) {
                if (attempt >= 4 || !/past/.test(error.message))
                    throw error;
            }
        }
        this.paused = true;
    }

    async wait(ms) {
        if (this.paused)
            await this.page.clock.runFor(ms);
        else
            await this.page.waitForTimeout(ms);
    }

    scene() { return this.page.evaluate(() => window.korvane.scene()); }
    commands() { return this.page.evaluate(() => window.korvane.commands()); }
    saveFile() { return this.page.evaluate(() => window.korvane.saveFile()); }
    async texts() { return (await this.commands()).filter((c) => c.kind === 'text').map((c) => c.text); }
    async images() { return (await this.commands()).filter((c) => c.kind === 'image').map((c) => c.name); }

    // The advert stand-in that covers the screen a few seconds after the start: closed as a user
    // closes it.
    async closeAdvert() {
        const close = this.page.getByRole('button', { name: 'Close advert' });
        if (await close.count() > 0) {
            await close.tap();
            await this.wait(50);
        }
    }

    // What the last frame offers to tap, each with its label, as the page's accessible layer offers it.
    targets() { return this.page.evaluate(() => window.korvane.targets()); }

    // The target of the screen labelled `label` (the `nth` of them, top to bottom).
    async target(label, nth = 0) {
        const targets = await this.targets();
        const found = targets.filter((t) => t.label === label)[nth];
        if (!found)
            throw new Error(`no target "${label}" on the screen: ${targets.map((t) => t.label).join(', ')}`);
        return found;
    }

    // A finger on the target labelled `label`, as tap() puts one.
    async press(label, nth = 0) {
        await this.closeAdvert();
        const { at } = await this.target(label, nth);
        await this.tap(at.x, at.y);
    }

    // The same once the screen takes taps, as tapAfterLock().
    async pressAfterLock(label, nth = 0) {
        await this.waitForLock();
        await this.press(label, nth);
    }

    // A finger on the canvas at canvas units (x, y), then the frame that takes it.
    async tap(x, y) {
        await this.closeAdvert();
        const at = await this.page.evaluate(([cx, cy]) => window.korvane.canvasToClient(cx, cy), [x, y]);
        await this.page.touchscreen.tap(at.x, at.y);
        await this.wait(100);
    }

    // Most screens ignore taps for their first half second, counted in frames (15): on a loaded
    // machine the frames can fall behind the clock, so the app's own count is waited for too.
    async tapAfterLock(x, y) {
        await this.waitForLock();
        await this.tap(x, y);
    }

    async waitForLock() {
        const from = await this.page.evaluate(() => window.korvane.frame());
        await this.wait(600);
        for (let i = 0; i < 100 && await this.page.evaluate(() => window.korvane.frame()) < from + 18; ++i)
            await this.wait(50);
    }

    async waitForScene(scene) {
        for (let i = 0; i < 100 && await this.scene() !== scene; ++i)
            await this.wait(50);
        return this.scene();
    }

    // The number under `caption` on the screen: the rest's seconds, a set's count.
    async numberAfter(caption) {
        const texts = await this.texts();
        if (!texts.includes(caption))
            throw new Error(`no "${caption}" on the screen: ${texts}`);
        return Number(texts[texts.indexOf(caption) + 1]);
    }

    restSeconds() { return this.numberAfter('Now Rest For'); }
    pleaseComplete() { return this.numberAfter('Please Complete'); }

    // The first-run question answered by touch.
    async answerFitness(value) {
        const question = this.page.getByRole('dialog', { name: /how fit you are/ });
        await question.locator('input[inputmode="numeric"]').fill(value);
        await question.getByRole('button', { name: 'OK' }).tap();
        await this.wait(100);
    }

    // A moment after a start, the message of the revisit bonus closed as a user closes it, if the
    // start paid it; the credit after.
    async revisitBonus() {
        await this.wait(500);
        const message = this.page.getByRole('dialog').filter({ hasText: 'Revisit Bonus' });
        const paid = await message.count() > 0;
        if (paid)
            await message.getByRole('button', { name: 'OK' }).tap();
        return { paid, credit: stored(await this.saveFile(), 'save1', 'Credit') };
    }
}

// Reminders with the app closed. The browser's permission to wake the site's worker in the
// background, which headless Chromium gives once granted, as for an installed app.
export async function allowBackgroundSync(browser, context, origin) {
    const page = await context.newPage();
    const { targetInfo } = await (await context.newCDPSession(page)).send('Target.getTargetInfo');
    const session = await browser.newBrowserCDPSession();
    await session.send('Browser.setPermission', {
        permission: { name: 'periodic-background-sync' }, setting: 'granted', origin, browserContextId: targetInfo.browserContextId,
    });
    await page.close();
}

// For an init script: the browser's question for notifications, counted in window.permissionAsks
// and never answered.
export const countPermissionAsks = () => {
    window.permissionAsks = 0;
    Object.defineProperty(Notification, 'permission', { configurable: true, get: () => 'default' });
    Notification.requestPermission = () => {
        ++window.permissionAsks;
        return new Promise(() => {});
    };
};

// The ids of the reminders pending in the app's file (`text`): each line of one begins with its id.
export const pendingIds = (text) => [...(text ?? '').matchAll(/^(\d+)\t/gm)].map((match) => Number(match[1]));

// Until the worker's copy of the pending reminders holds the app's.
export function workerCopyCurrent(page) {
    return page.waitForFunction(async (key) => {
        const ids = [...(localStorage.getItem(key) ?? '').matchAll(/^(\d+)\t/gm)].map((match) => Number(match[1]));
        const copy = (await globalThis.korvaneReminderStore.reminders()).map((reminder) => reminder.id);
        return ids.length > 0 && JSON.stringify(copy) === JSON.stringify(ids);
    }, contract.keys.notifications);
}

// Reminder 1 made due an hour ago, where the app and the worker each read it: both fire times moved
// by the same span, the worker's in UTC milliseconds, the app's file in its microseconds. `page` is
// of the site, with reminder_store.js loaded.
export function makeReminderDue(page) {
    return page.evaluate(async (key) => {
        const store = globalThis.korvaneReminderStore;
        const copy = await store.reminders();
        const first = copy.find((reminder) => reminder.id === 1);
        const by = Date.now() - 3_600_000 - first.fireAt;
        const text = localStorage.getItem(key).replace(/^1\t(-?[0-9]+)\t/m, (_, at) => `1\t${Number(at) + Math.round(by * 1000)}\t`);
        localStorage.setItem(key, text);
        await store.writeReminders(copy.map((reminder) => (reminder === first ? { ...reminder, fireAt: reminder.fireAt + by } : reminder)));
    }, contract.keys.notifications);
}

export const shownNotifications = (page) => page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    return (await registration.getNotifications()).map((n) => ({ title: n.title, body: n.body, id: n.data?.id }));
});

// The browser's periodic wake-up of the worker, then what it shows once it has settled.
export async function wakeWorker(page, origin) {
    const session = await page.context().newCDPSession(page);
    const registered = new Promise((resolve) => session.on('ServiceWorker.workerRegistrationUpdated', ({ registrations }) => {
        const found = registrations.find((r) => !r.isDeleted && r.scopeURL.startsWith(origin));
        if (found)
            resolve(found.registrationId);
    }));
    await session.send('ServiceWorker.enable');
    const registrationId = await registered;
    await session.send('ServiceWorker.dispatchPeriodicSyncEvent', { origin, registrationId, tag: 'korvane-reminders' });
    await page.waitForTimeout(1000);
    await session.detach();
    return shownNotifications(page);
}

// The Progress view opened from its menu item: the time from the click to the frame after its
// chart is in the page, that frame drawn.
export const progressOpeningTime = (page) => page.evaluate(() => new Promise((resolve) => {
    const start = performance.now();
    const seen = new MutationObserver(() => {
        if (!document.querySelector('dialog.progress svg'))
            return;
        seen.disconnect();
        requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start)));
    });
    seen.observe(document.body, { childList: true, subtree: true });
    document.querySelector('[data-action="progress"]').click();
}));

// Reads `key` of `section` from the text of a save file.
export function stored(saveFile, section, key) {
    let current = null;
    for (const raw of saveFile.split(/\r?\n/)) {
        const line = raw.trim();
        const header = /^\[(.*)\]$/.exec(line);
        if (header) {
            current = header[1];
            continue;
        }
        const pair = /^([^=;#]+?)\s*=\s*(.*)$/.exec(line);
        if (pair && current === section && pair[1] === key)
            return pair[2];
    }
    return undefined;
}
