// What the page does when storing fails or the record could be lost: storage really full through a
// training day, a restore asked first and undone, two tabs with no lock manager, site data blocked,
// an insecure address, and the stored file edited from outside while the app runs.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { App, contract, countPermissionAsks, freshDataDir, phone, prepareContext, siteAndBrowser, stored, whyNoChromium } from './support.mjs';

const skip = await whyNoChromium();
if (skip)
    console.log(`web tests skipped: ${skip}`);

const saveKey = contract.keys.save;

// Fills the origin's quota with real keys, down to the last character that fits.
function fillStorage(page) {
    return page.evaluate(() => {
        const chunk = 'x'.repeat(1 << 20);
        let n = 0;
        for (let size = 1 << 20; size >= 1; size = Math.floor(size / 2)) {
            for (;;) {
                try {
                    localStorage.setItem(`filler-${n}`, chunk.slice(0, size));
                    ++n;
                } catch {
                    break;
                }
            }
        }
        return n;
    });
}

function freeStorage(page) {
    return page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith('filler-')).forEach((key) => localStorage.removeItem(key)));
}

const storedText = (page) => page.evaluate((key) => localStorage.getItem(key), saveKey);

async function answerFirstQuestion(app) {
    await app.pressAfterLock('Training');
    const question = app.page.getByRole('dialog', { name: /how fit you are/ });
    await question.waitFor();
    await app.closeAdvert();
    await app.answerFitness('5');
}

// The first day from the main menu: the answer, three sets with the rests cut short, too easy.
async function trainFirstDay(app) {
    await answerFirstQuestion(app);
    await app.press('Start Today');
    for (const label of ['Done', 'Continue', 'Done', 'Continue', 'Done', 'Too Easy'])
        await app.pressAfterLock(label);
    // The day's credit is paid by a frame of the completion screen: on a busy machine that comes
    // later, with the suite's other browsers sharing the cores (it once took over 5 s). It is
    // looked for in what the app holds, stored or not, since the storage may be full.
    const credit = async () => stored(await app.page.evaluate(() => window.korvane.rescueText()), 'save1', 'Credit');
    for (let i = 0; i < 400 && await credit() === undefined; ++i)
        await app.wait(50);
    assert.equal(await credit(), '1000', "the day's credit is paid");
}

async function downloaded(page, click) {
    const [download] = await Promise.all([page.waitForEvent('download'), click()]);
    return { name: download.suggestedFilename(), text: fs.readFileSync(await download.path(), 'utf8') };
}

