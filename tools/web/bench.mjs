// The web app's speed and size figures, measured in headless Chromium on this machine, with the
// site served by Caddy as make serve serves it (compressed), on port PORT or a free one.
// Usage: PORT=8080 node tools/web/bench.mjs [start record static rest tap access progress] (all when none
// is named; make bench-web builds the site first and runs them all).
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serveWithCaddy, whyNoCaddy } from '../../tests/web/caddy.mjs';
import { App, contract, launchBrowser, phone, prepareContext, progressOpeningTime, whyNoChromium } from '../../tests/web/support.mjs';

const saveKey = contract.keys.save;
const loads = 10;

// The save file of a user with `days` training days behind them.
function saveWithDays(days) {
    let text = `[save1]\nProgress=111\nFirsttime=0\nCredit=12000\nPush=46000.5\nTotal=${days * 30}\nDay=${days}\nNextworkout=46101.40625\n`;
    let dates = '\n[Date]\n';
    let totals = '\n[Dailytotal]\n';
    for (let i = 0; i < days; ++i) {
        dates += `${i}=${i % 28 + 1}/${Math.floor(i / 28) % 12 + 1}/${2000 + Math.floor(i / 336)}\n`;
        totals += `${i}=${10 + i % 60}\n`;
    }
    return text + dates + totals;
}

// The mean of the middle half: the browser's clock steps by 0.1 ms, so that a median of short
// times only ever lands on a step.
function typical(values) {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = sorted.slice(Math.floor(sorted.length / 4), Math.ceil(sorted.length * 3 / 4));
    return middle.reduce((sum, value) => sum + value, 0) / middle.length;
}

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

const ms = (value) => `${value.toFixed(2)} ms`;
const percent = (share) => `${(share * 100).toFixed(2)} %`;
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;

// Every animation frame's callback timed, with the canvas's pending drawing flushed inside the
// measurement (a one-pixel read makes the browser draw what the frame asked for).
const frameTimer = () => {
    window.frameTimes = [];
    window.firstFrameAt = null;
    const frame = window.requestAnimationFrame.bind(window);
    // From a press to the end of the animation frame that drew a new screen, its pixels forced.
    window.pressTimes = [];
    let press = null;
    let drew = false;
    window.addEventListener('pointerdown', (event) => { press = { at: event.timeStamp, scene: window.korvane?.scene() }; }, true);
    window.requestAnimationFrame = (callback) => frame((time) => {
        const start = performance.now();
        window.frameStart = start;
        drew = false;
        callback(time);
        const canvas = document.querySelector('canvas');
        canvas?.getContext('2d')?.getImageData(0, 0, 1, 1);
        const end = performance.now();
        window.frameTimes.push([start, end - start]);
        if (press && drew && window.korvane.scene() !== press.scene) {
            window.pressTimes.push(end - press.at);
            press = null;
        }
    });
    let app;
    Object.defineProperty(window, 'korvane', {
        configurable: true,
        get: () => app,
        set: (value) => {
            app = value;
            value.events.addEventListener('drawn', () => { drew = true; });
            // The first picture's pixels forced as the floor page forces its own.
            value.ready.then(() => {
                document.getElementById('canvas')?.getContext('2d')?.getImageData(0, 0, 1, 1);
                window.firstFrameAt = performance.now();
            }, () => {});
        },
    });
};

