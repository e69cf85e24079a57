// What a screen reader or a keyboard gets from a canvas app: a button for each labelled button
// image, the screen's words in a polite live region, and no serious fault axe-core knows of.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import { before, describe, test } from 'node:test';
import { App, contract, phone, prepareContext, siteAndBrowser, whyNoChromium } from './support.mjs';

const skip = await whyNoChromium();
if (skip)
    console.log(`web tests skipped: ${skip}`);

const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// axe-core waits on timers of its own: time runs while it looks.
async function seriousViolations(app) {
    const page = app.page;
    if (!await page.evaluate(() => Boolean(window.axe)))
        await page.evaluate(axeSource);
    await page.clock.resume();
    const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
    await app.pause();
    assert.ok(result.passes.length > 0, 'axe-core checked nothing');
    return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
        .map((v) => `${v.id} (${v.impact}): ${v.help} at ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

describe('the app for a screen reader and a keyboard', { skip: skip ?? false, timeout: 120_000 }, () => {
    const site = siteAndBrowser();
    let app;

    before(async () => {
        const context = await site.browser.newContext({ ...phone, bypassCSP: true });
        await prepareContext(context, { clock: '2026-03-07T09:30:00' });
        app = await App.open(context, site.server.url);
        await app.pause();
    });

    const mirrored = () => app.page.locator('#korvane-access button');

    test('every labelled button image of the screen is a button at its place', { timeout: 60_000 }, async () => {
        await app.wait(600);
        const expected = ['Training', 'Lucky Draw', 'Full Version', 'Record', 'Settings', 'More Apps'];
        assert.deepEqual(await mirrored().allInnerTexts(), expected);
        for (const label of expected) {
            const button = app.page.getByRole('button', { name: label, exact: true });
            const box = await button.boundingBox();
            const name = await button.getAttribute('data-image');
            const image = (await app.commands()).find((c) => c.kind === 'image' && c.name === name);
            const centre = await app.page.evaluate(([x, y]) => window.korvane.canvasToClient(x, y), [image.x, image.y]);
            assert.ok(Math.abs(box.x + box.width / 2 - centre.x) < 1 && Math.abs(box.y + box.height / 2 - centre.y) < 1, label);
        }
        assert.deepEqual(await seriousViolations(app), [], 'the main menu');
    });

    test('Enter on a focused button taps its image, and the next screen\'s buttons follow', { timeout: 60_000 }, async () => {
        await app.page.getByRole('button', { name: 'Training', exact: true }).focus();
        await app.page.keyboard.press('Enter');
        await app.wait(100);
        assert.equal(await app.scene(), 'rm_training');
        assert.deepEqual(await seriousViolations(app), [], 'the first-run question');
        // As a screen reader activates it: the advert stand-in may have come while axe-core ran,
        // and a finger's tap would land on it.
        await app.page.getByRole('dialog', { name: /how fit you are/ }).getByRole('button', { name: 'OK' }).dispatchEvent('click');
        await app.wait(100);
        assert.deepEqual(await mirrored().allInnerTexts(), ['Start Today', 'Main Menu']);
        assert.deepEqual(await seriousViolations(app), [], 'the overview');
    });

    test('the screen\'s words are read politely; the rest\'s seconds at most every 10 s', { timeout: 60_000 }, async () => {
        const live = app.page.locator('[aria-live="polite"]').filter({ hasText: 'Workout For Today' });
        assert.equal(await live.count(), 1);
        await app.page.getByRole('button', { name: 'Start Today', exact: true }).dispatchEvent('click');
        await app.wait(700);
        await app.page.getByRole('button', { name: 'Done', exact: true }).dispatchEvent('click');
        await app.wait(100);
        assert.equal(await app.page.locator('[aria-live="polite"]').filter({ hasText: 'Now Rest For' }).count(), 1);
        assert.deepEqual(await seriousViolations(app), [], 'the rest screen');

        await app.page.evaluate(() => {
            window.spoken = [];
            const region = [...document.querySelectorAll('[aria-live="polite"]')].find((r) => r.textContent.includes('Now Rest For'));
            new MutationObserver(() => window.spoken.push([performance.now(), region.textContent])).observe(region, { childList: true, characterData: true, subtree: true });
        });
        await app.wait(35_000);
        const spoken = await app.page.evaluate(() => window.spoken);
        assert.ok(spoken.length >= 3 && spoken.length <= 4, `${spoken.length} announcements: ${JSON.stringify(spoken)}`);
        for (let i = 1; i < spoken.length; ++i)
            assert.ok(spoken[i][0] - spoken[i - 1][0] >= 10_000, JSON.stringify(spoken));
        assert.match(spoken.at(-1)[1], /^Now Rest For\. (30|29)\. Seconds$/);
    });

    test('the advert stand-in, the page menu and the record page', { timeout: 60_000 }, async () => {
        await app.page.getByRole('button', { name: 'Close advert' }).waitFor();
        assert.deepEqual(await seriousViolations(app), [], 'the advert stand-in');
        await app.closeAdvert();
        const menu = app.page.getByRole('button', { name: 'Menu', exact: true });
        await menu.click();
        assert.deepEqual(await seriousViolations(app), [], 'the page menu, open');
        await app.page.reload();
        await app.ready();
        await app.pause();
        await app.wait(600);
        await app.page.getByRole('button', { name: 'Record', exact: true }).dispatchEvent('click');
        await app.wait(100);
        assert.equal(await app.scene(), 'rm_record');
        assert.deepEqual(await mirrored().allInnerTexts(), ['Next', 'Share', 'Continue']);
        assert.deepEqual(await seriousViolations(app), [], 'the record page');
    });

    // Enter on the focused button, as a keyboard does, or its click, as a screen reader does. The
    // advert stand-in, which comes 3 s after a start, holds the focus until it is closed.
    const activate = async (label, how = 'keyboard') => {
        await app.closeAdvert();
        const button = app.page.getByRole('button', { name: label, exact: true });
        if (how === 'keyboard') {
            await button.focus();
            await app.page.keyboard.press('Enter');
        } else {
            await button.dispatchEvent('click');
        }
        await app.wait(100);
    };

    test('the texts that act as buttons: the record pages turned, a lucky draw won, by buttons alone', { timeout: 60_000 }, async () => {
        // Page 4 alone has no Next: reaching it takes three turns that each worked.
        const pages = [['Next', 'Share', 'Continue'], ['Previous', 'Next', 'Share', 'Continue'],
            ['Previous', 'Next', 'Share', 'Continue'], ['Previous', 'Share', 'Continue']];
        for (const [page, buttons] of pages.entries()) {
            assert.deepEqual(await mirrored().allInnerTexts(), buttons, `record page ${page + 1}`);
            await app.wait(600);
            if (page < 3)
                await activate('Next');
        }
        assert.equal(await app.page.evaluate(() => document.activeElement?.textContent), 'Previous');
        await activate('Previous');
        assert.deepEqual(await mirrored().allInnerTexts(), pages[2], 'back on page 3');
        for (let page = 3; page > 1; --page) {
            await app.wait(600);
            await activate('Previous', 'click');
        }
        assert.ok((await app.texts()).includes('Total Number of Reps Done'), 'back on page 1');

        // A day's credit, restored through the page's menu, to spend.
        const save = (await app.saveFile()).replace(/^\[save1\]\r?\n/m, '$&Credit=1000\n');
        assert.match(save, /^Credit=1000$/m);
        await app.page.getByRole('button', { name: 'Menu', exact: true }).click();
        const chooser = app.page.waitForEvent('filechooser');
        await app.page.getByRole('menuitem', { name: 'Restore save file' }).click();
        await (await chooser).setFiles({ name: contract.files.save, mimeType: 'text/plain', buffer: Buffer.from(save) });
        await app.page.getByRole('dialog', { name: 'Restore save file' }).getByRole('button', { name: 'Replace' }).click();
        await app.page.waitForEvent('load');
        await app.ready();
        await app.pause();
        await app.wait(600);

        await activate('Lucky Draw');
        assert.equal(await app.scene(), 'rm_prize');
        assert.deepEqual(await mirrored().allInnerTexts(), ['Start Lucky Draw', 'Go Back']);
        assert.deepEqual(await seriousViolations(app), [], 'the lucky draw');
        await activate('Start Lucky Draw');
        assert.ok((await app.texts()).includes('Tap !'));
        assert.deepEqual(await mirrored().allInnerTexts(), ['Tap !']);
        assert.equal(await app.page.evaluate(() => document.activeElement?.textContent), 'Tap !');
        assert.deepEqual(await seriousViolations(app), [], 'the prize reveal');
        await activate('Tap !');
        assert.deepEqual(await mirrored().allInnerTexts(), ['Tap To Reveal Your Prize']);
        await activate('Tap To Reveal Your Prize', 'click');
        assert.equal((await app.page.evaluate(() => window.openedLinks)).length, 1);
        assert.ok((await app.texts()).includes('You Got 0 Credit'));
        await activate('Go Back');
        assert.equal(await app.scene(), 'rm_start');
    });
});
