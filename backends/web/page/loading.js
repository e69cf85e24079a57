// What the app needs before its first frame, and the one app per origin: a page that cannot have
// the app's claim says so and touches nothing until the tab holding it lets go. The claim is the
// browser's lock manager where it works; where it is missing or fails, a lease in localStorage
// that its tab renews every 2 s and that another tab takes after 6 s without a renewal.
import './contract.js';
import createKorvane from './korvane.js';
import { element } from './dom.js';
import { claim, compiledModule, lockName } from './early.js';
import { pageKeys, refusalOf, storage } from './storage.js';

const { refusals } = globalThis.korvaneContract;
const leaseKey = pageKeys.lease;
const takenOver = Object.freeze({ kind: refusals.other, reason: 'another tab has taken over Korvane' });
const leaseRenewal = 2000;
const leaseSilence = 6000;
const tab = crypto.randomUUID?.() ?? `${Date.now()}-${Math.random()}`;
let claimedBy = 'locks';

export const refusal = 'Korvane is open in another tab. This page takes over when that one is closed.';
export const insecure = 'Korvane needs a secure address: open it at an https:// address, or at localhost on this device.\n'
    + 'On a plain http:// address the browser turns off what Korvane needs to keep your training record safe: '
    + 'one tab at a time, working offline and reminders.';
export const blocked = 'Korvane cannot start: this browser blocks site data for this site, and Korvane keeps your training record there.\n'
    + 'Allow cookies and site data for this site in the browser\'s settings (or leave a private window that blocks them), then reload this page.';
export const leaseUnwritable = 'Korvane cannot start: the browser\'s storage for this site is full, and Korvane needs a little of it to be sure '
    + 'that only one tab runs the app. Your training record is kept as it is.\n'
    + 'Free some space (clear other sites\' data in the browser\'s settings, or close other tabs of this site), then tap Try again.';

// A tab that cannot write its lease cannot prove its claim: it starts no app.
export class LeaseUnwritable extends Error {
    constructor(refusal) {
        super(`the lease cannot be stored: ${refusal.reason}`);
        this.refusal = refusal;
    }
}

function readLease() {
    try {
        const lease = JSON.parse(localStorage.getItem(leaseKey));
        return typeof lease?.owner === 'string' && Number.isFinite(lease.at) ? lease : null;
    } catch {
        return null;
    }
}

// A lease renewed within the silence, by its clock or by ours (a clock set back counts as silence).
function fresh(lease) {
    const age = Date.now() - (lease?.at ?? -Infinity);
    return age >= -leaseSilence && age < leaseSilence;
}

// The browser's refusal, or null once written.
function writeLease() {
    try {
        localStorage.setItem(leaseKey, JSON.stringify({ owner: tab, at: Date.now() }));
        return null;
    } catch (error) {
        return refusalOf(error);
    }
}

function holdLease() {
    // A write after another tab took over is refused, and this page gives way.
    storage.guard = () => (readLease()?.owner === tab ? null : takenOver);
    const lost = () => {
        storage.guard = () => takenOver;
        location.reload();
    };
    // A renewal the browser refuses (storage full) is tried again at the next: meanwhile no other tab
    // can write a lease of its own either, so none takes over.
    let renewalRefused = false;
    setInterval(() => {
        if (readLease()?.owner !== tab) {
            lost();
            return;
        }
        const refused = writeLease();
        if (refused && !renewalRefused)
            console.warn(`korvane: the tab's lease was not renewed: ${refused.reason}`);
        renewalRefused = refused !== null;
    }, leaseRenewal);
    window.addEventListener('storage', (event) => {
        if (event.key === leaseKey && event.newValue !== null && readLease()?.owner !== tab)
            lost();
    });
    window.addEventListener('pagehide', () => {
        if (readLease()?.owner === tab)
            localStorage.removeItem(leaseKey);
    });
}

async function takeLease() {
    claimedBy = 'lease';
    const lease = readLease();
    if (lease && lease.owner !== tab && fresh(lease))
        return false;
    const refused = writeLease();
    if (refused)
        throw new LeaseUnwritable(refused);
    // Two tabs that start together both write it: the last write stands, and the other sees it.
    await new Promise((resolve) => setTimeout(resolve, 300));
    if (readLease()?.owner !== tab)
        return false;
    holdLease();
    return true;
}

// The claim is held for the page's life, never waited for. Throws LeaseUnwritable where the lease
// stands in and cannot be stored.
export async function takeLock() {
    if (navigator.locks) {
        try {
            return await claim;
        } catch (error) {
            console.warn(`korvane: the lock manager failed (${error}); a lease in storage stands in`);
        }
    }
    return takeLease();
}

// The page says why it runs no app, in place of the app, with the ways out: `actions`, [{ label, run }].
export function showStop(text, actions = []) {
    document.body.classList.add('refused');
    const notice = document.getElementById('refusal');
    const buttons = actions.map(({ label, run }) => {
        const button = element('button', { type: 'button', textContent: label });
        button.addEventListener('click', run);
        return button;
    });
    notice.replaceChildren(element('p', { textContent: text }), ...(buttons.length > 0 ? [element('div', { class: 'refusal-buttons' }, buttons)] : []));
    notice.hidden = false;
    buttons[0]?.focus();
}

export function showRefusal() {
    showStop(refusal);
    // Once the other tab lets go, this one starts afresh.
    if (claimedBy === 'locks') {
        navigator.locks.request(lockName, () => location.reload()).catch(() => {});
        return;
    }
    const watch = () => {
        if (!fresh(readLease()))
            location.reload();
    };
    setInterval(watch, 1000);
    window.addEventListener('storage', (event) => {
        if (event.key === leaseKey)
            watch();
    });
}

// The glue instantiates the module compiled while it downloaded. Its own promise never settles
// when that fails, so the failure is raced beside it.
export function startModule() {
    let fail;
    const failed = new Promise((resolve, reject) => { fail = reject; });
    const started = createKorvane({
        instantiateWasm(imports, receive) {
            compiledModule.then((compiled) => WebAssembly.instantiate(compiled, imports)).then((instance) => receive(instance), fail);
            return {};
        },
    });
    return Promise.race([started, failed]);
}
