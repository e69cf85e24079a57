// The page's accessible buttons are the frame's tap targets, whatever words the app draws: a day
// and a lucky draw by keyboard alone, and a caption reworded on its way to the page.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { App, phone, prepareContext, siteAndBrowser, whyNoChromium } from './support.mjs';

const skip = await whyNoChromium();
if (skip)
    console.log(`web tests skipped: ${skip}`);

// The labels the frame's targets give, top to bottom: an image's from the art, a caption its own.
const targetLabels = (app) => app.page.evaluate(() => {
    const { manifest } = window.korvane;
    return window.korvane.commands().filter((c) => c.kind === 'target')
        .map((c) => ({ label: c.image ? manifest[c.image]?.label : c.caption.replace(/^[<>\s]+|[<>\s]+$/g, ''), y: Math.max(c.band.top, 0) + Math.min(c.band.bottom, 1000) }))
        .filter((t) => t.label).sort((a, b) => a.y - b.y).map((t) => t.label);
});
const buttonLabels = (app) => app.page.locator('#korvane-access button').allInnerTexts();

async function expectButtonsAreTargets(app, where) {
    const buttons = await buttonLabels(app);
    assert.ok(buttons.length > 0, `${where}: no buttons`);
    assert.deepEqual([...buttons].sort(), [...await targetLabels(app)].sort(), where);
}

let advertsClosed = 0;

// Tab until the button of that name has the focus, closing the advert stand-in by keyboard when it
// has come up, then Enter, as a keyboard user does.
async function press(app, label) {
    const page = app.page;
    for (let i = 0; i < 40; ++i) {
        if (await page.getByRole('dialog', { name: 'Advertisement' }).count() > 0) {
            assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('aria-label')), 'Close advert');
            await page.keyboard.press('Enter');
            await app.wait(50);
            ++advertsClosed;
            continue;
        }
        const focused = await page.evaluate(() => ({
            text: document.activeElement?.textContent, held: document.activeElement?.getAttribute('aria-disabled') === 'true',
        }));
        if (focused.text === label && !focused.held) {
            await page.keyboard.press('Enter');
            await app.wait(100);
            return;
        }
        if (focused.text === label)
            await app.wait(100); // the screen's first frames: the button is there, not yet taking taps
        else
            await page.keyboard.press('Tab');
    }
    assert.fail(`no button "${label}" to reach by Tab: ${await buttonLabels(app)}`);
}

describe('the page\'s buttons come from the frame\'s targets', { skip: skip ?? false, timeout: 180_000 }, () => {
    const site = siteAndBrowser();

    test('a whole training day and a lucky draw by keyboard, the advert closed by keyboard too', { timeout: 150_000 }, async () => {
        const context = await site.browser.newContext({ ...phone });
        await prepareContext(context, { clock: '2026-03-07T09:30:00' });
        const app = await App.open(context, site.server.url);
        await app.pause();

        await expectButtonsAreTargets(app, 'the main menu');
        await press(app, 'Training');
        const question = app.page.getByRole('dialog', { name: /how fit you are/ });
        await question.waitFor();
        await app.page.keyboard.type('5');
        await app.page.keyboard.press('Enter');
        await app.wait(100);
        assert.equal(await question.count(), 0);
        await expectButtonsAreTargets(app, 'the overview');

        await press(app, 'Start Today');
        for (const set of [1, 2, 3]) {
            await expectButtonsAreTargets(app, `set ${set}`);
            await press(app, 'Done');
            if (set < 3) {
                assert.ok((await app.texts()).includes('Now Rest For'), `the rest after set ${set}`);
                await expectButtonsAreTargets(app, `the rest after set ${set}`);
                await press(app, 'Continue');
            }
        }
        await expectButtonsAreTargets(app, 'the feedback');
        await press(app, 'Too Easy');
        await expectButtonsAreTargets(app, 'the day done');
        await press(app, 'Continue');
        assert.equal(await app.waitForScene('rm_record'), 'rm_record');
        // After a finished day the record offers reminders in a card that holds the focus until it
        // is answered; Escape says not now.
        const offer = app.page.getByRole('dialog').filter({ hasText: 'Turn on reminders?' });
        await offer.waitFor();
        await app.page.keyboard.press('Escape');
        assert.equal(await offer.count(), 0);
        await expectButtonsAreTargets(app, 'the record page');
        assert.ok((await app.texts()).includes('7/3/2026'), 'the day is on the record page');
        assert.equal(await app.page.evaluate(() => window.korvane.state()).then((s) => /^credit=1000$/m.test(s)), true);
        await press(app, 'Continue');
        assert.equal(await app.waitForScene('rm_start'), 'rm_start');

        await press(app, 'Lucky Draw');
        assert.equal(await app.waitForScene('rm_prize'), 'rm_prize');
        await expectButtonsAreTargets(app, 'the lucky draw');
        await press(app, 'Start Lucky Draw');
        await expectButtonsAreTargets(app, 'the prize reveal');
        await press(app, 'Tap !');
        await press(app, 'Tap To Reveal Your Prize');
        assert.equal((await app.page.evaluate(() => window.openedLinks)).length, 1);
        assert.ok((await app.texts()).includes('You Got 0 Credit'));
        await press(app, 'Go Back');
        assert.equal(await app.waitForScene('rm_start'), 'rm_start');
        assert.equal(advertsClosed, 1, 'the advert came once and was closed by keyboard');
        await context.close();
    });

    test('a caption reworded on its way to the page keeps its button, which turns the page', { timeout: 60_000 }, async () => {
        // The page's own decoder, with "Next >>>" reworded wherever it comes, in the words drawn
        // and in the targets, as a change of the app's words would come. The page's modules come
        // bundled in page.js, where the decoder keeps its name.
        const context = await site.browser.newContext({ ...phone, serviceWorkers: 'block' });
        await context.route('**/page.js', async (route) => {
            const response = await route.fetch();
            const original = await response.text();
            assert.match(original, /function decodeDrawList\(/);
            // In the bundle's own scope, beside the decoder it wraps.
            const source = original.replace('function decodeDrawList(', `function decodeDrawList(bytes) {
    const reword = (text) => (text === 'Next >>>' ? 'Onward >>>' : text);
    return decodeOriginal(bytes).map((c) => ({ ...c, ...(c.text && { text: reword(c.text) }), ...(c.caption && { caption: reword(c.caption) }) }));
}
function decodeOriginal(`);
            await route.fulfill({ response, body: source });
        });
        await prepareContext(context, { clock: '2026-03-07T09:30:00' });
        const app = await App.open(context, site.server.url);
        await app.pause();
        await app.wait(600);
        await app.page.getByRole('button', { name: 'Record', exact: true }).dispatchEvent('click');
        await app.wait(700);
        assert.ok((await app.texts()).includes('Onward >>>'));
        assert.deepEqual(await buttonLabels(app), ['Onward', 'Share', 'Continue']);
        await app.page.getByRole('button', { name: 'Onward', exact: true }).dispatchEvent('click');
        await app.wait(100);
        assert.ok((await app.texts()).includes('<<< Previous'), 'page 2');
        await context.close();
    });
});
