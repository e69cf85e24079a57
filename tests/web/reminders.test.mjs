// Reminders with the app closed: the service worker, woken by periodic background sync, shows the
// one that came due from the page's copy in IndexedDB; the next open or a tap delivers it, once.
// And reminders are offered on the record after a finished day, where only "Turn on" asks.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
    allowBackgroundSync, App, countPermissionAsks, makeReminderDue, phone, prepareContext, shownNotifications, siteAndBrowser, wakeWorker,
    whyNoChromium, workerCopyCurrent,
} from './support.mjs';

const skip = await whyNoChromium();
if (skip)
    console.log(`web tests skipped: ${skip}`);

// Its first words: what follows them is the way this browser installs the app (install.test.mjs).
const note = 'Reminders show while Korvane is open, and when you open it again.';

// `body` on `context`, closed after it whatever it does.
async function closedAfter(context, body) {
    try {
        await body(context);
    } finally {
        await context.close();
    }
}

describe('reminders with the app closed', { skip: skip ?? false, timeout: 180_000 }, () => {
    const site = siteAndBrowser();

    // A context whose site may notify, and may be woken in the background unless `periodic` is false
    // (headless Chromium allows it once granted, as for an installed app).
    async function newContext({ periodic = true } = {}) {
        const context = await site.browser.newContext(phone);
        await prepareContext(context);
        await context.grantPermissions(['notifications'], { origin: site.origin });
        if (periodic)
            await allowBackgroundSync(site.browser, context, site.origin);
        return context;
    }

    // The app opened once and closed again, leaving its reminders and the worker's copy of them.
    // What stays open is a page of the origin that is not the app, to look at the worker from.
    async function openedAndClosed(context, { menuItem } = {}) {
        const app = await App.open(context, site.server.url);
        await app.page.evaluate(() => navigator.serviceWorker.ready);
        await workerCopyCurrent(app.page);
        if (menuItem) {
            await app.page.getByRole('button', { name: 'Menu', exact: true }).click();
            await app.page.getByRole('menuitem', { name: menuItem }).click();
            // The setting reaches the worker's store in a transaction of its own: leave once it has.
            await app.page.waitForFunction(async () => !(await globalThis.korvaneReminderStore.enabled()));
        }
        await app.page.goto(`${site.server.url}build-manifest.json`);
        await app.page.evaluate(() => import('/reminder_store.js'));
        return app.page;
    }

    const clearNotifications = (page) => page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        for (const notification of await registration.getNotifications())
            notification.close();
    });

    // The app started again: whether it paid the revisit bonus, and the credit after.
    async function openAgain(page) {
        const app = new App(page);
        if (page.url() !== site.server.url)
            await page.goto(site.server.url);
        await app.ready();
        return app.revisitBonus();
    }

    test('a due reminder is shown once, and the next open pays its bonus once', async () => {
        await closedAfter(await newContext(), async (context) => {
            const page = await openedAndClosed(context);
            assert.deepEqual(await wakeWorker(page, site.origin), [], 'shown before it was due');
            await makeReminderDue(page);
            const [shown, ...more] = await wakeWorker(page, site.origin);
            assert.deepEqual(more, []);
            assert.equal(shown.title, 'Time to Workout!');
            assert.ok(shown.body.length > 0);
            assert.equal(shown.id, 1);

            await clearNotifications(page);
            assert.deepEqual(await wakeWorker(page, site.origin), [], 'shown a second time');

            assert.deepEqual(await openAgain(page), { paid: true, credit: '1000' });
            await page.reload();
            assert.deepEqual(await openAgain(page), { paid: false, credit: '1000' });
        });
    });

    test('a reminder tapped with the app closed is paid at the open it brings, not again at the next', async () => {
        await closedAfter(await newContext(), async (context) => {
            const page = await openedAndClosed(context);
            await makeReminderDue(page);
            const [shown] = await wakeWorker(page, site.origin);
            // What the worker does when the reminder is tapped (a test cannot tap one); the window
            // it opens is this page, starting the app.
            await page.goto(site.server.url, { waitUntil: 'domcontentloaded' });
            const [worker] = context.serviceWorkers();
            await worker.evaluate((id) => reminderTapped(id), shown.id);
            assert.deepEqual(await openAgain(page), { paid: true, credit: '1000' });
            assert.deepEqual(await shownNotifications(page), [], 'a delivered reminder left on the screen');
            await page.reload();
            assert.deepEqual(await openAgain(page), { paid: false, credit: '1000' });
        });
    });

    test('with reminders turned off in the menu, the worker shows none', async () => {
        await closedAfter(await newContext(), async (context) => {
            const page = await openedAndClosed(context, { menuItem: 'Reminders: on' });
            await makeReminderDue(page);
            assert.deepEqual(await wakeWorker(page, site.origin), []);
            assert.deepEqual(await openAgain(page), { paid: true, credit: '1000' }, 'the launch rule stays');
        });
    });

    test('the menu says so where the browser will not wake the app while it is closed', async () => {
        for (const periodic of [true, false]) {
            await closedAfter(await newContext({ periodic }), async (context) => {
                const app = await App.open(context, site.server.url);
                await app.page.getByRole('button', { name: 'Menu', exact: true }).click();
                const said = app.page.getByRole('menuitem', { name: /^Reminders: on/ }).getByText(note);
                if (periodic) {
                    await app.wait(1000);
                    assert.equal(await said.isVisible(), false, 'said where it works');
                } else {
                    await said.waitFor();
                }
            });
        }
    });
});