// The floor, served by Caddy as the site is but apart from it: one file that fills a canvas of the
// app's size in its first frame and forces its pixels with a one-pixel read, as the app's mark
// forces the app's (frameTimer), and nothing else.
function floorSite() {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvane-floor-'));
    const style = 'html, body { margin: 0; height: 100%; } #stage { height: calc(100% - 56px); margin-top: 56px; }';
    const script = `
const canvas = document.getElementById('canvas');
const box = document.getElementById('stage').getBoundingClientRect();
const fit = Math.min(box.width / 640, box.height / 1000);
canvas.width = Math.floor(640 * fit * devicePixelRatio);
canvas.height = Math.floor(1000 * fit * devicePixelRatio);
canvas.style.width = canvas.width / devicePixelRatio + 'px';
const ctx = canvas.getContext('2d', { alpha: false });
ctx.fillStyle = '#fff';
ctx.fillRect(0, 0, canvas.width, canvas.height);
ctx.getImageData(0, 0, 1, 1);
window.firstFrameAt = performance.now();
`;
    // Its policy as strict as the site's: the inline parts allowed by their hashes.
    const hash = (text) => `'sha256-${crypto.createHash('sha256').update(text).digest('base64')}'`;
    fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">'
        + `<meta http-equiv="Content-Security-Policy" content="default-src 'self'; script-src ${hash(script)}; style-src ${hash(style)}">`
        + `<style>${style}</style><main id="stage"><canvas id="canvas"></canvas></main><script>${script}</script>\n`);
    return dir;
}

// The floor page's first frame, cold and reloaded (median of `loads`).
async function floorLoads(browser, floor) {
    const cold = [];
    const warm = [];
    for (let i = 0; i < loads; ++i) {
        const context = await browser.newContext(phone);
        const page = await context.newPage();
        await page.goto(floor.url);
        cold.push(await page.waitForFunction(() => window.firstFrameAt).then((h) => h.jsonValue()));
        await page.reload();
        warm.push(await page.waitForFunction(() => window.firstFrameAt).then((h) => h.jsonValue()));
        await context.close();
    }
    return { cold: median(cold), warm: median(warm) };
}

// A blank fill of the app's own canvas, flushed as the frame timer flushes the app's frames: in a
// frame after the same pause as a revisit's tap, through the same read of the canvas, and in 40
// frames back to back. After a pause the machine's caches hold none of the canvas and little of
// its code, and every frame that takes a tap comes after one.
async function blankFill(page) {
    const backToBack = await page.evaluate(async () => {
        const canvas = document.getElementById('canvas');
        window.fill = (i) => {
            const start = performance.now();
            const ctx = canvas.getContext('2d', { alpha: false });
            ctx.fillStyle = i % 2 ? '#fff' : '#fefefe';
            ctx.fillRect(0, 0, canvas.width, canvas.height);
            ctx.getImageData(0, 0, 1, 1);
            return performance.now() - start;
        };
        const took = [];
        for (let i = 0; i < 40; ++i)
            took.push(await new Promise((resolve) => requestAnimationFrame(() => resolve(window.fill(i)))));
        return took;
    });
    const paused = [];
    for (let i = 0; i < 15; ++i) {
        await page.waitForTimeout(600);
        paused.push(await page.evaluate((i) => new Promise((resolve) => requestAnimationFrame(() => resolve(window.fill(i)))), i));
    }
    return { paused: typical(paused), backToBack: typical(backToBack) };
}

async function firstLoads(browser, server) {
    const transfers = [];
    let fonts = 0;
    let requests = 0;
    const firstFrames = [];
    const warmFrames = [];
    for (let i = 0; i < loads; ++i) {
        const context = await browser.newContext(phone);
        await context.addInitScript(frameTimer);
        const page = await context.newPage();
        const before = server.stats.bytes;
        const first = server.stats.requests.length;
        await page.goto(server.url);
        await new App(page).ready();
        firstFrames.push(await page.evaluate(() => window.firstFrameAt));
        await page.evaluate(async () => {
            const registration = await navigator.serviceWorker.ready;
            const worker = registration.active;
            if (worker.state !== 'activated')
                await new Promise((resolve) => worker.addEventListener('statechange', () => worker.state === 'activated' && resolve()));
        });
        transfers.push(server.stats.bytes - before);
        const sent = server.stats.requests.slice(first);
        fonts = sent.filter((r) => r.path.endsWith('.woff2')).reduce((sum, r) => sum + r.bytes, 0);
        requests = sent.length;
        await page.reload();
        await new App(page).ready();
        warmFrames.push(await page.evaluate(() => window.firstFrameAt));
        await context.close();
    }
    if ([...firstFrames, ...warmFrames].some((at) => typeof at !== 'number'))
        throw new Error('the moment of the first frame was not caught: window.korvane is no longer assigned as it was');
    return { transfer: median(transfers), fonts, requests, firstFrame: median(firstFrames), warmFirstFrame: median(warmFrames) };
}

