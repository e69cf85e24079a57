// The Progress view from the page's menu: the stored record's figures, its chart and its table,
// a dialog a keyboard and a screen reader can use, on small phones too, and its opening time for a
// long record. The record is stored relative to the browser's own today, as the app reads it.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import { describe, test } from 'node:test';
import { App, phone, prepareContext, progressOpeningTime, siteAndBrowser, whyNoChromium } from './support.mjs';

const skip = await whyNoChromium();
if (skip)
    console.log(`web tests skipped: ${skip}`);

const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// Days back from today and the reps of each entry, oldest first: five days, a gap, then 35 days up
// to yesterday with a second entry on yesterday's date. The best is the 21st entry.
const entries = [
    ...[50, 49, 48, 47, 46].map((back, i) => [back, 10 + i]),
    ...Array.from({ length: 35 }, (_, i) => [35 - i, i === 15 ? 99 : 20 + (i * 7) % 40]),
    [1, 4],
];

// Stores the record in the page's storage before the app starts; gives back each entry's date text.
async function openWithRecord(browser, server, days, { viewport } = {}) {
    const context = await browser.newContext({ ...phone, ...(viewport ? { viewport } : {}) });
    await prepareContext(context);
    const page = await context.newPage();
    await page.goto(`${server.url}build-manifest.json`);
    const dates = await page.evaluate((list) => {
        const text = (back) => {
            const day = new Date();
            day.setDate(day.getDate() - back);
            return `${day.getDate()}/${day.getMonth() + 1}/${day.getFullYear()}`;
        };
        const total = list.reduce((sum, [, reps]) => sum + reps, 0);
        let save = `[save1]\nProgress=111\nFirsttime=0\nCredit=0\nPush=46000.5\nTotal=${total}\nDay=${list.length}\n`;
        save += '[Date]\n' + list.map(([back], i) => `${i}=${text(back)}\n`).join('');
        save += '[Dailytotal]\n' + list.map(([, reps], i) => `${i}=${reps}\n`).join('');
        localStorage.setItem('korvane/savedata.ini', save);
        return list.map(([back]) => text(back));
    }, days);
    const app = await App.open(context, server.url, { page });
    return { context, app, dates };
}

async function openProgress(app) {
    await app.page.getByRole('button', { name: 'Menu', exact: true }).tap();
    await app.page.getByRole('menuitem', { name: 'Progress' }).tap();
    return app.page.getByRole('dialog', { name: 'Progress' });
}

const figures = (dialog) => dialog.locator('.progress-figures > div').evaluateAll((rows) =>
    Object.fromEntries(rows.map((row) => [row.querySelector('dt').textContent, row.querySelector('dd').textContent])));

const chartAtNewest = (dialog) => dialog.locator('.progress-chart').evaluate((chart) =>
    chart.scrollWidth > chart.clientWidth && Math.abs(chart.scrollLeft + chart.clientWidth - chart.scrollWidth) <= 1);

