// One user's first day on a phone, in order: the first answer, the three sets and two rests, the
// feedback, the browser closed and opened again, the record, the lucky draw; served by Caddy as in
// production where it is installed, and with no Content-Security-Policy violation.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { serveWithCaddy, whyNoCaddy } from './caddy.mjs';
import { App, freshDataDir, launchPersistent, prepareContext, serveSite, stored, whyNoChromium } from './support.mjs';

const skip = await whyNoChromium();
if (skip)
    console.log(`web tests skipped: ${skip}`);

describe('a training day on a phone', { skip: skip ?? false, timeout: 120_000 }, () => {
    let server;
    let dataDir;
    let context;
    let app;
    const violations = [];

    async function openApp(clock) {
        context = await launchPersistent(dataDir);
        await prepareContext(context, { clock, violations });
        app = await App.open(context, server.url, { page: context.pages()[0] });
        await app.pause();
    }

    before(async () => {
        server = whyNoCaddy() ? await serveSite() : await serveWithCaddy();
        dataDir = freshDataDir();
        await openApp('2026-03-07T09:30:00');
    });

    after(async () => {
        await context?.close();
        await server?.close();
    });

    test('the first answer, a rest waited out in 60 s, and a rest caught up after the page was hidden', async () => {
        const page = app.page;
        assert.equal(await app.scene(), 'rm_start');
        await app.pressAfterLock('Training');
        assert.equal(await app.scene(), 'rm_training');

        const question = page.getByRole('dialog', { name: /how fit you are/ });
        await app.answerFitness('5');
        assert.equal(await question.count(), 0);
        const answered = await app.saveFile();
        assert.equal(stored(answered, 'save1', 'Firsttime'), '0');
        assert.equal(stored(answered, 'save1', 'Progress'), '111');

        await app.press('Start Today');
        assert.equal(await app.pleaseComplete(), 4);

        // The first rest runs out by itself, 60 seconds after the done tap made it.
        await app.pressAfterLock('Done');
        assert.equal(await app.restSeconds(), 60);
        await app.wait(59_700); // 59.8 s after the tap
        assert.equal(await app.restSeconds(), 1);
        await app.wait(400);
        assert.equal(await app.pleaseComplete(), 3);

        // The second: 9.5 s in, the phone is locked for 30 s; no frame runs meanwhile. Back on,
        // the missed frames run at once, drawn once, and the count is where the clock says.
        await app.pressAfterLock('Done');
        await app.wait(9_400);
        assert.equal(await app.restSeconds(), 51);
        await page.evaluate(() => {
            window.drawnCount = 0;
            window.korvane.events.addEventListener('drawn', () => ++window.drawnCount);
            window.testVisibility('hidden');
        });
        await app.wait(30_000);
        assert.equal(await page.evaluate(() => window.drawnCount), 0, 'frames were drawn while hidden');
        assert.equal(await app.restSeconds(), 51);
        await page.evaluate(() => window.testVisibility('visible'));
        await app.wait(50);
        assert.equal(await app.restSeconds(), 21);
        assert.ok(await page.evaluate(() => window.drawnCount) <= 2, 'the caught-up frames were drawn');

        await app.press('Continue'); // cuts the rest short
        assert.equal(await app.pleaseComplete(), 3);
        await app.pressAfterLock('Done');
        // The feedback screen records the day as it opens.
        const recorded = await app.saveFile();
        assert.equal(stored(recorded, 'save1', 'Day'), '1');
        assert.equal(stored(recorded, 'Date', '0'), '7/3/2026');
        assert.equal(stored(recorded, 'Dailytotal', '0'), '10');
        assert.equal(stored(recorded, 'save1', 'Total'), '10');
    });

    test('the browser closed right after the feedback tap and opened again keeps the day', async () => {
        await app.pressAfterLock('Too Easy');
        const before = await app.saveFile();
        assert.equal(stored(before, 'save1', 'Progress'), '121');
        await app.page.waitForTimeout(100);
        await context.close();

        await openApp('2026-03-07T10:00:00');
        assert.equal(await app.scene(), 'rm_start');
        const after = await app.saveFile();
        for (const [section, key, value] of [
            ['save1', 'Progress', '121'], ['save1', 'Day', '1'], ['save1', 'Total', '10'], ['save1', 'Credit', '1000'],
            ['Date', '0', '7/3/2026'], ['Dailytotal', '0', '10'],
        ])
            assert.equal(stored(after, section, key), value, `${section}/${key}`);
    });

    test('the record page shows the day, before and after a reload', async () => {
        for (const round of ['before', 'after']) {
            await app.pressAfterLock('Record');
            assert.equal(await app.waitForScene('rm_record'), 'rm_record', round);
            const texts = await app.texts();
            for (const expected of ['7/3/2026', '8/3/2026', '10', '1'])
                assert.ok(texts.includes(expected), `${round} reload: ${expected} in ${texts}`);
            if (round === 'before') {
                await app.page.reload();
                await app.ready();
                await app.pause();
            }
        }
    });

    test('the lucky draw spends the day\'s credit', async () => {
        await app.pressAfterLock('Continue'); // the record page's
        assert.equal(await app.waitForScene('rm_start'), 'rm_start');
        await app.pressAfterLock('Lucky Draw');
        assert.equal(await app.scene(), 'rm_prize');
        assert.ok((await app.texts()).includes('You Got 1000 Credit'));

        await app.press('Start Lucky Draw');
        assert.equal(stored(await app.saveFile(), 'save1', 'Credit'), '0');
        assert.ok((await app.texts()).includes('Tap !'));
        await app.press('Tap !');
        assert.ok((await app.texts()).includes('Tap To Reveal Your Prize'));
        await app.press('Tap To Reveal Your Prize');
        assert.equal((await app.page.evaluate(() => window.openedLinks)).length, 1);
        assert.ok((await app.texts()).includes('You Got 0 Credit'));

        // No credit left: the app says so in a message box, and nothing is spent.
        await app.press('Start Lucky Draw');
        const message = app.page.getByRole('dialog').filter({ hasText: 'You Don\'t Have Enough Credit' });
        await message.waitFor();
        await message.getByRole('button', { name: 'OK' }).tap();
        await app.wait(100);
        assert.equal(await message.count(), 0);
        assert.equal(await app.scene(), 'rm_prize');
    });

    test('the page\'s policy blocked nothing all day', () => {
        assert.deepEqual(violations, []);
    });
});