async function withDays(browser, server, days, ...hooks) {
    const context = await browser.newContext(phone);
    await prepareContext(context);
    for (const hook of hooks)
        await context.addInitScript(hook);
    const page = await context.newPage();
    await page.goto(`${server.url}build-manifest.json`);
    await page.evaluate(([key, text]) => localStorage.setItem(key, text), [saveKey, saveWithDays(days)]);
    await page.goto(server.url);
    const app = new App(page);
    await app.ready();
    return { context, page, app };
}

// The same, once the advert stand-in that covers the menu a few seconds after the start is closed.
async function onTheMenu(browser, server, days, ...hooks) {
    const opened = await withDays(browser, server, days, ...hooks);
    await opened.app.wait(3_500);
    await opened.app.closeAdvert();
    return opened;
}

// The frame that takes a tap: the app's frame, its writes, and the new screen drawn.
async function tapFrame(app, x, y) {
    const before = await app.page.evaluate(() => window.frameTimes.length);
    await app.tap(x, y);
    await app.wait(100);
    const times = await app.page.evaluate((from) => window.frameTimes.slice(from).map(([, took]) => took), before);
    return Math.max(...times);
}

// The record page opened from the menu, on a page whose clock steps by 0.1 ms: its typical frame
// over 15 visits, and its first visit, on each of five fresh loads (median).
async function recordPage(browser, server) {
    const frames = [];
    const firstVisits = [];
    let size;
    let fill;
    for (let load = 0; load < 5; ++load) {
        const { context, app } = await withDays(browser, server, 10_000, frameTimer);
        for (let i = 0; i < (load === 0 ? 15 : 1); ++i) {
            await app.wait(600);
            const frame = await tapFrame(app, 320, 710); // record
            if (await app.scene() !== 'rm_record')
                throw new Error(`the record page did not open: ${await app.scene()}`);
            (i === 0 ? firstVisits : frames).push(frame);
            await app.tapAfterLock(320, 850); // continue
        }
        size ??= await app.page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
        // The floor, on the same canvas in the same page, once its revisits are done.
        if (load === 0)
            fill = await blankFill(app.page);
        await context.close();
    }
    return { recordFrame: typical(frames), recordFrameMax: Math.max(...frames), firstVisit: median(firstVisits), size, fill };
}

// A screen that does not change: the main thread's busy share over 10 s on the record page, with
// nothing of this script's in the page; beside it, the share of JavaScript alone, and what a page
// that only asks for animation frames costs this browser.
async function busyShare(context, page) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const start = await metrics();
    await page.waitForTimeout(10_000);
    const end = await metrics();
    const seconds = end.Timestamp - start.Timestamp;
    return { all: (end.TaskDuration - start.TaskDuration) / seconds, script: (end.ScriptDuration - start.ScriptDuration) / seconds };
}

async function staticScreen(browser, server) {
    const { context, page, app } = await onTheMenu(browser, server, 10_000);
    await app.tapAfterLock(320, 710);
    // The page's idle warm-up (the fonts, the art baked ahead) done first.
    await app.wait(5000);
    const share = await busyShare(context, page);
    await context.close();

    share.framesOnly = await floorShare(browser, '<p>frames only</p>', () => {
        const frame = () => requestAnimationFrame(frame);
        frame();
    });
    share.idle = await floorShare(browser, '<p>idle</p>', () => {});
    return share;
}

