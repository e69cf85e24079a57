// The first-run question on a phone: the number pad's field takes whole numbers only, keeps what
// was typed and says when it is no whole number; a cancel stores nothing and the question comes again.
import assert from 'node:assert/strict';
import { before, describe, test } from 'node:test';
import { App, phone, prepareContext, siteAndBrowser, stored, whyNoChromium } from './support.mjs';

const skip = await whyNoChromium();
if (skip)
    console.log(`web tests skipped: ${skip}`);

// A first start, past the advert stand-in that covers the screen 3 s after it.
async function firstStart(browser, server) {
    const context = await browser.newContext(phone);
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
    await prepareContext(context, { clock: '2026-03-07T09:30:00' });
    const app = await App.open(context, server.url);
    await app.pause();
    await app.wait(3_100);
    await app.closeAdvert();
    return app;
}

function questionOf(app) {
    const question = () => app.page.getByRole('dialog', { name: /how fit you are/ });
    return {
        question,
        field: () => question().locator('input[inputmode="numeric"]'),
        ok: () => question().getByRole('button', { name: 'OK' }),
        async open() {
            await app.tapAfterLock(320, 500); // training
            await question().waitFor();
            assert.equal(await app.scene(), 'rm_training');
        },
    };
}

describe('the first-run question', { skip: skip ?? false, timeout: 120_000 }, () => {
    const site = siteAndBrowser();
    let app;

    before(async () => {
        app = await firstStart(site.browser, site.server);
    });

    const question = () => questionOf(app).question();
    const field = () => questionOf(app).field();
    const openQuestion = () => questionOf(app).open();

    // What the field says of its text: the element it names as its description, and aria-invalid.
    async function said() {
        const id = await field().getAttribute('aria-describedby');
        return { hint: await app.page.locator(`[id="${id}"]`).innerText(), invalid: await field().getAttribute('aria-invalid') };
    }

    async function paste(text) {
        await app.page.evaluate((clip) => navigator.clipboard.writeText(clip), text);
        await field().press('Control+V');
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

    test('keeps what is typed or pasted as it is, says what stops OK and keeps it disabled', async () => {
        const ok = question().getByRole('button', { name: 'OK' });
        // The words are the app's own number rule's, as the desktop's question says them.
        const rows = [
            ['10.5', { hint: 'Whole numbers only', invalid: 'true' }],
            ['2147483648', { hint: 'That number is too large', invalid: 'true' }],
            ['12345678901234567890', { hint: 'That number is too large', invalid: 'true' }],
            ['', { hint: 'Type a whole number', invalid: 'false' }],
        ];
        for (const [text, says] of rows) {
            for (const [how, enter] of [['typed', (typed) => field().pressSequentially(typed)], ['pasted', paste]]) {
                await field().fill('');
                if (text)
                    await enter(text);
                assert.equal(await field().inputValue(), text, how);
                assert.deepEqual(await said(), says, `"${text}" ${how}`);
                assert.ok(await ok.isDisabled(), `"${text}" ${how}`);
            }
        }
        await field().fill('12');
        assert.deepEqual(await said(), { hint: '', invalid: 'false' });
        assert.ok(await ok.isEnabled());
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

describe('a first-run answer in Arabic-Indic digits', { skip: skip ?? false, timeout: 120_000 }, () => {
    const site = siteAndBrowser();

    test('"٤٢" is read as 42, the start of code 113', async () => {
        const app = await firstStart(site.browser, site.server);
        const { question, field, ok, open } = questionOf(app);
        await open();
        await field().fill('٤٢');
        assert.equal(await field().inputValue(), '٤٢');
        assert.ok(await ok().isEnabled());
        await ok().tap();
        await app.wait(100);
        assert.equal(await question().count(), 0);
        const file = await app.saveFile();
        assert.equal(stored(file, 'save1', 'Firsttime'), '0');
        assert.equal(stored(file, 'save1', 'Progress'), '113');
    });
});