describe('storing that fails, and the record kept', { skip: skip ?? false, timeout: 180_000 }, () => {
    const site = siteAndBrowser();
    let context;

    async function newPage(initScript) {
        await context?.close();
        context = await site.browser.newContext(phone);
        await prepareContext(context);
        if (initScript)
            await context.addInitScript(initScript);
        const page = await context.newPage();
        const logs = [];
        page.on('console', (message) => logs.push(message.text()));
        return { page, logs };
    }

    test('a day with storage full is told, downloaded whole, and stored once space is free', async () => {
        const { page } = await newPage();
        const app = await App.open(context, site.server.url, { page });
        await fillStorage(page);
        await trainFirstDay(app);

        const notice = page.locator('[data-notice="storage"]');
        assert.ok(await notice.isVisible(), 'the notice shows');
        assert.match(await notice.innerText(), /Korvane cannot save: the browser's storage for this site is full\./);
        assert.equal(stored(await storedText(page) ?? '', 'save1', 'Day'), undefined, 'nothing of the day is stored yet');
        const rescue = await downloaded(page, () => notice.getByRole('button', { name: 'Download save file' }).tap());
        assert.equal(rescue.name, contract.files.save);
        assert.equal(stored(rescue.text, 'save1', 'Day'), '1');
        assert.equal(stored(rescue.text, 'save1', 'Credit'), '1000');

        await notice.getByRole('button', { name: 'Try again' }).tap();
        assert.ok(await notice.isVisible(), 'still full: the notice stays');
        assert.match(await notice.innerText(), /Still not saved/);
        await freeStorage(page);
        await notice.getByRole('button', { name: 'Try again' }).tap();
        await app.wait(100);
        assert.ok(!await notice.isVisible(), 'stored: the notice goes');
        assert.equal(await storedText(page), rescue.text, 'what was downloaded is what is stored');

        await page.reload();
        await app.ready();
        for (const [key, value] of [['Day', '1'], ['Credit', '1000']])
            assert.equal(stored(await app.saveFile(), 'save1', key), value, `${key} after a reload`);
    });

    test('a restore is refused with the real reason, asked first, and undone', async () => {
        const { page } = await newPage();
        const current = '[save1]\r\nPush=46000\r\nFirsttime=0\r\nDay=40\r\nCredit=3000\r\n';
        await page.goto(site.server.url);
        await page.evaluate(([key, text]) => localStorage.setItem(key, text), [saveKey, current]);
        const app = await App.open(context, site.server.url, { page });
        const before = await storedText(page);
        const folder = freshDataDir();
        const file = (name, bytes) => {
            fs.writeFileSync(path.join(folder, name), bytes);
            return path.join(folder, name);
        };
        const huge = path.join(folder, 'huge.ini');
        fs.writeFileSync(huge, '[save1]\nPush=1\n');
        fs.truncateSync(huge, 600 * 2 ** 20); // sparse: nothing to read unless the page reads it

        const restore = async (filePath) => {
            await page.getByRole('button', { name: 'Menu' }).tap();
            const chooser = page.waitForEvent('filechooser');
            await page.getByRole('menuitem', { name: 'Restore save file' }).tap();
            await (await chooser).setFiles(filePath);
            const dialog = page.getByRole('dialog', { name: 'Restore save file' });
            await dialog.waitFor();
            return dialog;
        };
        const offered = Buffer.concat([Buffer.from([0xFF, 0xFE]), Buffer.from('[save1]\r\nPush=1\r\nDay=2\r\nCredit=500\r\n', 'utf16le')]);
        // The quota is found when the file is stored, after the question.
        for (const [name, filePath, reason, full] of [
            ['too large', huge, /larger than 64 MiB/, false],
            ['not a save file', file('photo.ini', 'hello'), /not a Korvane save file/, false],
            ['the quota', file('offered.ini', offered), /storage for this site is full/, true],
        ]) {
            if (full)
                await fillStorage(page);
            let dialog = await restore(filePath);
            if (full) {
                await dialog.getByRole('button', { name: 'Replace' }).tap();
                dialog = page.getByRole('dialog', { name: 'Restore save file' });
            }
            assert.match(await dialog.innerText(), reason, name);
            assert.match(await dialog.innerText(), /Nothing was changed/, name);
            await dialog.getByRole('button', { name: 'Close' }).tap();
            await freeStorage(page);
            assert.equal(await storedText(page), before, name);
        }

        let dialog = await restore(path.join(folder, 'offered.ini'));
        assert.match(await dialog.innerText(), /Replace 40 training days, 3,000 credit with 2 training days, 500 credit\?/);
        await dialog.getByRole('button', { name: 'Cancel' }).tap();
        assert.equal(await storedText(page), before, 'Cancel changes nothing');

        dialog = await restore(path.join(folder, 'offered.ini'));
        const replaced = await downloaded(page, () => dialog.getByRole('button', { name: 'Replace' }).tap());
        assert.equal(replaced.text, before, 'the record replaced is downloaded');
        await page.waitForEvent('load');
        await app.ready();
        for (const [key, value] of [['Day', '2'], ['Credit', '500']])
            assert.equal(stored(await storedText(page), 'save1', key), value, `${key}: the UTF-16 file, stored as the app reads it`);
        assert.equal(await page.evaluate((key) => localStorage.getItem(key), contract.keys.saveBackup), before);

        await page.getByRole('button', { name: 'Menu' }).tap();
        await page.getByRole('menuitem', { name: 'Undo restore' }).tap();
        await downloaded(page, () => page.getByRole('dialog', { name: 'Undo restore' }).getByRole('button', { name: 'Undo' }).tap());
        await page.waitForEvent('load');
        await app.ready();
        assert.equal(await storedText(page), before, 'undone');
        await page.getByRole('button', { name: 'Menu' }).tap();
        assert.equal(await page.getByRole('menuitem', { name: 'Undo restore' }).count(), 0, 'nothing left to undo');
    });

    test('Undo restore names the days it drops: Cancel keeps them, and Undo then Redo gets them back', async () => {
        const { page } = await newPage();
        await page.goto(`${site.server.url}build-manifest.json`);
        await page.evaluate(([key, text]) => localStorage.setItem(key, text), [saveKey, '[save1]\r\nPush=46000\r\nFirsttime=0\r\nDay=40\r\nCredit=3000\r\n']);
        const app = await App.open(context, site.server.url, { page });
        const folder = freshDataDir();
        const backup = path.join(folder, 'backup.ini');
        fs.writeFileSync(backup, '[save1]\r\nPush=46000\r\nFirsttime=0\r\nProgress=111\r\nDay=2\r\nCredit=500\r\n');
        await page.getByRole('button', { name: 'Menu' }).tap();
        const chooser = page.waitForEvent('filechooser');
        await page.getByRole('menuitem', { name: 'Restore save file' }).tap();
        await (await chooser).setFiles(backup);
        await downloaded(page, () => page.getByRole('dialog', { name: 'Restore save file' }).getByRole('button', { name: 'Replace' }).tap());
        await page.waitForEvent('load');
        await app.ready();
        await app.wait(3500); // the advert stand-in comes a few seconds after the start
        await app.closeAdvert();
        await app.pressAfterLock('Training');
        await app.press('Start Today');
        for (const label of ['Done', 'Continue', 'Done', 'Continue', 'Done', 'Too Easy'])
            await app.pressAfterLock(label);
        await page.waitForFunction((key) => /^Day=3\r?$/m.test(localStorage.getItem(key)), saveKey);
        const day = await storedText(page);

        const undo = async () => {
            await page.getByRole('button', { name: 'Menu' }).tap();
            await page.getByRole('menuitem', { name: 'Undo restore' }).tap();
            return page.getByRole('dialog', { name: 'Undo restore' });
        };
        let dialog = await undo();
        assert.match(await dialog.innerText(), /Undo restore\? This puts back the record from before the restore \(40 training days\)\. The 1 training day since the restore is dropped\./);
        await dialog.getByRole('button', { name: 'Cancel' }).tap();
        assert.equal(await storedText(page), day, 'Cancel keeps the day');

        dialog = await undo();
        const replaced = await downloaded(page, () => dialog.getByRole('button', { name: 'Undo' }).tap());
        assert.equal(stored(replaced.text, 'save1', 'Day'), '3', 'the record the undo replaces is downloaded');
        await page.waitForEvent('load');
        await app.ready();
        assert.equal(stored(await storedText(page), 'save1', 'Day'), '40');

        await page.getByRole('button', { name: 'Menu' }).tap();
        await page.getByRole('menuitem', { name: 'Redo restore' }).tap();
        dialog = page.getByRole('dialog', { name: 'Redo restore' });
        assert.match(await dialog.innerText(), /This puts back the record the undo replaced \(3 training days\)\./);
        await downloaded(page, () => dialog.getByRole('button', { name: 'Redo' }).tap());
        await page.waitForEvent('load');
        await app.ready();
        for (const [key, value] of [['Day', '3'], ['Credit', stored(day, 'save1', 'Credit')]])
            assert.equal(stored(await storedText(page), 'save1', key), value, `${key}: the day trained since the restore is back`);
    });

    test('without a lock manager, a second tab is refused until the first closes, and no day is lost', async () => {
        const { page: first } = await newPage(() => {
            delete Navigator.prototype.locks;
        });
        const app = await App.open(context, site.server.url, { page: first });
        const second = await context.newPage();
        await second.goto(site.server.url);
        const refusal = second.locator('#refusal');
        await refusal.waitFor();
        assert.match(await refusal.innerText(), /open in another tab/);

        await app.wait(3500); // the advert stand-in comes a few seconds after the start
        await trainFirstDay(app);
        await first.waitForFunction((key) => /Credit=1000/.test(localStorage.getItem(key)), saveKey);
        const day = await storedText(first);
        assert.equal(stored(day, 'save1', 'Day'), '1');
        await second.waitForTimeout(2500); // a renewal or two: the second tab stays refused
        assert.ok(await refusal.isVisible());
        assert.equal(await storedText(first), day, 'the refused tab wrote nothing');

        await first.close();
        const taken = new App(second);
        await taken.ready();
        assert.equal(stored(await taken.saveFile(), 'save1', 'Day'), '1');
        assert.equal(stored(await taken.saveFile(), 'save1', 'Credit'), '1000');
    });

    test('without a lock manager and with storage really full, no tab runs the app: each says why and offers Try again', async () => {
        const { page: filler } = await newPage(() => {
            delete Navigator.prototype.locks;
        });
        await filler.goto(`${site.server.url}build-manifest.json`);
        await fillStorage(filler);
        const tabs = [await context.newPage(), await context.newPage()];
        for (const tab of tabs) {
            await tab.goto(site.server.url);
            await assert.rejects(tab.evaluate(() => window.korvane.ready));
            const refusal = tab.locator('#refusal');
            assert.match(await refusal.innerText(), /storage for this site is full[\s\S]*Free some space/);
            assert.ok(await refusal.getByRole('button', { name: 'Try again' }).isVisible());
            assert.ok(!await tab.locator('#canvas').isVisible(), 'no blank canvas');
        }

        await freeStorage(filler);
        await tabs[0].locator('#refusal').getByRole('button', { name: 'Try again' }).tap();
        await new App(tabs[0]).ready();
        await tabs[1].locator('#refusal').getByRole('button', { name: 'Try again' }).tap();
        await tabs[1].locator('#refusal').getByText(/open in another tab/).waitFor();
    });

    test('anything thrown while the page starts ends in a clear page, offering the record the app holds', async () => {
        const record = '[save1]\r\nPush=46000\r\nFirsttime=0\r\nDay=3\r\nCredit=2000\r\n';
        const { page } = await newPage(() => {
            window.ResizeObserver = undefined;
        });
        await page.goto(`${site.server.url}build-manifest.json`);
        await page.evaluate(([key, text]) => localStorage.setItem(key, text), [saveKey, record]);
        await page.goto(site.server.url);
        await assert.rejects(page.evaluate(() => window.korvane.ready));
        const refusal = page.locator('#refusal');
        assert.match(await refusal.innerText(), /Korvane could not start: .*ResizeObserver/);
        assert.ok(!await page.getByRole('button', { name: 'Menu' }).isVisible(), 'no dead app');
        const saved = await downloaded(page, () => refusal.getByRole('button', { name: 'Download save file' }).tap());
        assert.equal(saved.name, contract.files.save);
        assert.equal(stored(saved.text, 'save1', 'Day'), '3');
    });

    test('at 360 x 640 the storage notice is a strip above the app that nothing covers, and the reminders offer waits for it', async () => {
        await context?.close();
        context = await site.browser.newContext({ ...phone, viewport: { width: 360, height: 640 } });
        await prepareContext(context);
        await context.addInitScript(countPermissionAsks);
        const app = await App.open(context, site.server.url);
        const { page } = app;
        await fillStorage(page);
        await answerFirstQuestion(app);
        await app.press('Start Today');
        await app.pressAfterLock('Done');
        assert.ok((await app.texts()).includes('Now Rest For'));

        const notice = page.locator('[data-notice="storage"]');
        const box = async (locator) => locator.boundingBox();
        const strip = await box(notice);
        assert.ok(strip.height <= 96, `the notice is ${strip.height} px high`);
        assert.ok((await box(page.locator('#canvas'))).y >= strip.y + strip.height - 0.5, 'the notice covers the app');
        await notice.getByRole('button', { name: 'Details' }).tap();
        assert.match(await notice.innerText(), /Free some space/);

        for (const label of ['Continue', 'Done', 'Continue', 'Done', 'Too Easy', 'Continue'])
            await app.pressAfterLock(label);
        assert.equal(await app.waitForScene('rm_record'), 'rm_record');
        const card = page.getByRole('dialog').filter({ hasText: 'Turn on reminders?' });
        await app.wait(500);
        assert.equal(await card.count(), 0, 'a card over the notice');
        await notice.getByRole('button', { name: 'Try again' }).tap();
        assert.match(await notice.innerText(), /Still not saved/, 'the notice\'s buttons answer');

        // Space freed, the app's own retry stores the day within 90 frames.
        await freeStorage(page);
        await card.waitFor();
        assert.ok(!await notice.isVisible(), 'stored: the notice goes, and the offer comes');
    });

    test('a page that cannot keep the record safely says why, in place of the app', async () => {
        for (const [name, initScript, words] of [
            ['site data blocked', () => Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('Access is denied', 'SecurityError'); } }),
                /blocks site data for this site[\s\S]*Allow cookies and site data/],
            ['an insecure address', () => Object.defineProperty(window, 'isSecureContext', { get: () => false }), /needs a secure address[\s\S]*https:\/\/[\s\S]*localhost/],
        ]) {
            const { page } = await newPage(initScript);
            await page.goto(site.server.url);
            await assert.rejects(page.evaluate(() => window.korvane.ready), undefined, name);
            assert.match(await page.locator('#refusal').innerText(), words, name);
            assert.ok(!await page.locator('#canvas').isVisible(), `${name}: no blank canvas`);
            assert.ok(!await page.getByRole('button', { name: 'Menu' }).isVisible(), `${name}: no dead menu`);
        }
    });

    test('a file edited from outside while the app runs wins over the next write, and the changes set aside are logged', async () => {
        const { page, logs } = await newPage();
        const app = await App.open(context, site.server.url, { page });
        const first = await storedText(page);
        const edited = first.replace(/\[save1\]\r?\n/, (header) => `${header}Credit=4000\n`);
        assert.notEqual(edited, first);
        await page.evaluate(([key, text]) => localStorage.setItem(key, text), [saveKey, edited]);

        await answerFirstQuestion(app);
        assert.equal(await storedText(page), edited, 'the edit is kept');
        assert.ok(logs.some((line) => /changes were set aside/.test(line) && /Firsttime=0/.test(line)), logs.join('\n'));
        assert.ok(!await page.locator('[data-notice="storage"]').isVisible(), 'nothing to rescue');

        await page.reload();
        await app.ready();
        assert.equal(stored(await app.saveFile(), 'save1', 'Credit'), '4000');
    });
});