// The main-thread share of a floor page: `html`, with `script(arg)` run in it, after `settle` ms.
async function floorShare(browser, html, script, arg, settle = 0) {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    await page.setContent(html);
    await page.evaluate(script, arg);
    await page.waitForTimeout(settle);
    const share = (await busyShare(context, page)).all;
    await context.close();
    return share;
}

// The rest screen, whose countdown changes once a second: its main-thread share over 10 s, once
// the new screens' idle work (their art baked ahead) is done, as on the record page. Beside it, a
// page with a one-second timer and nothing to show, and a page that shows a changing number once a
// second as the app must: drawn on a canvas of the app's size in an animation frame, its pixels
// forced, with nothing else on the page.
async function restScreen(browser, server) {
    const resting = await onTheMenu(browser, server, 10_000);
    await resting.app.tapAfterLock(320, 500); // training
    await resting.app.tapAfterLock(320, 750); // start today
    await resting.app.tapAfterLock(320, 850); // done: the rest, of 60 s
    await resting.app.wait(4000);
    if (await resting.app.scene() !== 'rm_training' || !(await resting.app.texts()).includes('Now Rest For'))
        throw new Error('the rest did not start');
    const size = await resting.page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    const share = { rest: (await busyShare(resting.context, resting.page)).all };
    await resting.context.close();

    share.oneSecond = await floorShare(browser, '<p>a timer each second</p>', () => {
        const tick = () => setTimeout(tick, 1000);
        tick();
    });
    share.drawnNumber = await floorShare(browser, '<canvas id="canvas" style="width: 100%"></canvas>', ([width, height]) => {
        const canvas = document.getElementById('canvas');
        canvas.width = width;
        canvas.height = height;
        const ctx = canvas.getContext('2d', { alpha: false });
        ctx.fillStyle = '#fff';
        ctx.fillRect(0, 0, width, height);
        let left = 60;
        const tick = () => {
            setTimeout(tick, 1000);
            requestAnimationFrame(() => {
                ctx.save();
                ctx.beginPath();
                ctx.rect(width * 0.3, height * 0.5, width * 0.4, height * 0.12);
                ctx.clip();
                ctx.fillStyle = '#fff';
                ctx.fillRect(0, 0, width, height);
                ctx.fillStyle = '#000';
                ctx.font = `bold ${Math.round(height * 0.08)}px sans-serif`;
                ctx.textAlign = 'center';
                ctx.fillText(String(left--), width / 2, height * 0.6);
                ctx.restore();
                ctx.getImageData(0, 0, 1, 1);
            });
        };
        tick();
    }, size, 1500);
    return share;
}

// From a press on the menu's Record to the end of the animation frame that drew the record page,
// then Continue back to the menu: the median of 15 presses each way, each after a pause. Beside
// it, a page with a canvas of the same size that fills it in the animation frame after a press.
async function tapToScreen(browser, server) {
    const { context, page, app } = await onTheMenu(browser, server, 35, frameTimer);
    for (let i = 0; i < 15; ++i) {
        await app.tapAfterLock(320, 710); // record
        await app.tapAfterLock(320, 850); // continue
    }
    const times = await page.evaluate(() => window.pressTimes);
    const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    await context.close();
    if (times.length < 20)
        throw new Error(`only ${times.length} of 30 presses were seen to draw a new screen`);

    const bare = await browser.newContext(phone);
    const floorPage = await bare.newPage();
    await floorPage.setContent('<canvas id="canvas" style="width: 100%"></canvas>');
    await floorPage.evaluate(([width, height]) => {
        const canvas = document.getElementById('canvas');
        canvas.width = width;
        canvas.height = height;
        const ctx = canvas.getContext('2d', { alpha: false });
        window.pressTimes = [];
        let shade = 0;
        canvas.addEventListener('pointerdown', (event) => requestAnimationFrame(() => {
            ctx.fillStyle = ++shade % 2 ? '#fff' : '#fefefe';
            ctx.fillRect(0, 0, width, height);
            ctx.getImageData(0, 0, 1, 1);
            window.pressTimes.push(performance.now() - event.timeStamp);
        }));
    }, size);
    for (let i = 0; i < 30; ++i) {
        await floorPage.waitForTimeout(600);
        await floorPage.touchscreen.tap(100, 100);
    }
    await floorPage.waitForTimeout(200);
    const floorTimes = await floorPage.evaluate(() => window.pressTimes);
    await bare.close();
    return { times, floorTimes };
}

