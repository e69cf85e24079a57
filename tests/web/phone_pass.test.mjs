// A whole training day by touch on two sizes of phone, as its user lives it: Back pressed on the
// day's screens and Stay chosen, Back from the record to the main menu, the phone turned on its side mid-rest, reminders turned on from
// the record's card, and the next day's reminder shown with the page closed, then paid once.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
    allowBackgroundSync, App, makeReminderDue, phone, prepareContext, siteAndBrowser, stored, wakeWorker, whyNoChromium,
    workerCopyCurrent,
} from './support.mjs';

const skip = await whyNoChromium();
if (skip)
    console.log(`web tests skipped: ${skip}`);

const menu = { training: 500 };
const overview = { startToday: 750 };
const bottomButton = 850; // done, continue, too easy
const firstSetQuestion = 'Leave Korvane?';
const setsKeptQuestion = 'Leave Korvane? The sets you have finished are kept. Today\'s workout starts again from the first exercise.';
const uprightNotice = 'Turn your phone upright to train.';

const phones = [
    { name: '390 x 844 at 3x', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 },
    { name: '360 x 640 at 2x', viewport: { width: 360, height: 640 }, deviceScaleFactor: 2 },
];

describe('a day on a phone, by touch', { skip: skip ?? false, timeout: 240_000 }, () => {
    const site = siteAndBrowser();

    for (const { name, viewport, deviceScaleFactor } of phones) {
        test(name, async () => {
            const context = await site.browser.newContext({ ...phone, viewport, deviceScaleFactor });
            try {
                await walkTheDay(context, viewport);
            } finally {
                await context.close();
            }
        });
    }

    async function walkTheDay(context, viewport) {
        // The page's clock starts at the worker's, so that the reminders the day leaves are not
        // due for the worker until one is made so.
        await prepareContext(context, { clock: Date.now() });
        await allowBackgroundSync(site.browser, context, site.origin);
        // Opened from another page, so that Back has somewhere to go.
        const page = await context.newPage();
        await page.goto('about:blank');
        const app = await App.open(context, site.server.url, { page });
        await app.pause();
        const cardOf = (question) => page.getByRole('dialog', { name: question, exact: true });
        const card = cardOf(setsKeptQuestion);

        // Back, then Stay: the card came, the app took no tap behind it, and the screen is as it was.
        const backThenStay = async (where, question) => {
            const card = cardOf(question);
            const before = await app.texts();
            await page.evaluate(() => history.back());
            await card.waitFor(); // Back reaches the page as a task of its own
            await app.wait(100);
            await card.getByRole('button', { name: 'Stay' }).tap();
            await app.wait(100);
            assert.equal(await card.count(), 0, where);
            assert.equal(page.url(), site.server.url, where);
            assert.deepEqual(await app.texts(), before, `${where}: Stay keeps the screen`);
        };

        await app.wait(3_500); // the advert that comes 3 s after the start, closed
        await app.closeAdvert();
        await app.tapAfterLock(320, menu.training);
        await app.answerFitness('5');
        assert.equal(stored(await app.saveFile(), 'save1', 'Progress'), '111');
        await app.tap(320, overview.startToday);
        assert.equal(await app.pleaseComplete(), 4);
        await app.wait(600);
        await backThenStay('a set', firstSetQuestion);

        // The first rest: Back on it, and it counts on behind the card.
        await app.tap(320, bottomButton);
        assert.equal(await app.restSeconds(), 60);
        await page.evaluate(() => history.back());
        await card.waitFor();
        await app.wait(9_400);
        await card.getByRole('button', { name: 'Stay' }).tap();
        await app.wait(100);
        assert.equal(await app.restSeconds(), 51, 'the rest counted on behind the card');
        await app.tap(320, bottomButton); // continue cuts it short
        assert.equal(await app.pleaseComplete(), 3);

        // The second: the phone turned on its side 4.5 s in, for 20 s. The app waits behind the
        // notice; upright, the rest is where the clock says.
        await app.tapAfterLock(320, bottomButton);
        await app.wait(4_400);
        assert.equal(await app.restSeconds(), 56);
        // The turn reaches the page at the browser's next rendering, on its own clock.
        await page.setViewportSize({ width: viewport.height, height: viewport.width });
        const notice = page.getByRole('dialog', { name: uprightNotice });
        await notice.waitFor();
        const sideways = await page.evaluate(() => window.korvane.frame());
        await app.wait(20_000);
        assert.equal(await page.evaluate(() => window.korvane.frame()), sideways, 'frames ran on the side');
        await page.setViewportSize(viewport);
        await notice.waitFor({ state: 'detached' });
        await app.wait(100);
        assert.equal(await app.restSeconds(), 36, 'the rest counted on by the clock');
        await app.tap(320, bottomButton);

        await app.tapAfterLock(320, bottomButton); // the last set done: the feedback
        assert.equal(stored(await app.saveFile(), 'save1', 'Day'), '1');
        await app.wait(600);
        await backThenStay('the feedback', setsKeptQuestion);
        await app.tap(320, bottomButton); // too easy
        await app.tapAfterLock(320, bottomButton); // the completion screen's continue
        assert.equal(await app.waitForScene('rm_record'), 'rm_record');

        // The record after a day offers reminders; they are turned on, as the browser allows.
        const offer = page.getByRole('dialog').filter({ hasText: 'Turn on reminders?' });
        assert.equal(await offer.count(), 1);
        await context.grantPermissions(['notifications'], { origin: site.origin });
        await offer.getByRole('button', { name: 'Turn on' }).tap();
        await app.wait(100);
        assert.equal(await offer.count(), 0);
        await app.wait(600);
        await page.evaluate(() => history.back()); // the record's continue, to the main menu
        assert.equal(await app.waitForScene('rm_start'), 'rm_start');
        assert.equal(await card.count(), 0);

        // Back on a dialog closes it, here the Progress view, and the app stays.
        await page.getByRole('button', { name: 'Menu', exact: true }).tap();
        await page.getByRole('menuitem', { name: 'Progress' }).tap();
        const progress = page.getByRole('dialog', { name: 'Progress' });
        assert.equal(await progress.count(), 1);
        await page.evaluate(() => history.back());
        await progress.waitFor({ state: 'detached' });
        await app.wait(100);
        assert.equal(await page.getByRole('dialog', { name: /^Leave Korvane/ }).count(), 0);
        assert.equal(page.url(), site.server.url);

        // The page closed, and a reminder due: the worker's wake-up shows it, and the next open pays
        // its bonus, once.
        await workerCopyCurrent(page);
        let credit = Number(stored(await app.saveFile(), 'save1', 'Credit'));
        const other = await context.newPage();
        await other.goto(`${site.server.url}build-manifest.json`);
        await other.evaluate(() => import('/reminder_store.js'));
        await page.close();
        assert.deepEqual(await wakeWorker(other, site.origin), [], 'shown before it was due');
        await makeReminderDue(other);
        const shown = await wakeWorker(other, site.origin);
        assert.deepEqual(shown.map((n) => n.title), ['Time to Workout!']);

        const reopened = new App(other);
        for (const [open, paid] of [['the next open', true], ['a reload', false]]) {
            await other.goto(site.server.url);
            await reopened.ready();
            await reopened.pause();
            const bonus = await reopened.revisitBonus();
            assert.equal(bonus.paid, paid, open);
            assert.equal(Number(bonus.credit) > credit, paid, `${open}: the credit ${bonus.credit} after ${credit}`);
            credit = Number(bonus.credit);
        }
    }
});
