// Installing Korvane from the menu. Where the browser offers it (`beforeinstallprompt`, kept from
// the page's first moments), the menu's "Install Korvane" asks the browser; iOS Safari has no such
// offer, and the item says how instead. Once installed (display mode standalone), neither shows.

export const iosHow = 'Share, then Add to Home Screen';

const standalone = () => window.matchMedia('(display-mode: standalone)').matches || navigator.standalone === true;

// Safari on an iPhone or iPad (an iPad asks for the desktop site, as a Mac with a touch screen).
function iosSafari() {
    const agent = navigator.userAgent;
    const ios = /iPhone|iPad|iPod/.test(agent) || (/Macintosh/.test(agent) && navigator.maxTouchPoints > 1);
    return ios && /Safari\//.test(agent) && !/CriOS|FxiOS|EdgiOS|OPiOS|GSA\//.test(agent);
}

class Install extends EventTarget {
    constructor() {
        super();
        this.offer = null;
        window.addEventListener('beforeinstallprompt', (event) => {
            // The menu offers it: no banner of the browser's own.
            event.preventDefault();
            this.offer = event;
            this.dispatchEvent(new Event('change'));
        });
        window.addEventListener('appinstalled', () => {
            this.offer = null;
            this.dispatchEvent(new Event('change'));
        });
    }

    // 'installed', 'offered' (the browser asks), 'ios' (the user adds it by hand) or 'none'.
    way() {
        if (standalone())
            return 'installed';
        if (this.offer)
            return 'offered';
        return iosSafari() ? 'ios' : 'none';
    }

    // The browser's own question; an offer is asked once.
    async ask() {
        const offer = this.offer;
        if (!offer)
            return;
        this.offer = null;
        this.dispatchEvent(new Event('change'));
        await offer.prompt();
    }
}

export const install = new Install();
