// The first-run question on a phone: the number pad's field takes whole numbers only; a cancel
// stores nothing and the question comes again.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { App, launchBrowser, phone, prepareContext, serveSite, stored, whyNoChromium } from './support.mjs';

const skip = await whyNoChromium();
if (skip)
    console.log(`web tests skipped: ${skip}`);

describe('the first-run question', { skip: skip ?? false, timeout: 120_000 }, () => {
    let server;
    let browser;
    let app;

    before(async () => {
        server = await serveSite();
        browser = await launchBrowser();
        const context = await browser.newContext(phone);
        await prepareContext(context, { clock: '2026-03-07T09:30:00' });
        app = await App.open(context, server.url);
        await app.pause();
        // The advert stand-in covers the screen 3 s after the start; it is closed first.
        await app.wait(3_100);
        await app.closeAdvert();
    });

    after(async () => {
        await browser?.close();
        await server?.close();
    });

    const question = () => app.page.getByRole('dialog', { name: /how fit you are/ });
    const field = () => question().locator('input[inputmode="numeric"]');

    async function openQuestion() {
        await app.tapAfterLock(320, 500); // training
        await question().waitFor();
        assert.equal(await app.scene(), 'rm_training');
    }

    test('asks on the first visit to training, with the number pad and the preset', async () => {
        await openQuestion();
        assert.match(await question().innerText(), /how many situp you can do nonstop/);
        assert.equal(await field().inputValue(), '10');
        await field().tap();
        assert.ok(await field().evaluate((input) => input === document.activeElement));
    });

    test('confirms only a whole number', async () => {
        for (const typed of ['2.5', '-', 'abc', '', '1e3']) {
            await field().fill('');
            await field().pressSequentially(typed);
            const kept = await field().inputValue();
            if (kept !== '' && kept === typed.replace(/[^0-9]/g, ''))
                continue; // the field dropped what is no digit
            const ok = question().getByRole('button', { name: 'OK' });
            if (await ok.isEnabled())
                await ok.tap();
            await app.wait(100);
            assert.equal(await question().count(), 1, `"${typed}" (kept as "${kept}") closed the question`);
        }
        assert.equal(stored(await app.saveFile(), 'save1', 'Firsttime'), undefined);
    });

    test('a cancel stores nothing, and the next visit asks again', async () => {
        await question().getByRole('button', { name: 'Cancel' }).tap();
        await app.wait(100);
        assert.equal(await question().count(), 0);
        assert.equal(stored(await app.saveFile(), 'save1', 'Progress'), undefined);

        await app.tap(320, 850); // main menu
        assert.equal(await app.waitForScene('rm_start'), 'rm_start');
        await openQuestion();
    });

    test('an answer of 25 starts at code 113', async () => {
        await field().fill('25');
        await question().getByRole('button', { name: 'OK' }).tap();
        await app.wait(100);
        assert.equal(await question().count(), 0);
        const file = await app.saveFile();
        assert.equal(stored(file, 'save1', 'Firsttime'), '0');
        assert.equal(stored(file, 'save1', 'Progress'), '113');
        await app.wait(100);
        assert.ok((await app.texts()).includes('14x'), 'the overview shows the counts of 113');
    });
});
