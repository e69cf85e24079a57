// The click, decoded once, without the audio device: an offline context decodes as well, and
// opening the device holds the page for tens of milliseconds on some phones (45 ms in headless
// Chromium). The device is opened by the first press, in its gesture, which iOS and Chromium ask of
// sound anyway; the click decoded before it plays from that press on. Each sound's next source is
// made after it plays, so that a press only starts one: made in the press's frame, a source costs
// it three times as much (0.08 against 0.03 ms in Chromium).
import { inNextTask } from './dom.js';

export class Sound {
    constructor() {
        this.context = null;
        this.buffers = new Map();
        this.next = new Map();
        this.sequence = [];
    }

    open() {
        const Context = window.AudioContext ?? window.webkitAudioContext;
        if (!this.context && Context)
            this.context = new Context();
    }

    async load(name, url) {
        try {
            const data = await (await fetch(url)).arrayBuffer();
            const Offline = window.OfflineAudioContext ?? window.webkitOfflineAudioContext;
            if (!Offline)
                this.open();
            const decoder = Offline ? new Offline(1, 1, 44100) : this.context;
            if (!decoder)
                return;
            // Older Safari answers through the callbacks only.
            this.buffers.set(name, await new Promise((resolve, reject) => decoder.decodeAudioData(data, resolve, reject)));
        } catch (error) {
            console.warn(`korvane: sound ${name} cannot be played: ${error}`);
        }
    }

    unlock() {
        this.open();
        const context = this.context;
        if (!context || context.state === 'running')
            return;
        context.resume().catch(() => {});
        // A silent sound inside the gesture unlocks older iOS.
        this.source(context.createBuffer(1, 1, 22050)).start(0);
    }

    source(buffer) {
        const source = this.context.createBufferSource();
        source.buffer = buffer;
        source.connect(this.context.destination);
        return source;
    }

    play(name) {
        const buffer = this.buffers.get(name);
        if (!buffer || this.context?.state !== 'running')
            return;
        const made = this.next.get(name);
        const source = made?.buffer === buffer ? made : this.source(buffer);
        this.next.delete(name);
        source.start();
        inNextTask(() => {
            if (!this.next.has(name) && this.buffers.get(name) === buffer)
                this.next.set(name, this.source(buffer));
        });
    }

    // One after the other, those loaded, as one cue of the coach; a new cue cuts the one still playing.
    playAll(names) {
        if (this.context?.state !== 'running')
            return;
        for (const source of this.sequence)
            source.stop();
        let at = this.context.currentTime;
        this.sequence = names.flatMap((name) => {
            const buffer = this.buffers.get(name);
            if (!buffer)
                return [];
            const source = this.source(buffer);
            source.start(at);
            at += buffer.duration;
            return [source];
        });
    }
}
