// The reminders as the service worker can reach them: a copy of notifications.txt in IndexedDB (the
// worker has no localStorage), the reminders setting, and what was shown and what was tapped while
// the page was closed. One file for both sides: the worker takes it with importScripts, the page
// imports it; either finds it as globalThis.korvaneReminderStore.
(() => {
    const databaseName = 'korvane-reminders';
    const storeName = 'state';
    // 1 January 1970 counted from 30 December 1899, in microseconds: the app's fire times are local.
    const unixEpochUs = 25_569 * 86_400_000_000;

    let opening = null;
    function database() {
        opening ??= new Promise((resolve, reject) => {
            const request = indexedDB.open(databaseName, 1);
            request.onupgradeneeded = () => request.result.createObjectStore(storeName);
            request.onsuccess = () => resolve(request.result);
            request.onerror = () => reject(request.error);
            request.onblocked = () => reject(new Error('the reminders\' database is blocked'));
        });
        opening.catch(() => {
            opening = null;
        });
        return opening;
    }

    const done = (request) => new Promise((resolve, reject) => {
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
    });

    // One transaction: `work(store)` reads and writes, and what it returns is the result once
    // the whole transaction has committed.
    async function transaction(mode, work) {
        const db = await database();
        return new Promise((resolve, reject) => {
            const tx = db.transaction(storeName, mode);
            let result;
            Promise.resolve(work(tx.objectStore(storeName))).then((value) => {
                result = value;
            }, (error) => {
                tx.abort();
                reject(error);
            });
            tx.oncomplete = () => resolve(result);
            tx.onerror = () => reject(tx.error);
            tx.onabort = () => reject(tx.error ?? new Error('aborted'));
        });
    }

    const unescapes = { t: '\t', n: '\n', r: '\r', '\\': '\\' };
    function unescaped(field) {
        let out = '';
        for (let i = 0; i < field.length; ++i) {
            if (field[i] !== '\\') {
                out += field[i];
                continue;
            }
            const next = unescapes[field[++i]];
            if (next === undefined)
                return null;
            out += next;
        }
        return out;
    }

    // The pending reminders of a notifications.txt text; a damaged line is skipped, as the app skips it.
    function parse(text) {
        const reminders = [];
        for (const line of (text ?? '').split('\n')) {
            const fields = line.split('\t');
            if (fields.length !== 5 || !/^[1-9][0-9]*$/.test(fields[0]) || !/^-?[0-9]+$/.test(fields[1]))
                continue;
            const [title, body] = [unescaped(fields[2]), unescaped(fields[3])];
            if (title === null || body === null)
                continue;
            reminders.push({ id: Number(fields[0]), fireAt: Number(fields[1]), title, body });
        }
        return reminders;
    }

    // Now on the app's clock: local microseconds since 30 December 1899.
    function localNow(date = new Date()) {
        return unixEpochUs + (date.getTime() - date.getTimezoneOffset() * 60_000) * 1000;
    }

    // Of the reminders due at `now`, the one that came due most recently: the launch rule's choice.
    function latestDue(reminders, now) {
        let latest = null;
        for (const reminder of reminders) {
            if (reminder.fireAt <= now && (!latest || reminder.fireAt >= latest.fireAt))
                latest = reminder;
        }
        return latest;
    }

    const idsOf = (store, key) => done(store.get(key)).then((ids) => ids ?? []);

    globalThis.korvaneReminderStore = {
        parse,
        localNow,
        latestDue,

        notifications: () => transaction('readonly', (store) => done(store.get('notifications'))),
        // The page's copy of notifications.txt, at every change; what was shown of the reminders it
        // no longer holds is forgotten with them (their numbers are never given out again).
        writeNotifications: (text) => transaction('readwrite', async (store) => {
            const pending = new Set(parse(text).map((reminder) => reminder.id));
            const shown = await idsOf(store, 'shown');
            store.put(text ?? '', 'notifications');
            store.put(shown.filter((id) => pending.has(id)), 'shown');
        }),

        enabled: () => transaction('readonly', (store) => done(store.get('enabled'))).then((on) => on !== false),
        setEnabled: (on) => transaction('readwrite', (store) => {
            store.put(on, 'enabled');
        }),

        // True when the reminder had not been shown yet: the one who asked shows it now.
        markShown: (id) => transaction('readwrite', async (store) => {
            const shown = await idsOf(store, 'shown');
            if (shown.includes(id))
                return false;
            store.put([...shown, id], 'shown');
            return true;
        }),
        recordTap: (id) => transaction('readwrite', async (store) => {
            store.put([...await idsOf(store, 'tapped'), id], 'tapped');
        }),
        // The reminders tapped since the last call, taken off the list.
        takeTapped: () => transaction('readwrite', async (store) => {
            const tapped = await idsOf(store, 'tapped');
            store.delete('tapped');
            return tapped;
        }),
    };
})();
