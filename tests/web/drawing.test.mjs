// What the page spares itself: a screen is drawn only where it differs from the last one, a new one
// only over the last one's marks erased, the first load asks for each file once, and the first
// screen's pictures come inside page.js as drawing lists, which draw as the browser draws their SVG
// files.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { App, phone, prepareContext, siteAndBrowser, whyNoChromium } from './support.mjs';

const skip = await whyNoChromium();
if (skip)
    console.log(`web tests skipped: ${skip}`);

// The canvas as drawn, then drawn whole again within the same task: the pixels that differ, and
// the first of them.
function drawnAsWhole(page) {
    return page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const ctx = canvas.getContext('2d');
        const read = () => new Uint32Array(ctx.getImageData(0, 0, canvas.width, canvas.height).data.buffer);
        const drawn = read();
        window.korvane.redrawWhole();
        const whole = read();
        let differing = 0;
        let first = null;
        for (let i = 0; i < drawn.length; ++i) {
            if (drawn[i] !== whole[i]) {
                ++differing;
                first ??= { x: i % canvas.width, y: Math.floor(i / canvas.width) };
            }
        }
        return { differing, first };
    });
}

// The canvas's pixels as one number, to tell two canvases apart.
function canvasDigest(page) {
    return page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const pixels = new Uint32Array(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data.buffer);
        let hash = 2166136261;
        for (const pixel of pixels)
            hash = Math.imul(hash ^ pixel, 16777619) >>> 0;
        return `${canvas.width}x${canvas.height} ${hash}`;
    });
}

async function tapTarget(app, word) {
    const target = (await app.commands()).find((c) => c.kind === 'target' && (c.caption ?? '').includes(word));
    assert.ok(target, `no ${word} on ${await app.scene()}`);
    await app.tapAfterLock(target.x, target.y);
}

