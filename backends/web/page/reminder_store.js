// The reminders as the service worker can reach them, in IndexedDB (the worker has no localStorage):
// the pending ones as the app handed them to the page ([{ id, fireAt, title, body, due }], fireAt
// in milliseconds since 1970, UTC), the reminders setting, and what was shown and what was tapped
// while the page was closed. One file for both sides: the worker takes it with importScripts, the
// page imports it; either finds it as globalThis.korvaneReminderStore.
(() => {
    const databaseName = 'korvane-reminders';
    const storeName = 'state';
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

    // Of the reminders due at `now` (milliseconds since 1970, UTC), the one that came due most
    // recently: the choice the app makes at a launch.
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
        latestDue,

        reminders: () => transaction('readonly', (store) => done(store.get('reminders'))).then((list) => list ?? []),
        // The pending reminders, at every change; what was shown of the ones no longer pending is
        // forgotten with them (their numbers are never given out again).
        writeReminders: (reminders) => transaction('readwrite', async (store) => {
            const pending = new Set(reminders.map((reminder) => reminder.id));
            const shown = await idsOf(store, 'shown');
            store.put(reminders, 'reminders');
            store.delete('notifications'); // the copy of the file an earlier build kept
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
