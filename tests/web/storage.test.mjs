// What the page does when storing fails or the record could be lost: storage really full through a
// training day, a restore asked first and undone, two tabs with no lock manager, site data blocked,
// an insecure address, and the stored file edited from outside while the app runs.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { App, freshDataDir, phone, prepareContext, siteAndBrowser, stored, whyNoChromium } from './support.mjs';

const skip = await whyNoChromium();
if (skip)
    console.log(`web tests skipped: ${skip}`);

const saveKey = 'korvane/savedata.ini';
const bottomButton = 850;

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
    await app.tapAfterLock(320, 500);
    const question = app.page.getByRole('dialog', { name: /how fit you are/ });
    await question.waitFor();
    await app.closeAdvert();
    await app.answerFitness('5');
}

// The first day from the main menu: the answer, three sets with the rests cut short, too easy.
async function trainFirstDay(app) {
    await answerFirstQuestion(app);
    await app.tap(320, 750); // start today
    for (const step of ['done', 'continue', 'done', 'continue', 'done', 'too easy']) {
        await app.tapAfterLock(320, bottomButton);
        assert.ok(step, step);
    }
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
        assert.equal(rescue.name, 'savedata.ini');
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
        assert.equal(await page.evaluate(() => localStorage.getItem('korvane/savedata.ini.before-restore')), before);

        await page.getByRole('button', { name: 'Menu' }).tap();
        await page.getByRole('menuitem', { name: 'Undo restore' }).tap();
        await page.waitForEvent('load');
        await app.ready();
        assert.equal(await storedText(page), before, 'undone');
        await page.getByRole('button', { name: 'Menu' }).tap();
        assert.equal(await page.getByRole('menuitem', { name: 'Undo restore' }).count(), 0, 'nothing left to undo');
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