describe('the page draws and loads no more than it must', { skip: skip ?? false, timeout: 120_000 }, () => {
    const site = siteAndBrowser();

    test('each screen drawn over the last matches the same screen drawn whole', { timeout: 90_000 }, async () => {
        const context = await site.browser.newContext({ ...phone, serviceWorkers: 'block' });
        await prepareContext(context, { clock: '2026-03-07T09:30:00' });
        try {
            const app = await App.open(context, site.server.url);
            await app.pause();
            const steps = [
                ['the main menu, its emblem moving on', () => app.wait(700)],
                ['the record page over the menu', () => app.pressAfterLock('Record')],
                ['its second page', () => tapTarget(app, 'Next')],
                ['its third page', () => tapTarget(app, 'Next')],
                ['back to its first page, from its last', () => tapTarget(app, 'Next')],
                ['the menu again, the ad strip in', async () => { await app.pressAfterLock('Continue'); await app.wait(4_000); await app.closeAdvert(); }],
                ['the record page under the strip', () => app.pressAfterLock('Record')],
                ['the menu under the strip', () => app.pressAfterLock('Continue')],
            ];
            const ways = new Set();
            for (const [what, step] of steps) {
                await step();
                await app.wait(100);
                ways.add(await app.page.evaluate(() => window.korvane.drawnAs()));
                assert.deepEqual(await drawnAsWhole(app.page), { differing: 0, first: null }, what);
            }
            // A change drawn where it is, and a new screen drawn over the last one's marks erased.
            assert.ok(ways.has('patch') && ways.has('erase'), [...ways].join(', '));
        } finally {
            await context.close();
        }
    });

    // With idle time the art is baked ahead, the second time at a new scale; without, each
    // picture is baked when a screen first shows it. Both draw the same.
    test('art baked ahead in idle time draws as art baked when first shown', { timeout: 60_000 }, async () => {
        const drawn = {};
        for (const idle of ['ahead', 'when shown']) {
            const context = await site.browser.newContext({ ...phone, serviceWorkers: 'block' });
            await prepareContext(context, { clock: '2026-03-07T09:30:00' });
            if (idle === 'when shown')
                await context.addInitScript(() => { window.requestIdleCallback = () => 0; });
            try {
                const app = await App.open(context, site.server.url);
                await app.pause();
                await app.wait(1_500);
                await app.pressAfterLock('Record');
                const record = await canvasDigest(app.page);
                await app.page.setViewportSize({ width: 360, height: 740 });
                await app.wait(1_500);
                await tapTarget(app, 'Next');
                drawn[idle] = [record, await canvasDigest(app.page), await app.scene()];
            } finally {
                await context.close();
            }
        }
        assert.equal(drawn.ahead[2], 'rm_record');
        assert.deepEqual(drawn.ahead, drawn['when shown']);
    });

    // A fault in the drawing lists (a shape lost, a colour or an order wrong, a stroke's cap) puts
    // pixels far apart; the two rasterisers may differ only a little, in a few smoothed edge pixels.
    test('the first screen\'s pictures drawn from page.js match their SVG files as the browser draws them', { timeout: 60_000 }, async () => {
        const context = await site.browser.newContext({ ...phone, serviceWorkers: 'block' });
        try {
            const app = await App.open(context, site.server.url);
            const compared = await app.page.evaluate(async () => {
                const frames = Object.values(window.korvane.manifest).flatMap((image) => image.frames);
                const results = [];
                for (const file of frames) {
                    const pixels = (draw, width, height) => {
                        const ctx = new OffscreenCanvas(width, height).getContext('2d');
                        if (!draw(ctx, width, height))
                            return null;
                        return ctx.getImageData(0, 0, width, height).data;
                    };
                    const picture = new Image();
                    picture.src = file;
                    await picture.decode();
                    // At a phone's scale and at a small one, where smoothing matters most.
                    for (const scale of [1.83, 0.6]) {
                        const width = Math.round(picture.naturalWidth * scale);
                        const height = Math.round(picture.naturalHeight * scale);
                        const ours = pixels((ctx, w, h) => window.korvane.drawVector(ctx, file, w, h), width, height);
                        if (!ours)
                            continue;
                        const browsers = pixels((ctx, w, h) => { ctx.drawImage(picture, 0, 0, w, h); return true; }, width, height);
                        let far = 0;
                        for (let i = 0; i < ours.length; i += 4) {
                            if (Math.max(...[0, 1, 2, 3].map((c) => Math.abs(ours[i + c] - browsers[i + c]))) > 24)
                                ++far;
                        }
                        results.push({ file, scale, share: far / (width * height) });
                    }
                }
                return results;
            });
            assert.ok(compared.length >= 10, `only ${compared.length} pictures drawn from drawing lists`);
            for (const { file, scale, share } of compared)
                assert.ok(share <= 0.0005, `${file} at ${scale}: ${(share * 100).toFixed(3)} % of its pixels apart`);
        } finally {
            await context.close();
        }
    });

    test('a cold load asks for every file once, and for none of the first screen\'s pictures', { timeout: 60_000 }, async () => {
        // The page's own requests: the worker, registered once the first frame is drawn, loads
        // reminder_store.js again for itself, as a worker must.
        const context = await site.browser.newContext({ ...phone, serviceWorkers: 'block' });
        await prepareContext(context);
        const first = site.server.stats.requests.length;
        try {
            const app = await App.open(context, site.server.url);
            const upToFirstFrame = site.server.stats.requests.slice(first).map((r) => r.path);
            // The rest of the art, and the worker's precache, which asks the server again.
            await app.wait(2_000);
            const page = site.server.stats.requests.slice(first).map((r) => r.path).slice(0, upToFirstFrame.length);
            const twice = page.filter((path, i) => page.indexOf(path) !== i);
            assert.deepEqual(twice, [], 'asked for twice before the first frame');
            for (const path of ['/korvane.wasm', '/page.js'])
                assert.ok(upToFirstFrame.includes(path), `${path} before the first frame`);
            // The first screen draws its pictures from page.js, and the rest of the art never asks for them.
            const shown = await app.page.evaluate(() => window.korvane.commands().filter((c) => c.kind === 'image')
                .flatMap((c) => window.korvane.manifest[c.name].frames));
            assert.ok(shown.length > 0, 'no picture on the first screen');
            const asked = site.server.stats.requests.slice(first).map((r) => r.path);
            assert.deepEqual(shown.filter((file) => asked.includes(`/${file}`)), [], 'the first screen\'s pictures asked for');
        } finally {
            await context.close();
        }
    });
});