describe('the Progress view', { skip: skip ?? false, timeout: 120_000 }, () => {
    const site = siteAndBrowser();

    test('shows the stored record, its table matches, it keeps the focus and closes', async () => {
        const { context, app, dates } = await openWithRecord(site.browser, site.server, entries);
        const page = app.page;
        // The advert stand-in comes a few seconds after the start; it would cover the view.
        await page.getByRole('button', { name: 'Close advert' }).waitFor();
        await app.closeAdvert();
        const saveBefore = await app.saveFile();

        const dialog = await openProgress(app);
        assert.equal(await dialog.getAttribute('aria-modal'), 'true');
        assert.deepEqual(await figures(dialog), {
            'Current streak': '35 days', 'Best day': `99 reps on ${dates[20]}`,
            Total: `${entries.reduce((sum, [, reps]) => sum + reps, 0)} reps`,
        });
        assert.ok(await dialog.locator('svg').evaluateAll((parts) => parts.every((svg) =>
            svg.getAttribute('viewBox') === `0 0 ${svg.getAttribute('width')} ${svg.getAttribute('height')}`)), 'one unit a CSS pixel: sharp at any ratio');
        assert.ok(await chartAtNewest(dialog), 'the newest day in view');
        assert.equal(await dialog.locator('.progress-peak').textContent(), '99');
        // A value axis of round ticks up to the best day, and each bar named by its date and reps.
        assert.deepEqual(await dialog.locator('.progress-tick').allTextContents(), ['0', '20', '40', '60', '80']);
        const bars = await dialog.locator('[role="img"]').evaluateAll((marks) => marks.map((mark) => mark.getAttribute('aria-label')));
        assert.deepEqual(bars, entries.map(([, reps], i) => `${dates[i]}: ${reps} ${reps === 1 ? 'rep' : 'reps'}`));
        assert.equal(await dialog.locator('.progress-date[aria-hidden="true"]').count(), await dialog.locator('.progress-date').count(),
            'the dates under the bars are not read twice');

        const frame = await page.evaluate(() => window.korvane.frame());
        await page.waitForTimeout(300);
        assert.ok(await page.evaluate(() => window.korvane.frame()) > frame + 3, 'the app runs on behind the view');

        // Tab goes round the view's own controls, both ways.
        const focused = () => page.evaluate(() => {
            const at = document.activeElement;
            return at.closest('dialog.progress') ? at.getAttribute('aria-label') ?? at.textContent : null;
        });
        assert.equal(await focused(), 'Close');
        const seen = [];
        for (let i = 0; i < 4; ++i) {
            await page.keyboard.press('Tab');
            seen.push(await focused());
        }
        const chart = 'Chart of repetitions by day';
        assert.deepEqual(seen, [chart, 'Every day as a table', 'Close', chart], 'the chart, the table, Close, round again');
        await page.keyboard.press('Shift+Tab');
        await page.keyboard.press('Shift+Tab');
        assert.equal(await focused(), 'Every day as a table');

        await dialog.getByText('Every day as a table').tap();
        await dialog.getByRole('table').waitFor();
        const rows = await dialog.getByRole('table').locator('tbody tr').evaluateAll((trs) =>
            trs.map((tr) => [...tr.cells].map((cell) => cell.textContent)));
        assert.deepEqual(rows, entries.map(([, reps], i) => [String(i + 1), dates[i], String(reps)]));
        assert.deepEqual(await dialog.getByRole('columnheader').allInnerTexts(), ['Day', 'Date', 'Reps']);

        if (!await page.evaluate(() => Boolean(window.axe)))
            await page.evaluate(axeSource);
        const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
        assert.ok(result.passes.length > 0, 'axe-core checked nothing');
        assert.deepEqual(result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
            .map((v) => `${v.id}: ${v.help} at ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`), []);

        await page.keyboard.press('Escape');
        assert.equal(await dialog.count(), 0, 'Escape closes it');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'menu-button');
        const again = await openProgress(app);
        await again.getByRole('button', { name: 'Close' }).tap();
        assert.equal(await again.count(), 0, 'Close closes it');
        assert.equal(await app.saveFile(), saveBefore, 'the view changes nothing stored');
        await context.close();
    });

    test('fits a 360 x 640 phone and takes touches', async () => {
        const { context, app } = await openWithRecord(site.browser, site.server, entries, { viewport: { width: 360, height: 640 } });
        await app.page.getByRole('button', { name: 'Close advert' }).waitFor();
        await app.closeAdvert();
        const dialog = await openProgress(app);
        const box = await dialog.boundingBox();
        assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= 360 && box.y + box.height <= 640, JSON.stringify(box));
        assert.ok(await chartAtNewest(dialog));
        // A sideways swipe past the oldest bar stays in the chart: no Back reaches the page.
        await app.page.evaluate(() => {
            window.backs = 0;
            window.addEventListener('popstate', () => ++window.backs);
        });
        const chart = await dialog.locator('.progress-chart').boundingBox();
        const [x, y] = [Math.round(chart.x + chart.width / 2), Math.round(chart.y + chart.height / 2)];
        const cdp = await context.newCDPSession(app.page);
        // A finger drawn 750 px to the right, twice the chart's width past its oldest day, then a touchpad's swipe.
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: x - 150, y }] });
        for (let i = 1; i <= 30; ++i)
            await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: x - 150 + i * 25, y }] });
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        await app.page.mouse.move(x, y);
        await app.page.mouse.wheel(-2_000, 0);
        await app.page.waitForTimeout(300);
        assert.equal(await dialog.locator('.progress-chart').evaluate((box) => box.scrollLeft), 0, 'the swipe scrolled to the oldest day');
        assert.equal(await app.page.evaluate(() => window.backs), 0, 'a Back reached the page');
        assert.equal(await dialog.count(), 1, 'the view stays');

        // With the table open the view is long; Close stays at the top while it scrolls.
        await dialog.getByText('Every day as a table').tap();
        await dialog.getByRole('table').waitFor();
        await dialog.evaluate((view) => { view.scrollTop = view.scrollHeight; });
        const close = dialog.getByRole('button', { name: 'Close' });
        const button = await close.boundingBox();
        assert.ok(button.height >= 44 && button.y >= 0 && button.y + button.height <= 160, `Close at the top: ${JSON.stringify(button)}`);
        await close.tap();
        assert.equal(await dialog.count(), 0);
        await context.close();
    });

    test('opens on 10,000 days in time, the newest in view', async () => {
        const long = Array.from({ length: 10_000 }, (_, i) => [9_999 - i, 10 + i % 60]);
        const { context, app, dates } = await openWithRecord(site.browser, site.server, long);
        await app.page.getByRole('button', { name: 'Close advert' }).waitFor();
        await app.closeAdvert();
        await app.page.getByRole('button', { name: 'Menu', exact: true }).tap();
        const took = await progressOpeningTime(app.page);
        console.log(`Progress view, 10,000 days: ${took.toFixed(1)} ms from the click to its first frame drawn (target under 50 ms)`);
        assert.ok(took < 1000, `${took} ms`);
        const dialog = app.page.getByRole('dialog', { name: 'Progress' });
        assert.equal((await figures(dialog))['Current streak'], '10000 days');
        await dialog.getByText('Every day as a table').tap();
        await dialog.getByRole('table').waitFor();
        assert.equal(await dialog.locator('tbody tr').count(), 10_000);
        assert.ok(await chartAtNewest(dialog));
        const oldest = dialog.locator('svg').first();
        assert.equal(await oldest.locator('rect').count(), 0, 'the oldest days are drawn once they near the view');
        await dialog.locator('.progress-chart').evaluate((chart) => { chart.scrollLeft = 0; });
        await oldest.locator('rect').first().waitFor({ state: 'attached' });
        assert.equal(await oldest.locator('.progress-date').first().textContent(), dates[(long.length - 1) % 7], 'dates every seventh day from the newest');
        await context.close();
    });
});
