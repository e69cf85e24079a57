// The app as the browser holds it: one tab at a time, the whole build kept offline by the service
// worker, and a new build taken at the next start, never in the middle of a session.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { App, countPermissionAsks, freshDataDir, launchBrowser, launchPersistent, phone, prepareContext, serveSite, siteDir, stored, whyNoChromium } from './support.mjs';

const skip = await whyNoChromium();
if (skip)
    console.log(`web tests skipped: ${skip}`);

async function activeWorker(page) {
    return page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        const worker = registration.active;
        if (worker.state !== 'activated')
            await new Promise((resolve) => worker.addEventListener('statechange', () => worker.state === 'activated' && resolve()));
        return worker.scriptURL;
    });
}

describe('the app in the browser', { skip: skip ?? false, timeout: 120_000 }, () => {
    let browser;

    before(async () => {
        browser = await launchBrowser();
    });

    after(async () => {
        await browser?.close();
    });

    async function newContext(options) {
        const context = await browser.newContext(phone);
        await prepareContext(context, options);
        return context;
    }

    test('a second tab says Korvane is open in another tab, and touches nothing', { timeout: 60_000 }, async () => {
        const server = await serveSite();
        const context = await newContext({ clock: '2026-03-07T09:30:00' });
        try {
            const first = await App.open(context, server.url);
            await first.pause();
            await first.tapAfterLock(320, 500);
            assert.equal(await first.scene(), 'rm_training');
            const question = first.page.getByRole('dialog', { name: /how fit you are/ });
            await question.locator('input[inputmode="numeric"]').fill('30');
            await question.getByRole('button', { name: 'OK' }).tap();
            await first.wait(100);
            const saved = await first.saveFile();
            assert.equal(stored(saved, 'save1', 'Progress'), '113');
            const storage = () => first.page.evaluate(() => JSON.stringify(Object.entries(localStorage).sort()));
            const before = await storage();

            const second = await context.newPage();
            await second.goto(server.url);
            await second.waitForFunction(() => window.korvane);
            const refusal = await second.evaluate(() => window.korvane.ready.then(() => null, (error) => String(error?.message ?? error)));
            assert.match(refusal ?? 'the second tab started the app', /another tab/i);
            assert.match(await second.locator('body').innerText(), /another tab/i);
            await second.close();

            // The first tab goes on as before; nothing in the site's storage changed.
            assert.equal(await storage(), before);
            assert.equal(await first.saveFile(), saved);
            await first.tap(320, 850);
            assert.equal(await first.waitForScene('rm_start'), 'rm_start');
        } finally {
            await context.close();
            await server.close();
        }
    });

    test('a screen is drawn once its pictures are in: the first without waiting for the rest, none with one missing', { timeout: 60_000 }, async () => {
        const server = await serveSite();
        // No worker, so that the held picture is asked of the network, where the route holds it.
        const context = await browser.newContext({ ...phone, serviceWorkers: 'block' });
        await prepareContext(context, { clock: '2026-03-07T09:30:00' });
        let release;
        const held = new Promise((resolve) => { release = resolve; });
        await context.route('**/images/spr_fb.svg', async (route) => {
            await held;
            await route.continue();
        });
        try {
            const app = await Promise.race([App.open(context, server.url),
                new Promise((resolve, reject) => setTimeout(() => reject(new Error('the first frame waited for the record page\'s picture')), 10_000))]);
            await app.pause();
            const buttons = () => app.page.locator('#korvane-access button').allInnerTexts();
            const menuButtons = await buttons();
            assert.ok(menuButtons.includes('Record'), menuButtons.join());

            // The record page's Share picture is held: the main menu stays on the canvas meanwhile.
            await app.tapAfterLock(320, 710);
            assert.equal(await app.scene(), 'rm_record');
            await app.wait(500);
            assert.deepEqual(await buttons(), menuButtons);

            release();
            for (let i = 0; i < 40 && (await buttons()).length !== 3; ++i)
                await app.wait(50);
            assert.deepEqual(await buttons(), ['Next', 'Share', 'Continue']);
            // The Share picture's own blue, not the placeholder's pale one.
            const pixel = await app.page.evaluate(([x, y]) => {
                const canvas = document.getElementById('canvas');
                const scale = canvas.width / 640;
                return [...canvas.getContext('2d').getImageData(Math.round(x * scale), Math.round(y * scale), 1, 1).data.slice(0, 3)];
            }, [200, 720]);
            assert.deepEqual(pixel, [0x4C, 0x5F, 0xD5]);
        } finally {
            release();
            await context.close();
            await server.close();
        }
    });

    test('with the service worker active, the app starts with no network', { timeout: 60_000 }, async () => {
        const server = await serveSite();
        const context = await newContext();
        try {
            const app = await App.open(context, server.url);
            assert.match(await activeWorker(app.page), /sw\.js\?v=/);
            await context.setOffline(true);
            await server.close(); // offline for the worker too

            const failed = [];
            app.page.on('requestfailed', (request) => failed.push(request.url()));
            await app.page.reload();
            await app.ready();
            assert.equal(await app.scene(), 'rm_start');
            assert.ok((await app.texts()).includes('Korvane'), 'the main menu\'s title');
            assert.deepEqual(failed, []);
            await app.tapAfterLock(320, 500);
            assert.equal(await app.scene(), 'rm_training');
        } finally {
            await context.close();
            await server.close();
        }
    });

    test('installable: the browser reads the manifest with no error and finds nothing against installing', { timeout: 60_000 }, async () => {
        const server = await serveSite();
        const dataDir = freshDataDir();
        const context = await launchPersistent(dataDir);
        try {
            await prepareContext(context);
            const app = await App.open(context, server.url, { page: context.pages()[0] });
            await activeWorker(app.page);
            const cdp = await context.newCDPSession(app.page);
            const { errors, manifest } = await cdp.send('Page.getAppManifest');
            assert.deepEqual(errors, []);
            assert.equal(manifest.name, 'Korvane');
            assert.equal(manifest.display, 'kStandalone');
            assert.equal(manifest.orientation, 'PORTRAIT');
            assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);

            const members = JSON.parse(fs.readFileSync(path.join(siteDir, 'manifest.webmanifest'), 'utf8'));
            const { icons, screenshots, shortcuts } = members;
            assert.equal(members.lang, 'en');
            assert.match(members.description, /plank/);
            assert.deepEqual(members.categories, ['health', 'fitness']);
            assert.deepEqual(shortcuts.map((shortcut) => [shortcut.name, shortcut.url]), [['Progress', './?view=progress']]);
            assert.ok(screenshots.some((shot) => shot.form_factor === 'narrow'), 'a narrow screenshot');
            assert.deepEqual(manifest.screenshots?.map((shot) => new URL(shot.image?.url ?? shot.image?.src ?? shot.url ?? shot.src).pathname),
                screenshots.map((shot) => `/${shot.src}`), `the browser reads the screenshots: ${JSON.stringify(manifest.screenshots)}`);
            assert.ok(icons.some((icon) => icon.purpose === 'maskable'), 'a maskable icon');
            const touchIcon = await app.page.evaluate(() => document.querySelector('link[rel="apple-touch-icon"]')?.getAttribute('href'));
            assert.ok(icons.some((icon) => icon.src === touchIcon), `the apple-touch-icon ${touchIcon} is one of the icons`);
            for (const icon of [...icons, ...screenshots].filter((i) => i.type === 'image/png')) {
                const size = await app.page.evaluate(async (src) => {
                    const bitmap = await createImageBitmap(await (await fetch(src)).blob());
                    return `${bitmap.width}x${bitmap.height}`;
                }, icon.src);
                assert.equal(size, icon.sizes, icon.src);
            }
        } finally {
            await context.close();
            await server.close();
            fs.rmSync(dataDir, { recursive: true, force: true });
        }
    });

    test('taps on the main menu and the record pages never ask for reminders', { timeout: 60_000 }, async () => {
        const server = await serveSite();
        const context = await newContext();
        await context.addInitScript(countPermissionAsks);
        try {
            const app = await App.open(context, server.url);
            const asks = () => app.page.evaluate(() => window.permissionAsks);
            await app.tapAfterLock(320, 300); // the main menu's title
            await app.tapAfterLock(320, 710); // the record
            assert.equal(await app.waitForScene('rm_record'), 'rm_record');
            assert.equal(await asks(), 0, 'asked on the main menu');
            await app.tapAfterLock(510, 630); // the next record page
            assert.equal(await asks(), 0, 'asked on the record');
        } finally {
            await context.close();
            await server.close();
        }
    });

    // The click's source for a press is made after the last press played: started twice, a source
    // throws, and the app's frame with it.
    test('every press plays the click, each from a source of its own made before the press', { timeout: 60_000 }, async () => {
        const server = await serveSite();
        const context = await newContext();
        await context.addInitScript(() => {
            window.starts = [];
            const create = BaseAudioContext.prototype.createBufferSource;
            BaseAudioContext.prototype.createBufferSource = function () {
                const source = create.call(this);
                source.madeAt = performance.now();
                return source;
            };
            const start = AudioBufferSourceNode.prototype.start;
            AudioBufferSourceNode.prototype.start = function (...args) {
                window.starts.push({ frames: this.buffer?.length ?? 0, age: performance.now() - this.madeAt, again: this.started === true });
                this.started = true;
                return start.apply(this, args);
            };
        });
        try {
            const app = await App.open(context, server.url);
            const errors = [];
            app.page.on('pageerror', (error) => errors.push(error.message));
            await app.wait(1_000); // the click loads after the first frame
            for (let i = 0; i < 3; ++i) {
                await app.tapAfterLock(320, 710); // the record
                await app.tapAfterLock(320, 850); // continue
            }
            // The first press opens the audio device, and plays a silent sound of one frame in it.
            const clicks = (await app.page.evaluate(() => window.starts)).filter((start) => start.frames > 1);
            assert.deepEqual(errors, []);
            assert.ok(clicks.length >= 5, JSON.stringify(clicks));
            assert.ok(clicks.every((click) => !click.again), JSON.stringify(clicks));
            assert.ok(clicks.slice(1).every((click) => click.age > 100), JSON.stringify(clicks));
        } finally {
            await context.close();
            await server.close();
        }
    });

    test('a tapped reminder brings the app forward and counts as its delivery', { timeout: 60_000 }, async () => {
        const server = await serveSite();
        const context = await newContext();
        try {
            const app = await App.open(context, server.url);
            await activeWorker(app.page);
            const [worker] = context.serviceWorkers();
            const pending = await app.page.evaluate(() => localStorage.getItem('korvane/notifications.txt'));
            const id = Number(/^(\d+)\t/m.exec(pending)[1]);
            // What the worker does when the reminder is tapped (a test cannot tap one).
            await worker.evaluate((tapped) => openApp(tapped), id);
            const message = app.page.getByRole('dialog').filter({ hasText: 'Revisit Bonus' });
            await message.waitFor();
            assert.equal(stored(await app.saveFile(), 'save1', 'Credit'), '1000');
            await message.getByRole('button', { name: 'OK' }).tap();
        } finally {
            await context.close();
            await server.close();
        }
    });

    test('a reminder tapped while the page is still starting is delivered once it runs', { timeout: 60_000 }, async () => {
        const server = await serveSite();
        const context = await newContext();
        try {
            const first = await App.open(context, server.url);
            await activeWorker(first.page);
            const [worker] = context.serviceWorkers();
            const pending = await first.page.evaluate(() => localStorage.getItem('korvane/notifications.txt'));
            const id = Number(/^(\d+)\t/m.exec(pending)[1]);
            await first.page.close();

            // The app's module arrives late, as on a slow phone: the worker's message comes first.
            // The worker must fetch it, so its cached copy goes; a copy served from the cache
            // would let the app start before the message on a fast machine.
            await worker.evaluate(async () => {
                for (const name of await caches.keys())
                    await (await caches.open(name)).delete('korvane.wasm', { ignoreSearch: true });
            });
            await context.route('**/korvane.wasm', async (route) => {
                await new Promise((resolve) => setTimeout(resolve, 1500));
                await route.continue();
            });
            const page = await context.newPage();
            await page.goto(server.url, { waitUntil: 'domcontentloaded' });
            await worker.evaluate((tapped) => openApp(tapped), id);
            assert.equal(await page.evaluate(() => window.korvane.frame()), 0, 'the app was already running');
            const app = new App(page);
            await app.ready();
            const message = page.getByRole('dialog').filter({ hasText: 'Revisit Bonus' });
            await message.waitFor();
            assert.equal(stored(await app.saveFile(), 'save1', 'Credit'), '1000');
        } finally {
            await context.close();
            await server.close();
        }
    });

    test('a new build is taken at the next start, not by a reload', { timeout: 60_000 }, async () => {
        // A copy of the site whose build changes while the app runs.
        const dir = freshDataDir();
        fs.cpSync(siteDir, dir, { recursive: true });
        const manifestFile = path.join(dir, 'build-manifest.json');
        const manifest = JSON.parse(fs.readFileSync(manifestFile, 'utf8'));
        const server = await serveSite(dir);
        const context = await newContext();
        const probe = 'manifest.webmanifest';
        const served = async (page) => page.evaluate(async (file) => (await (await fetch(file)).json()).description, probe);
        try {
            const app = await App.open(context, server.url);
            const first = await activeWorker(app.page);
            const old = await served(app.page);

            const changed = JSON.parse(fs.readFileSync(path.join(dir, probe), 'utf8'));
            changed.description = 'the next build';
            fs.writeFileSync(path.join(dir, probe), JSON.stringify(changed));
            fs.writeFileSync(manifestFile, JSON.stringify({ ...manifest, version: `${manifest.version}-next` }));

            await app.page.reload();
            await app.ready();
            assert.equal(await served(app.page), old, 'a reload mixed two builds');
            // The new build installs beside the running one and waits.
            await app.page.waitForFunction(async () => {
                const registration = await navigator.serviceWorker.getRegistration();
                return registration?.waiting?.scriptURL.endsWith('-next');
            });
            assert.equal(await activeWorker(app.page), first);

            // The old build's worker lets go once its last page is gone, a moment after it closed:
            // a start meanwhile is still the old build's, and is closed again.
            await app.page.close();
            let next;
            for (let start = 0; start < 20; ++start) {
                next = await context.newPage();
                await next.goto(server.url);
                await new App(next).ready();
                if ((await activeWorker(next)).endsWith('-next'))
                    break;
                await next.close();
                await new Promise((resolve) => setTimeout(resolve, 250));
            }
            assert.match(await activeWorker(next), /-next$/);
            assert.equal(await served(next), 'the next build');
            const caches = await next.evaluate(() => caches.keys());
            assert.deepEqual(caches, [`korvane-${manifest.version}-next`]);
        } finally {
            await context.close();
            await server.close();
            fs.rmSync(dir, { recursive: true, force: true });
        }
    });
});
