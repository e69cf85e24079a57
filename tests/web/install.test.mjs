// What the page's menu offers a new phone user around the app: installing where the browser offers
// it (or, on iOS Safari, how), nothing of it once installed, About with the build's version and its
// notices, and the installed app's shortcut to the Progress view.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { App, phone, prepareContext, siteAndBrowser, siteDir, whyNoChromium } from './support.mjs';

const skip = await whyNoChromium();
if (skip)
    console.log(`web tests skipped: ${skip}`);

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const iosSafari = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_4 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.4 Mobile/15E148 Safari/604.1';
// An installed app's page: the display mode its manifest asks for.
const standalone = () => {
    const match = window.matchMedia.bind(window);
    window.matchMedia = (query) => (query.includes('display-mode: standalone') ? { ...match(query), matches: true, media: query } : match(query));
};

// The browser's offer, as Chromium makes it when the page may be installed: kept, its prompt counted.
const offerInstalling = () => {
    const offer = new Event('beforeinstallprompt', { cancelable: true });
    window.prompts = 0;
    offer.prompt = async () => {
        ++window.prompts;
        return { outcome: 'accepted' };
    };
    window.dispatchEvent(offer);
    return offer.defaultPrevented;
};

describe('installing, About and the shortcut', { skip: skip ?? false, timeout: 120_000 }, () => {
    const site = siteAndBrowser();

    async function open({ options = {}, initScript = null, path: at = '' } = {}) {
        const context = await site.browser.newContext({ ...phone, viewport: { width: 360, height: 640 }, ...options });
        await prepareContext(context);
        if (initScript)
            await context.addInitScript(initScript);
        const app = await App.open(context, `${site.server.url}${at}`);
        return { context, app, page: app.page };
    }

    const menuItem = async (page, name) => {
        await page.getByRole('button', { name: 'Menu', exact: true }).tap();
        return page.getByRole('menuitem', { name });
    };
    const note = (page) => page.locator('#menu-reminders-note').textContent();

    test('the menu offers installing as this browser can, and nothing once installed', async () => {
        const rows = [
            { name: 'a browser that offers it', offered: true, item: true, says: 'Install Korvane from this menu to get them when it is closed.' },
            { name: 'iOS Safari', options: { userAgent: iosSafari }, item: true, says: 'Share, then Add to Home Screen.' },
            { name: 'installed', initScript: standalone, offered: true, item: false, says: null },
        ];
        for (const { name, options, initScript, offered, item, says } of rows) {
            const { context, page } = await open({ options, initScript });
            if (offered)
                assert.equal(await page.evaluate(offerInstalling), true, `${name}: the browser's own banner is held back`);
            const install = await menuItem(page, 'Install Korvane');
            assert.equal(await install.isVisible(), item, name);
            const words = await note(page);
            if (says)
                assert.ok(words.endsWith(says), `${name}: the note says "${words}"`);
            else
                assert.equal(words, 'Reminders show while Korvane is open, and when you open it again.', name);
            if (item && offered) {
                await install.tap();
                assert.equal(await page.evaluate(() => window.prompts), 1, `${name}: the browser was asked`);
                assert.equal(await (await menuItem(page, 'Install Korvane')).isVisible(), false, `${name}: an offer is asked once`);
            } else if (item) {
                await install.tap();
                const panel = page.getByRole('dialog', { name: 'Install Korvane' });
                assert.equal(await panel.getByText('Share, then Add to Home Screen.').count(), 1, name);
            }
            await context.close();
        }
    });

    test('About shows the version beside the build\'s content hash, the licence and the notices the build holds', async () => {
        const { context, page } = await open();
        await (await menuItem(page, 'About Korvane')).tap();
        const about = page.getByRole('dialog', { name: 'About Korvane' });
        await about.waitFor();
        const version = fs.readFileSync(path.join(root, 'CMakeLists.txt'), 'utf8').match(/project\(korvane VERSION (\S+)/)[1];
        const hash = JSON.parse(fs.readFileSync(path.join(siteDir, 'build-manifest.json'), 'utf8')).version;
        assert.equal(await about.locator('.about-version').innerText(), `Version ${version} (build ${hash})`);
        const held = JSON.parse(fs.readFileSync(path.join(siteDir, 'about.json'), 'utf8'));
        const notices = await about.locator('summary').allInnerTexts();
        assert.deepEqual(notices, [...(held.licence ? ['Licence'] : []), ...held.notices.map((n) => n.name)]);
        assert.ok(notices.some((name) => name.startsWith('Lato')), 'the fonts the page ships');
        if (!held.licence)
            assert.equal(await about.getByText('Licence: not stated in this build yet.').count(), 1);
        await context.close();
    });

    test('the shortcut opens the Progress view', async () => {
        const { context, page } = await open({ path: '?view=progress' });
        await page.getByRole('dialog', { name: 'Progress' }).waitFor();
        await context.close();
    });
});