describe('reminders offered after a finished day', { skip: skip ?? false, timeout: 180_000 }, () => {
    const site = siteAndBrowser();

    // The browser's question, counted and never answered.
    async function newContext() {
        const context = await site.browser.newContext(phone);
        await prepareContext(context);
        await context.addInitScript(countPermissionAsks);
        return context;
    }

    // The first day, every set done and every rest cut short, through to the record.
    async function finishDay(app) {
        // The advert stand-in covers the app once, a few seconds in: closed first, not mid-tap.
        await app.page.getByRole('button', { name: 'Close advert' }).waitFor();
        await app.closeAdvert();
        await app.tapAfterLock(320, 500); // the training
        await app.answerFitness('5');
        await app.tapAfterLock(320, 750); // start today
        for (let set = 0; set < 3; ++set) {
            await app.tapAfterLock(320, 850); // done
            await app.tapAfterLock(320, 850); // continue on the rest; too easy after the last set
        }
        await app.tapAfterLock(320, 850); // the completion screen's continue
        assert.equal(await app.waitForScene('rm_record'), 'rm_record', (await app.texts()).join('|'));
    }

    const card = (app) => app.page.getByRole('dialog').filter({ hasText: 'Turn on reminders?' });
    const asks = (app) => app.page.evaluate(() => window.permissionAsks);

    test('the card shows once, after a finished day only, and only its Turn on asks', async () => {
        for (const choice of ['Not now', 'Turn on', 'Escape']) {
            await closedAfter(await newContext(), async (context) => {
                const app = await App.open(context, site.server.url);
                await finishDay(app);
                await card(app).waitFor();
                await app.tapAfterLock(510, 630); // the record's next page, behind the card
                assert.equal(await asks(app), 0, 'a tap beside the card asked');
                if (choice === 'Escape')
                    await app.page.keyboard.press('Escape');
                else
                    await card(app).getByRole('button', { name: choice }).tap();
                assert.equal(await card(app).count(), 0);
                assert.equal(await asks(app), choice === 'Turn on' ? 1 : 0, choice);

                await app.tapAfterLock(320, 850); // continue, to the main menu
                await app.tapAfterLock(320, 710); // the record, from the menu
                assert.equal(await app.waitForScene('rm_record'), 'rm_record');
                await app.page.reload();
                await app.ready();
                await app.tapAfterLock(320, 710);
                assert.equal(await app.waitForScene('rm_record'), 'rm_record');
                await app.wait(300);
                assert.equal(await card(app).count(), 0, 'offered again');
                assert.equal(await asks(app), 0, 'asked after the reload');
            });
        }
    });
});