async function changingAccess(browser, server) {
    // The access runs as the frame takes the tap, before the step and the drawing: from the
    // frame's start until the file is in the browser's storage.
    const { context, page, app } = await withDays(browser, server, 10_000, frameTimer, () => {
        window.storeTimes = [];
        const setItem = Storage.prototype.setItem;
        Storage.prototype.setItem = function (key, value) {
            const start = performance.now();
            setItem.call(this, key, value);
            const end = performance.now();
            window.storeTimes.push([end - window.frameStart, end - start]);
        };
    });
    const stores = [];
    // Each set's done tap adds its count to the stored total: one changing access, made durable.
    const frames = [];
    for (let round = 0; round < 5; ++round) {
        await app.tapAfterLock(320, 500); // training
        await app.tap(320, 750); // start today
        for (let set = 0; set < 2; ++set) {
            await app.wait(600);
            frames.push(await tapFrame(app, 320, 850)); // done
            await app.tapAfterLock(320, 850); // continue, out of the rest
        }
        stores.push(...await page.evaluate(() => window.storeTimes));
        await page.reload();
        await app.ready();
    }
    await context.close();
    const inFrames = stores.filter(([fromFrame]) => Number.isFinite(fromFrame));
    return {
        access: median(inFrames.map(([fromFrame]) => fromFrame)), accessMax: Math.max(...inFrames.map(([fromFrame]) => fromFrame)),
        store: median(stores.map(([, took]) => took)), frame: median(frames),
    };
}

// The Progress view on 10,000 days: from the menu item's click to the frame after its chart is in
// the page, that frame drawn. The first opening, then the median of the next ones.
async function progressView(browser, server) {
    const { context, page, app } = await withDays(browser, server, 10_000);
    await page.getByRole('button', { name: 'Close advert' }).waitFor();
    await app.closeAdvert();
    const openings = [];
    for (let i = 0; i < 8; ++i) {
        openings.push(await progressOpeningTime(page));
        await page.keyboard.press('Escape');
    }
    await context.close();
    return { first: openings[0], median: median(openings.slice(1)) };
}

