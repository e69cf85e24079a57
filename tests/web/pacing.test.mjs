// The page's frames cost nothing while nothing changes, and a press is answered at once: a still
// screen runs no timer and asks for no animation frame, an animation wakes the page only for its
// pictures, and a press's new screen is drawn in the animation frame after it.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { App, phone, prepareContext, siteAndBrowser, whyNoChromium } from './support.mjs';

const skip = await whyNoChromium();
if (skip)
    console.log(`web tests skipped: ${skip}`);

// Counts the timer tasks and animation frames the page runs, and notes what the first animation
// frame after a press drew.
const pacingProbe = () => {
    window.ran = { timers: 0, frames: 0 };
    const timeout = window.setTimeout.bind(window);
    window.setTimeout = (callback, ...rest) => timeout((...args) => {
        ++window.ran.timers;
        return callback(...args);
    }, ...rest);
    const frame = window.requestAnimationFrame.bind(window);
    let pressed = false;
    let drew = false;
    window.afterPress = null;
    window.addEventListener('pointerdown', () => {
        pressed = true;
        window.afterPress = null;
    }, true);
    window.requestAnimationFrame = (callback) => frame((time) => {
        ++window.ran.frames;
        if (pressed && window.afterPress === null)
            window.afterPress = { time, drew: false, scene: '' };
        drew = false;
        callback(time);
        if (window.afterPress?.time === time) {
            pressed = false;
            window.afterPress.drew ||= drew;
            window.afterPress.scene = window.korvane.scene();
        }
    });
    window.addEventListener('load', () => window.korvane?.events.addEventListener('drawn', () => { drew = true; }));
};

async function recordPage(site) {
    const context = await site.browser.newContext({ ...phone, serviceWorkers: 'block' });
    await prepareContext(context);
    await context.addInitScript(pacingProbe);
    const app = await App.open(context, site.server.url);
    // The advert stand-in covers the menu a few seconds after the start.
    await app.page.getByRole('button', { name: 'Close advert' }).waitFor();
    await app.closeAdvert();
    await app.pressAfterLock('Record');
    assert.equal(await app.scene(), 'rm_record');
    // The screen's input lock opens after half a second, and the page's idle work follows.
    await app.wait(1500);
    return { context, app };
}

describe('the page sleeps while nothing changes', { skip: skip ?? false, timeout: 60_000 }, () => {
    const site = siteAndBrowser();

    test('a still screen runs no timer task and no animation frame for a second', async () => {
        const { context, app } = await recordPage(site);
        try {
            const before = await app.page.evaluate(() => ({ ...window.ran }));
            await app.wait(1000);
            const after = await app.page.evaluate(() => ({ ...window.ran }));
            assert.deepEqual({ timers: after.timers - before.timers, frames: after.frames - before.frames }, { timers: 0, frames: 0 });
            // It still wakes for a press.
            await app.press('Continue');
            assert.equal(await app.waitForScene('rm_start'), 'rm_start');
        } finally {
            await context.close();
        }
    });

    test('an animation wakes the page only for its next picture', async () => {
        const context = await site.browser.newContext({ ...phone, serviceWorkers: 'block' });
        await prepareContext(context);
        await context.addInitScript(pacingProbe);
        const app = await App.open(context, site.server.url);
        try {
            await app.page.getByRole('button', { name: 'Close advert' }).waitFor();
            await app.closeAdvert();
            await app.wait(1500);
            assert.equal(await app.scene(), 'rm_start');
            const before = await app.page.evaluate(() => ({ ...window.ran }));
            await app.wait(1000);
            const after = await app.page.evaluate(() => ({ ...window.ran }));
            // The menu's icon shows 8 pictures a second, where the frames run 30.
            const pictures = 10;
            assert.ok(after.frames - before.frames <= pictures, `${after.frames - before.frames} animation frames in a second`);
            assert.ok(after.frames - before.frames >= 4, 'the icon stopped moving');
            assert.ok(after.timers - before.timers <= pictures, `${after.timers - before.timers} timer tasks in a second`);
        } finally {
            await context.close();
        }
    });

    test('a press between frames is drawn in the next animation frame', async () => {
        const { context, app } = await recordPage(site);
        try {
            for (const [x, y, scene] of [[320, 850, 'rm_start'], [320, 710, 'rm_record'], [320, 850, 'rm_start']]) {
                const at = await app.page.evaluate(([cx, cy]) => window.korvane.canvasToClient(cx, cy), [x, y]);
                await app.page.touchscreen.tap(at.x, at.y);
                await app.page.waitForFunction(() => window.afterPress?.scene);
                const seen = await app.page.evaluate(() => window.afterPress);
                assert.equal(seen.scene, scene);
                assert.equal(seen.drew, true, `the animation frame after the press drew nothing (${scene})`);
                await app.wait(700);
            }
        } finally {
            await context.close();
        }
    });
});
