// The app as a phone's user judges it: the system's Back goes where each screen's own way back goes
// and keeps the workout, the app uses the whole screen from its first paint, and a phone turned on
// its side waits behind a notice that counts the rest down.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import zlib from 'node:zlib';
import { describe, test } from 'node:test';
import { App, contract, phone, prepareContext, siteAndBrowser, stored, whyNoChromium } from './support.mjs';

const skip = await whyNoChromium();
if (skip)
    console.log(`web tests skipped: ${skip}`);

const leaveCard = /^Leave Korvane\?/;
const firstSetQuestion = 'Leave Korvane?';
const setsKeptQuestion = 'Leave Korvane? The sets you have finished are kept. Today\'s workout starts again from the first exercise.';
const unsavedQuestion = 'Leave Korvane? Some changes are not saved yet.';
const uprightNotice = 'Turn your phone upright to train.';
const small = { ...phone, viewport: { width: 360, height: 640 } };

const back = (app) => app.page.evaluate(() => history.back());
const frameNumber = (app) => app.page.evaluate(() => window.korvane.frame());

// The colour of the page's pixel at (x, y) CSS px: a PNG of that one pixel, whose first row's first
// pixel reads the same under every PNG row filter.
async function pixel(page, x, y) {
    const png = await page.screenshot({ clip: { x, y, width: 1, height: 1 }, scale: 'css' });
    const chunks = [];
    for (let at = 8; at < png.length;) {
        const length = png.readUInt32BE(at);
        if (png.toString('latin1', at + 4, at + 8) === 'IDAT')
            chunks.push(png.subarray(at + 8, at + 8 + length));
        at += 12 + length;
    }
    return [...zlib.inflateSync(Buffer.concat(chunks)).subarray(1, 4)];
}