const skip = (await whyNoChromium()) ?? whyNoCaddy();
if (skip) {
    console.log(`bench-web skipped: ${skip}`);
    process.exit(0);
}
const server = await serveWithCaddy({ port: Number(process.env.PORT) || undefined });
const floorDir = floorSite();
const floor = await serveWithCaddy({ dir: floorDir });
const browser = await launchBrowser();
try {
    const times = (figure, base) => `${(figure / base).toFixed(2)}x`;
    const parts = {
        start: async () => {
            const load = await firstLoads(browser, server);
            const floorLoad = await floorLoads(browser, floor);
            return [
                ['Everything the first load transfers, compressed (page and service worker)', kb(load.transfer), 'under 1 MB'],
                [`  in ${load.requests} requests (the worker's are mostly 304s); of which fonts`, kb(load.fonts), ''],
                ['Navigation to the first frame drawn, cold (median of 10)', ms(load.firstFrame), 'under 500 ms'],
                [`  against a page that fills the same canvas in its first frame, ${ms(floorLoad.cold)}`, times(load.firstFrame, floorLoad.cold), 'at most 2.5x'],
                ['The same from the service worker\'s cache', ms(load.warmFirstFrame), ''],
                [`  against that page reloaded, ${ms(floorLoad.warm)}`, times(load.warmFirstFrame, floorLoad.warm), 'at most 2x'],
            ];
        },
        record: async () => {
            const record = await recordPage(browser, server);
            const { fill } = record;
            return [
                ['Record page, 10,000 days: app frame plus drawing at DPR 3 (typical / max of 14 revisits)', `${ms(record.recordFrame)} / ${ms(record.recordFrameMax)}`, 'under 4 ms'],
                [`  against a blank fill of the app's ${record.size.join(' x ')} canvas and its flush after the same pause, ${ms(fill.paused)}`, times(record.recordFrame, fill.paused), 'at most 2.5x'],
                [`  its first visit (median of 5 loads), ${ms(record.firstVisit)}, against the same fill`, times(record.firstVisit, fill.paused), 'at most 6x'],
                [`  the same fill in frames back to back, ${ms(fill.backToBack)}, for comparison`, times(record.recordFrame, fill.backToBack), ''],
            ];
        },
        static: async () => {
            const staticShare = await staticScreen(browser, server);
            return [
                ['A screen that does not change (record page): main-thread share over 10 s', percent(staticShare.all), 'at most 0.5 %'],
                ['  of which JavaScript and WebAssembly', percent(staticShare.script), ''],
                [`  against an idle page, ${percent(staticShare.idle)}`, times(staticShare.all, Math.max(staticShare.idle, 1e-6)), 'at most 3x'],
                ['  a blank page that only asks for animation frames, for comparison', percent(staticShare.framesOnly), ''],
            ];
        },
        rest: async () => {
            const share = await restScreen(browser, server);
            return [
                ['The rest screen (its countdown changes once a second): main-thread share over 10 s', percent(share.rest), ''],
                [`  against a page with a one-second timer, ${percent(share.oneSecond)}`, times(share.rest, Math.max(share.oneSecond, 1e-6)), 'at most 3x'],
                [`  against a page that draws a changing number on the same canvas each second, ${percent(share.drawnNumber)}`, times(share.rest, Math.max(share.drawnNumber, 1e-6)), ''],
            ];
        },
        tap: async () => {
            const { times: taken, floorTimes } = await tapToScreen(browser, server);
            const range = (values) => `${ms(Math.min(...values))} / ${ms(median(values))} / ${ms(Math.max(...values))}`;
            return [
                [`A press to the frame that drew the new screen (record page and back, min / median / max of ${taken.length})`, range(taken), ''],
                [`  against a page that fills its canvas in the next animation frame, ${range(floorTimes)}`, times(median(taken), median(floorTimes)), 'at most 1.5x'],
            ];
        },
        access: async () => {
            const access = await changingAccess(browser, server);
            return [
                ['A changing access, 10,000 days, made durable: frame start to file stored (median / max of 10)', `${ms(access.access)} / ${ms(access.accessMax)}`, 'under 4 ms'],
                ['  of which localStorage.setItem of the file', ms(access.store), ''],
                ['  the whole frame of that tap, the next screen drawn', ms(access.frame), ''],
            ];
        },
        progress: async () => {
            const progress = await progressView(browser, server);
            return [
                ['Progress view, 10,000 days: click to its first frame drawn (first / median of the next 7)', `${ms(progress.first)} / ${ms(progress.median)}`, 'under 50 ms'],
            ];
        },
    };
    const asked = process.argv.slice(2);
    const unknown = asked.filter((name) => !(name in parts));
    if (unknown.length)
        throw new Error(`no part ${unknown.join(', ')}: the parts are ${Object.keys(parts).join(', ')}`);
    const rows = [];
    for (const name of asked.length ? asked : Object.keys(parts))
        rows.push(...await parts[name]());
    for (const [what, figure, target] of rows)
        console.log(`${what.padEnd(92)} ${figure.padStart(20)}  ${target}`);
    console.log(`Load average: ${os.loadavg().map((load) => load.toFixed(2)).join(' ')}`);
} finally {
    await browser.close();
    await server.close();
    await floor.close();
    fs.rmSync(floorDir, { recursive: true, force: true });
}
