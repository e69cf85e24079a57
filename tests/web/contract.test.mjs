// The seam between the app's module and the page holds: each method the contract names is there on
// the side that offers it, in the running app, and the page's modules and these tests name the app's
// files, what shows, the storage states and the refusals only through the contract.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { App, contract, phone, prepareContext, siteAndBrowser, siteDir, whyNoChromium } from './support.mjs';

const skip = await whyNoChromium();
if (skip)
    console.log(`web tests skipped: ${skip}`);

const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = path.resolve(here, '../../backends/web/page');
const sources = (dir, ending) => fs.readdirSync(dir).filter((name) => name.endsWith(ending)).map((name) => ({
    name, text: fs.readFileSync(path.join(dir, name), 'utf8'),
}));
const pageModules = sources(pageDir, '.js');
const webTests = sources(here, '.mjs');

describe('the seam between the module and the page', { skip: skip ?? false, timeout: 60_000 }, () => {
    const site = siteAndBrowser();

    test('every method of the contract is offered by its side in the running app', async () => {
        const context = await site.browser.newContext(phone);
        try {
            await prepareContext(context);
            const app = await App.open(context, site.server.url);
            const seam = await app.page.evaluate(() => window.korvane.seam());
            const missing = (names, offered) => names.filter((name) => !offered.includes(name));
            assert.deepEqual(missing(contract.hostMethods, seam.host), [], 'methods the page\'s host lacks');
            assert.deepEqual(missing(contract.appMethods, seam.app), [], 'methods the module\'s app lacks');
            assert.deepEqual(missing([contract.appClass, ...contract.moduleFunctions], seam.module), [], 'what the module lacks');
        } finally {
            await context.close();
        }
    });
});

describe('the page names the seam only through the contract', () => {
    // The service worker can take it with importScripts only as a classic script.
    test('the contract is a classic script, as a worker loads one', () => {
        const worker = vm.createContext({});
        vm.runInContext(fs.readFileSync(path.join(siteDir, 'contract.js'), 'utf8'), worker);
        assert.deepEqual(vm.runInContext('JSON.stringify(globalThis.korvaneContract)', worker), JSON.stringify(contract));
    });

    // Calls on the module's app (`app.x(`, `this.app.x(`) and on the module (`module.x`).
    test('every call the page makes on the module is one the contract holds', () => {
        const offered = new Set([...contract.appMethods, contract.appClass, ...contract.moduleFunctions]);
        const unknown = [];
        for (const { name, text } of pageModules) {
            for (const line of text.split('\n').filter((l) => !l.trim().startsWith('//'))) {
                for (const [, called] of line.matchAll(/(?<![\w./])(?:this\.)?(?:app|module)\.(\w+)\b/g)) {
                    if (!offered.has(called))
                        unknown.push(`${name}: ${called}`);
                }
            }
        }
        assert.deepEqual(unknown, []);
    });

    test('no page module or web test writes a file\'s key, a showing, a storage state or a refusal as a literal', () => {
        const names = [...Object.values(contract.showing), ...Object.values(contract.storageStates), ...Object.values(contract.refusals)];
        const quoted = (name) => `['"\`]${name.replace(/[.-]/g, '\\$&')}['"\`]`;
        // A file's name anywhere in a literal; a name of the others where it is compared or given.
        const files = new RegExp(`['"\`][^'"\`]*(${Object.values(contract.files).map((f) => f.replace(/\./g, '\\.')).join('|')})`);
        const any = `(?:${names.map(quoted).join('|')})`;
        const named = new RegExp(`[!=]==?\\s*${any}|${any}\\s*[!=]==?|\\b(?:kind|state|showing)\\s*[:=]\\s*${any}`);
        const found = [];
        for (const { name, text } of [...pageModules, ...webTests.filter((file) => file.name !== 'contract.test.mjs')]) {
            text.split('\n').forEach((line, index) => {
                if (!line.trim().startsWith('//') && (files.test(line) || named.test(line)))
                    found.push(`${name}:${index + 1}: ${line.trim()}`);
            });
        }
        assert.deepEqual(found, []);
    });
});