describe('the app on a phone', { skip: skip ?? false, timeout: 180_000 }, () => {
    const site = siteAndBrowser();

    // The app opened from another page, so that there is somewhere for Back to go; time moves by hand.
    async function openApp(options = phone) {
        const context = await site.browser.newContext(options);
        await prepareContext(context, { clock: '2026-03-07T09:30:00' });
        const page = await context.newPage();
        await page.goto('about:blank');
        const app = await App.open(context, site.server.url, { page });
        await app.pause();
        return app;
    }

    async function leftTheApp(app) {
        await app.page.waitForURL('about:blank');
        await app.page.context().close();
    }

    test('Back dismisses each dialog as its own dismiss does, and the app stays', async () => {
        const app = await openApp();
        const { page } = app;
        const loginStored = () => page.evaluate((key) => localStorage.getItem(key), contract.keys.login);
        const cases = [
            {
                dismiss: 'the advert as its close',
                open: () => app.wait(3_500),
                dialog: page.getByRole('dialog', { name: 'Advertisement' }),
                after: async () => assert.equal(await app.scene(), 'rm_start'),
            },
            {
                dismiss: 'the question as Cancel',
                open: () => app.pressAfterLock('Training'),
                dialog: page.getByRole('dialog', { name: /how fit you are/ }),
                after: async () => {
                    assert.equal(stored(await app.saveFile(), 'save1', 'Progress'), undefined);
                    assert.equal(await app.scene(), 'rm_training');
                },
            },
            {
                dismiss: 'the login as Deny',
                open: async () => {
                    await app.pressAfterLock('Main Menu');
                    await app.pressAfterLock('Record');
                    await app.pressAfterLock('Share');
                },
                dialog: page.getByRole('dialog', { name: /post to your Facebook timeline/ }),
                after: async () => {
                    await app.wait(2_000);
                    assert.equal(await loginStored(), null);
                    assert.equal(await page.evaluate((key) => localStorage.getItem(key), contract.keys.outbox), null, 'nothing was posted');
                    assert.equal(await page.getByRole('dialog').count(), 0, 'a denied login is not asked again');
                },
            },
            {
                dismiss: 'a message as OK',
                open: async () => {
                    await app.press('Share');
                    await page.getByRole('dialog', { name: /post to your Facebook timeline/ }).getByRole('button', { name: 'Allow' }).tap();
                    await app.wait(2_000);
                },
                dialog: page.getByRole('dialog').filter({ hasNotText: 'Facebook timeline' }),
                after: async () => {
                    assert.equal(await app.scene(), 'rm_record');
                    const before = await frameNumber(app);
                    await app.wait(1_000);
                    assert.ok(await frameNumber(app) >= before + 29, 'the frames run again, as after OK');
                },
            },
        ];
        for (const { dismiss, open, dialog, after } of cases) {
            await open();
            assert.equal(await dialog.count(), 1, `${dismiss}: the dialog is open`);
            await back(app);
            await app.wait(100);
            assert.equal(await dialog.count(), 0, `${dismiss}: Back closed it`);
            assert.equal(page.url(), site.server.url, dismiss);
            assert.deepEqual(await page.evaluate(() => history.state), { korvane: true }, `${dismiss}: the page's entry is taken again`);
            assert.equal(await page.getByRole('dialog', { name: leaveCard }).count(), 0, dismiss);
            await after();
        }
        await page.context().close();
    });

    test('Back on the main menu leaves the app', async () => {
        const app = await openApp();
        assert.equal(await app.scene(), 'rm_start');
        await back(app);
        await leftTheApp(app);
    });

    test('Back mid-workout asks first: the rest counts on behind the card, Stay keeps it, Leave goes', async () => {
        const app = await openApp();
        const { page } = app;
        await app.wait(3_500); // the advert that comes 3 s after the start, closed
        await app.closeAdvert();
        await app.pressAfterLock('Training');
        await page.getByRole('dialog', { name: /how fit you are/ }).locator('input').fill('5');
        await page.getByRole('button', { name: 'OK' }).tap();
        await app.wait(100);
        await app.press('Start Today');
        await app.pressAfterLock('Done'); // the 60 s rest starts
        assert.equal(await app.restSeconds(), 60);
        await app.wait(5_400); // 5.5 s into the rest

        await back(app);
        await app.wait(100);
        const card = page.getByRole('dialog', { name: setsKeptQuestion, exact: true });
        assert.equal(await card.count(), 1);
        // A tap on the rest's continue, which would end it early, lands on the card's backdrop.
        const at = await page.evaluate(() => window.korvane.canvasToClient(320, 850));
        await page.touchscreen.tap(at.x, at.y);
        await app.wait(9_900); // 15.5 s
        assert.equal(await app.restSeconds(), 45, 'the rest counts on behind the card');
        assert.equal(await card.count(), 1);

        await card.getByRole('button', { name: 'Stay' }).tap();
        await app.wait(5_000); // 20.5 s
        assert.equal(await card.count(), 0);
        assert.equal(await app.scene(), 'rm_training');
        assert.equal(await app.restSeconds(), 40, 'the rest is where the clock says');

        await back(app);
        await app.wait(100);
        await card.getByRole('button', { name: 'Leave' }).tap();
        await leftTheApp(app);
    });

    // The app opened on a record already past the first-run question, with credit for a draw.
    async function openOnRecord(options = small) {
        const context = await site.browser.newContext(options);
        await prepareContext(context, { clock: '2026-03-07T09:30:00' });
        const page = await context.newPage();
        await page.goto(`${site.server.url}build-manifest.json`);
        await page.evaluate((key) => localStorage.setItem(key, '[save1]\nProgress=111\nFirsttime=0\nCredit=1000\n'), contract.keys.save);
        const app = await App.open(context, site.server.url, { page });
        await app.pause();
        await app.wait(3_500); // the advert that comes 3 s after the start, closed
        await app.closeAdvert();
        return app;
    }

    test('Back at 360 x 640 goes where each screen\'s own way back goes, and asks only where leaving loses the day', async () => {
        const app = await openOnRecord();
        const { page } = app;
        const card = page.getByRole('dialog', { name: leaveCard });
        const backTo = async (scene, where) => {
            await back(app);
            assert.equal(await app.waitForScene(scene), scene, where);
            assert.equal(await card.count(), 0, `${where}: no card`);
            assert.equal(page.url(), site.server.url, where);
        };
        const asks = async (question, where) => {
            await back(app);
            await card.waitFor();
            assert.equal(await card.getAttribute('aria-labelledby').then((id) => page.locator(`[id="${id}"]`).innerText()), question, where);
            await card.getByRole('button', { name: 'Stay' }).tap();
            await app.wait(100);
        };

        for (const [label, scene, where] of [['Training', 'rm_training', 'the overview'], ['Settings', 'rm_setting', 'Settings'], ['Lucky Draw', 'rm_prize', 'the lucky draw'], ['Record', 'rm_record', 'record page 1']]) {
            await app.pressAfterLock(label);
            assert.equal(await app.waitForScene(scene), scene, where);
            await app.wait(600); // past a record page's lock
            await backTo('rm_start', where);
        }
        // A record page under its lock: Back only clicks, as a tap does then; past it, Continue.
        await app.pressAfterLock('Record');
        await app.pressAfterLock('Next'); // page 2
        await back(app);
        await app.wait(100);
        assert.equal(await app.scene(), 'rm_record', 'Back under the lock');
        await app.wait(600);
        await backTo('rm_start', 'record page 2');
        // The reset confirmation's answer that keeps the record, which restarts the app.
        await app.pressAfterLock('Settings');
        await app.press('Reset Everything');
        await app.wait(600);
        await backTo('rm_start', 'the reset confirmation');
        assert.equal(stored(await app.saveFile(), 'save1', 'Credit'), '1000', 'the record is kept');

        // A training day: the first set asks plainly, the guide's done leads back to the set, and
        // once a set is done every screen of the day asks with what is kept; the completion plainly.
        await app.pressAfterLock('Training');
        await app.press('Start Today');
        await asks(firstSetQuestion, 'the first set');
        await app.pressAfterLock('How To'); // the guide
        await app.wait(600);
        await back(app);
        await app.wait(100);
        assert.equal(await app.pleaseComplete(), 4, 'the guide\'s done: the set again');
        await app.pressAfterLock('Done');
        assert.equal(await app.restSeconds(), 60);
        await asks(setsKeptQuestion, 'the rest');
        await app.pressAfterLock('Continue');
        await asks(setsKeptQuestion, 'the second set');
        for (const label of ['Done', 'Continue', 'Done'])
            await app.pressAfterLock(label);
        await app.wait(600);
        await asks(setsKeptQuestion, 'the feedback');
        await app.press('Too Easy');
        await app.wait(600);
        await asks(firstSetQuestion, 'the completion');
        await app.pressAfterLock('Continue');
        assert.equal(await app.waitForScene('rm_record'), 'rm_record');
        const offer = page.getByRole('dialog').filter({ hasText: 'Turn on reminders?' });
        if (await offer.count() > 0)
            await offer.getByRole('button', { name: 'Not now' }).tap();
        await app.wait(600);
        await backTo('rm_start', 'the record after the day');

        // The prize reveal asks, plainly.
        await app.pressAfterLock('Lucky Draw');
        await app.press('Start Lucky Draw');
        await asks(firstSetQuestion, 'the prize reveal');
        assert.equal(await app.scene(), 'rm_prize');
        await page.context().close();
    });

    test('with changes not stored, the Leave card says so and offers their download', async () => {
        const app = await openOnRecord();
        const { page } = app;
        // Filled to the last byte; and the save file's key refused as a full quota refuses it from
        // then on, since what the page rewrites meanwhile (most likely its lease) can give room back.
        await page.evaluate((saveKey) => {
            const chunk = 'x'.repeat(1 << 20);
            for (let size = 1 << 20, n = 0; size >= 1; size = Math.floor(size / 2)) {
                for (;; ++n) {
                    try {
                        localStorage.setItem(`filler-${n}`, chunk.slice(0, size));
                    } catch {
                        break;
                    }
                }
            }
            const setItem = Storage.prototype.setItem;
            Storage.prototype.setItem = function (key, value) {
                if (key === saveKey)
                    throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
                return setItem.call(this, key, value);
            };
        }, contract.keys.save);
        // By label: the storage notice that comes with a refused write moves the canvas down.
        await app.pressAfterLock('Training');
        await app.press('Start Today');
        await app.pressAfterLock('Done'); // set 1 done, its reps not stored
        await back(app);
        const card = page.getByRole('dialog', { name: unsavedQuestion, exact: true });
        await card.waitFor();
        assert.deepEqual(await card.getByRole('button').allInnerTexts(), ['Stay', 'Download save file', 'Leave']);
        const [download] = await Promise.all([page.waitForEvent('download'), card.getByRole('button', { name: 'Download save file' }).tap()]);
        assert.equal(download.suggestedFilename(), contract.files.save);
        assert.equal(stored(fs.readFileSync(await download.path(), 'utf8'), 'save1', 'Total'), '4', 'the set\'s reps are in the download');
        await page.context().close();
    });

    test('the page\'s cards hold the focus: Tab goes round their buttons, Escape lets go only where it is safe', async () => {
        const app = await openApp();
        const { page } = app;
        const focused = () => page.evaluate(() => {
            const at = document.activeElement;
            return at?.tagName === 'DIALOG' ? 'the card' : at?.textContent;
        });
        const cases = [
            {
                card: page.getByRole('dialog', { name: firstSetQuestion, exact: true }),
                open: async () => {
                    await app.pressAfterLock('Training');
                    await app.answerFitness('5');
                    await app.press('Start Today');
                    await back(app);
                    await app.wait(100);
                },
                round: ['Stay', 'Leave', 'Stay'],
                afterEscape: 0,
            },
            {
                card: page.getByRole('dialog', { name: uprightNotice }),
                open: async () => {
                    await page.setViewportSize({ width: 844, height: 390 });
                    await page.getByRole('dialog', { name: uprightNotice }).waitFor();
                },
                round: ['the card', 'the card'],
                afterEscape: 1,
            },
        ];
        for (const { card, open, round, afterEscape } of cases) {
            await open();
            assert.equal(await card.count(), 1);
            const seen = [await focused()];
            for (let i = 1; i < round.length; ++i) {
                await page.keyboard.press('Tab');
                seen.push(await focused());
            }
            assert.deepEqual(seen, round, 'Tab');
            await page.keyboard.press('Shift+Tab');
            assert.equal(await focused(), round.at(-2), 'Shift+Tab');
            await page.keyboard.press('Escape');
            await app.wait(100);
            assert.equal(await card.count(), afterEscape, 'Escape');
            assert.equal(page.url(), site.server.url);
            assert.equal(await app.scene(), 'rm_training');
        }
        await page.context().close();
    });

    test('the screen is used whole: no shift as it loads, bars in the app\'s white, one theme colour', async () => {
        // A slow network, so that the page paints well before the app and its fonts are in.
        const context = await site.browser.newContext(phone);
        const page = await context.newPage();
        const network = await context.newCDPSession(page);
        await network.send('Network.emulateNetworkConditions', { offline: false, latency: 100, downloadThroughput: 400_000, uploadThroughput: 100_000 });
        await App.open(context, site.server.url, { page });
        await page.waitForTimeout(500);
        const shift = await page.evaluate(() => new Promise((resolve) => {
            let sum = 0;
            new PerformanceObserver((list) => {
                for (const entry of list.getEntries())
                    sum += entry.hadRecentInput ? 0 : entry.value;
            }).observe({ type: 'layout-shift', buffered: true });
            setTimeout(() => resolve(sum), 200);
        }));
        assert.equal(shift, 0, 'the cumulative layout shift of the load');

        const boxes = await page.evaluate(() => Object.fromEntries(['canvas', 'menu-button', 'bar'].map((id) => {
            const { top, bottom, width, height } = document.getElementById(id).getBoundingClientRect();
            return [id, { top, bottom, width, height }];
        })));
        const canvas = boxes.canvas;
        assert.ok(canvas.top > 10 && 844 - canvas.bottom > 10, `a phone's canvas leaves bars above and below: ${JSON.stringify(canvas)}`);
        const button = boxes['menu-button'];
        assert.ok(button.width >= 48 && button.height >= 48, `the Menu button's tap box: ${JSON.stringify(button)}`);
        assert.ok(button.top >= boxes.bar.top && button.bottom <= Math.min(boxes.bar.bottom, canvas.top), 'the Menu button sits in the top bar');
        for (const [x, y] of [[20, canvas.bottom + 20], [20, (boxes.bar.bottom + canvas.top) / 2]])
            assert.deepEqual(await pixel(page, x, y), [255, 255, 255], `the bar at (${x}, ${y})`);

        const themes = await page.evaluate(async () => [
            document.querySelector('meta[name="theme-color"]').content,
            (await (await fetch('manifest.webmanifest')).json()).theme_color,
        ]);
        assert.deepEqual(themes.map((colour) => colour.toLowerCase()), ['#ffffff', '#ffffff']);
        await context.close();
    });

    test('on its side mid-rest, the notice counts the rest down by the clock, as the screen shows it upright', async () => {
        const app = await openOnRecord();
        const { page } = app;
        await app.pressAfterLock('Training');
        await app.press('Start Today');
        await app.pressAfterLock('Done'); // the 60 s rest starts
        await app.wait(4_400);
        assert.equal(await app.restSeconds(), 56);
        const notice = page.getByRole('dialog', { name: uprightNotice });
        const left = notice.locator('.upright-countdown');
        const turn = async (sideways) => {
            await page.setViewportSize(sideways ? { width: 640, height: 360 } : { width: 360, height: 640 });
            await notice.waitFor({ state: sideways ? 'visible' : 'detached' });
        };
        await turn(true);
        assert.equal(await left.innerText(), 'The rest goes on: 56 seconds left');
        for (const [wait, seconds] of [[1_000, 55], [10_000, 45], [30_000, 15]]) {
            await app.wait(wait);
            assert.equal(await left.innerText(), `The rest goes on: ${seconds} seconds left`, `${seconds} s left`);
        }
        await turn(false);
        await app.wait(50);
        assert.equal(await app.restSeconds(), 15, 'upright, the screen shows what the notice said');

        await turn(true);
        await app.wait(16_000);
        assert.equal(await left.innerText(), 'Rest over: turn your phone upright to go on');
        await turn(false);
        await app.wait(100);
        assert.equal(await app.pleaseComplete(), 3, 'upright, the next set');
        await page.context().close();
    });

    test('a phone on its side waits behind a notice and catches up upright; tablets and desktops do not', async () => {
        const app = await openApp();
        const { page } = app;
        const notice = page.getByRole('dialog', { name: uprightNotice });
        assert.equal(await notice.count(), 0);

        // The turn reaches the page at the browser's next rendering, on its own clock.
        await page.setViewportSize({ width: 844, height: 390 });
        await notice.waitFor();
        // The pause follows the same turn by its own listener: on a loaded machine a frame or two
        // may still run after the notice shows, so wait until the count holds still.
        let sideways = await frameNumber(app);
        for (let tries = 0; tries < 20; ++tries) {
            await app.wait(100);
            const now = await frameNumber(app);
            if (now === sideways)
                break;
            sideways = now;
        }
        await app.wait(3_000);
        assert.equal(await frameNumber(app), sideways, 'no frame runs on the side');

        await page.setViewportSize({ width: 390, height: 844 });
        await notice.waitFor({ state: 'detached' });
        await app.wait(100);
        assert.ok(await frameNumber(app) >= sideways + 90, 'the frames missed on the side run at once');
        await page.context().close();

        for (const options of [{ ...phone, viewport: { width: 1024, height: 768 } }, { viewport: { width: 1024, height: 768 } }]) {
            const wide = await openApp(options);
            await wide.wait(1_000);
            assert.equal(await wide.page.getByRole('dialog', { name: uprightNotice }).count(), 0, JSON.stringify(options));
            await wide.page.context().close();
        }
    });
});
