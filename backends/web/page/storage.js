// The browser's storage as the app's platform uses it. localStorage is synchronous, so a write is in
// the browser's hands when the app's frame returns, and closing the tab right after loses nothing;
// texts of a few hundred kilobytes go in well under a millisecond. A write's own exception is the
// only sign that it failed: store() answers null when stored, or the refusal by its kind (the
// contract's `refusals`). `guard`, when set, may refuse a write first (a tab that no longer holds
// the app).
import './contract.js';

const { keys, refusals } = globalThis.korvaneContract;

// The keys the page alone keeps, beside the app's files (the contract's `keys`): the lease of the
// tab that runs the app where the lock manager is missing, whether reminders were offered, and the
// user's reminders and coach settings.
export const pageKeys = Object.freeze({
    lease: 'korvane/lease', remindersOffered: 'korvane/reminders-offered', reminders: 'korvane/reminders', coach: 'korvane/coach',
});

export const storage = {
    decoder: new TextDecoder(),
    encoder: new TextEncoder(),
    guard: null,
    load(key) {
        return localStorage.getItem(key);
    },
    store(key, bytes) {
        try {
            const refused = this.guard?.();
            if (refused)
                return refused;
            localStorage.setItem(key, this.decoder.decode(bytes));
            return null;
        } catch (error) {
            console.warn(`korvane: storing ${key} failed: ${error}`);
            return refusalOf(error);
        }
    },
    erase(key) {
        try {
            localStorage.removeItem(key);
        } catch (error) {
            console.warn(`korvane: removing ${key} failed: ${error}`);
        }
    },
};

function refusalKind(error) {
    if (error?.name === 'QuotaExceededError' || error?.name === 'NS_ERROR_DOM_QUOTA_REACHED' || error?.code === 22)
        return refusals.full;
    return error?.name === 'SecurityError' ? refusals.blocked : refusals.other;
}

// A browser's exception on a write as the refusal the app and the page's notices know.
export function refusalOf(error) {
    return { kind: refusalKind(error), reason: `${error?.name ?? 'Error'}: ${error?.message ?? error}` };
}

// Whether the browser keeps this site's data from it: reading localStorage itself throws.
export function siteDataBlocked() {
    try {
        window.localStorage.getItem(keys.save);
        return false;
    } catch {
        return true;
    }
}
