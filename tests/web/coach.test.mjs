// The coach on a phone: the cues a whole day starts on the page's audio, counted by the names of
// their clips, and its vibrations; none for frames caught up after the page was hidden; "Coach: off"
// silences both; the setting outlives a reload; offline, the voice still plays.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { App, phone, prepareContext, serveSite, siteAndBrowser, whyNoChromium } from './support.mjs';

const skip = await whyNoChromium();
if (skip)
    console.log(`web tests skipped: ${skip}`);

// Each source started on the page's audio, and each vibration asked for.
const recordAudio = () => {
    window.startedBuffers = [];
    window.vibrations = [];
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
        window.startedBuffers.push(this.buffer);
        return start.apply(this, args);
    };
    Object.defineProperty(Navigator.prototype, 'vibrate', { configurable: true, value: (pattern) => window.vibrations.push(pattern) > 0 });
};

// The names of the sounds started since the last call, the click left out, counted.
async function takeStarted(app) {
    return app.page.evaluate(() => {
        const named = new Map([...window.korvane.coach.sound.buffers].map(([name, buffer]) => [buffer, name]));
        const counts = {};
        for (const buffer of window.startedBuffers) {
            const name = named.get(buffer);
            if (name && name !== 'snd_click')
                counts[name] = (counts[name] ?? 0) + 1;
        }
        window.startedBuffers = [];
        return counts;
    });
}

async function takeVibrations(app) {
    return app.page.evaluate(() => window.vibrations.splice(0).length);
}

async function chooseCoach(app, label) {
    for (let i = 0; i < 3 && await app.page.locator('#menu-coach').textContent() !== label; ++i) {
        await app.closeAdvert();
        await app.page.getByRole('button', { name: 'Menu' }).tap();
        await app.page.locator('#menu-coach').tap();
    }
    assert.equal(await app.page.locator('#menu-coach').textContent(), label);
}

// The overview after the first-run answer, from the main menu; the voice loaded meanwhile.
async function toOverview(app) {
    await app.pressAfterLock('Training');
    const question = app.page.getByRole('dialog', { name: /how fit you are/ });
    if (await question.count() > 0)
        await app.answerFitness('5');
    await app.page.waitForFunction(() => window.korvane.coach.sound.buffers.has('plank_arm_raise'));
}

describe('the coach on a phone', { skip: skip ?? false, timeout: 180_000 }, () => {
    const shared = siteAndBrowser();

    async function open(clock = '2026-03-07T09:30:00') {
        const context = await shared.browser.newContext(phone);
        await prepareContext(context, { clock });
        await context.addInitScript(recordAudio);
        const app = await App.open(context, shared.server.url);
        await app.pause();
        return { context, app };
    }

    test('a whole day: each cue at its moment, a rest\'s end vibrating, and nothing again for frames caught up', async () => {
        const { context, app } = await open();
        try {
            await toOverview(app);
            await app.press('Start Today');
            assert.deepEqual(await takeStarted(app), { plank_arm_raise: 1, four: 1, times: 1 });

            await app.pressAfterLock('Done');
            assert.deepEqual(await takeStarted(app), { rest: 1, sixty: 1, seconds: 1 });
            await app.wait(57_000); // 3 shows 57 s after the tap
            assert.deepEqual(await takeStarted(app), { three: 1 });
            await app.wait(3_000); // the rest ran out
            assert.equal(await app.pleaseComplete(), 3);
            assert.deepEqual(await takeStarted(app),
                { two: 1, one: 1, snd_chime: 1, next: 1, plank_leg_raise: 1, three: 1, times: 1 });
            assert.equal(await takeVibrations(app), 1);

            // Hidden from 10 s into the rest until after its end: the frames caught up say nothing.
            await app.pressAfterLock('Done');
            assert.deepEqual(await takeStarted(app), { rest: 1, sixty: 1, seconds: 1 });
            await app.wait(9_500);
            await app.page.evaluate(() => window.testVisibility('hidden'));
            await app.wait(60_000);
            await app.page.evaluate(() => window.testVisibility('visible'));
            await app.wait(100);
            assert.equal(await app.pleaseComplete(), 3);
            assert.deepEqual(await takeStarted(app), {});
            assert.equal(await takeVibrations(app), 0);

            // A guide and back says nothing; the day's end says well done.
            await app.pressAfterLock('How To');
            await app.pressAfterLock('Done'); // the guide's
            assert.equal(await app.pleaseComplete(), 3);
            await app.pressAfterLock('Done');
            assert.deepEqual(await takeStarted(app), { well_done: 1 });
        } finally {
            await context.close();
        }
    });

    test('"Coach: off" silences the voice, the chime and the vibration, and outlives a reload', async () => {
        const { context, app } = await open();
        try {
            assert.equal(await app.page.locator('#menu-coach').textContent(), 'Coach: voice and chime');
            await chooseCoach(app, 'Coach: chime only');
            await toOverview(app);
            await app.press('Start Today');
            await app.pressAfterLock('Done');
            await app.pressAfterLock('Continue'); // cuts the rest short
            assert.deepEqual(await takeStarted(app), { snd_chime: 1 });
            assert.equal(await takeVibrations(app), 1);

            await chooseCoach(app, 'Coach: off');
            await app.page.reload();
            await app.ready();
            await app.pause();
            assert.equal(await app.page.locator('#menu-coach').textContent(), 'Coach: off');
            assert.equal(await app.page.evaluate(() => localStorage.getItem('korvane/coach')), 'off');
            await toOverview(app);
            await app.press('Start Today');
            for (let set = 1; set <= 2; ++set) {
                await app.pressAfterLock('Done');
                await app.pressAfterLock('Continue');
            }
            await app.pressAfterLock('Done');
            assert.deepEqual(await takeStarted(app), {});
            assert.equal(await takeVibrations(app), 0);
        } finally {
            await context.close();
        }
    });

    test('offline, a day still has its voice', async () => {
        const server = await serveSite();
        const context = await shared.browser.newContext(phone);
        await prepareContext(context, { clock: '2026-03-07T09:30:00' });
        await context.addInitScript(recordAudio);
        try {
            const app = await App.open(context, server.url);
            await app.page.evaluate(async () => {
                const registration = await navigator.serviceWorker.ready;
                const worker = registration.active;
                if (worker.state !== 'activated')
                    await new Promise((resolve) => worker.addEventListener('statechange', () => worker.state === 'activated' && resolve()));
            });
            await context.setOffline(true);
            await server.close();
            await app.page.reload();
            await app.ready();
            await app.pause();
            await toOverview(app);
            await app.press('Start Today');
            await app.pressAfterLock('Done');
            assert.deepEqual(await takeStarted(app), { plank_arm_raise: 1, four: 1, times: 1, rest: 1, sixty: 1, seconds: 1 });
        } finally {
            await context.close();
            await server.close();
        }
    });
});
