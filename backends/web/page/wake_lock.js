// The screen stays on while the app wants it, taken again each time the page shows.
export class WakeLock {
    constructor() {
        this.wanted = false;
        this.sentinel = null;
        document.addEventListener('visibilitychange', () => {
            if (document.visibilityState === 'visible')
                this.acquire();
        });
    }

    keep() {
        this.wanted = true;
        this.acquire();
    }

    acquire() {
        if (!this.wanted || this.sentinel || !navigator.wakeLock || document.visibilityState !== 'visible')
            return;
        navigator.wakeLock.request('screen').then((sentinel) => {
            this.sentinel = sentinel;
            sentinel.addEventListener('release', () => {
                this.sentinel = null;
            });
        }).catch(() => {});
    }
}
