// Lighthouse's mobile audit (one run, its default simulated throttling) of the site as make serve
// serves it: Caddy, with the production headers, on Debian's Chromium.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import { serveWithCaddy, whyNoCaddy } from './caddy.mjs';
import { chromiumArgs, chromiumPath, whyNoChromium } from './support.mjs';

const skip = (await whyNoChromium()) ?? whyNoCaddy();
if (skip)
    console.log(`Lighthouse skipped: ${skip}`);

// The page's start runs in tasks of a few milliseconds each and its layout does not shift: what
// is left below 1 is the largest paint on the audit's slow network (0.96 on a loaded machine).
const leastPerformance = 0.95;

describe('Lighthouse on the served site', { skip: skip ?? false, timeout: 60_000 }, () => {
    let server;
    let chrome;
    let result;

    before(async () => {
        server = await serveWithCaddy();
        const flags = ['--headless=new', ...chromiumArgs, ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])];
        chrome = await chromeLauncher.launch({ chromePath: chromiumPath(), chromeFlags: flags, logLevel: 'silent' });
        result = await lighthouse(server.url, {
            port: chrome.port, logLevel: 'error', maxWaitForLoad: 30_000,
            onlyCategories: ['performance', 'accessibility', 'best-practices'],
        });
        const { categories, audits } = result.lhr;
        const scores = Object.values(categories).map((c) => `${c.title} ${c.score}`).join(', ');
        const metrics = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'cumulative-layout-shift', 'total-byte-weight']
            .map((id) => `${audits[id].title}: ${audits[id].displayValue}`).join('; ');
        console.log(`Lighthouse: ${scores}\n  ${metrics}`);
    });

    after(async () => {
        chrome?.kill();
        await server?.close();
    });

    test('accessibility and best practices in full, performance at least 0.95', () => {
        const { categories } = result.lhr;
        assert.equal(categories.accessibility.score, 1);
        assert.equal(categories['best-practices'].score, 1);
        assert.ok(categories.performance.score >= leastPerformance, `performance ${categories.performance.score}`);
    });

    test('every text file arrives compressed', () => {
        const audit = result.lhr.audits['uses-text-compression'];
        assert.equal(audit.score, 1, JSON.stringify(audit.details?.items));
    });

    test('the page came with a policy that allows no inline code and no eval', () => {
        const page = result.artifacts.DevtoolsLog.find((event) => event.method === 'Network.responseReceived' && event.params.type === 'Document');
        const headers = Object.fromEntries(Object.entries(page.params.response.headers).map(([name, value]) => [name.toLowerCase(), value]));
        const policy = headers['content-security-policy'];
        assert.ok(policy, 'no Content-Security-Policy header');
        assert.doesNotMatch(policy, /'unsafe-(inline|eval|hashes)'/);
    });
});
