// The coach's cues as the page plays them: the app sends each in the frame it belongs to (Host's
// `cue`), and the page plays it once the frames of the task have run, only when it came in the last
// of them, the frame on screen, or the one before it (a press runs the frame that takes it and the
// next at once): frames run to catch up (the page was hidden, the phone lay on its side) say
// nothing. A rest's end also vibrates the phone where the browser can. The setting is kept in
// localStorage, beside the reminders'.
import { pageKeys } from './storage.js';

const settings = [
    { key: 'voice', label: 'Coach: voice and chime' },
    { key: 'chime', label: 'Coach: chime only' },
    { key: 'off', label: 'Coach: off' },
];
const chime = 'snd_chime';
// Short and distinct from a notification's buzz.
const restEndPattern = [160, 80, 160];
// How many of a task's last frames are on screen: a press's frame and the one drawing its screen.
const shownFrames = 2;

function keptSetting() {
    try {
        const kept = localStorage.getItem(pageKeys.coach);
        return settings.some((setting) => setting.key === kept) ? kept : 'voice';
    } catch {
        return 'voice';
    }
}

export class Coach extends EventTarget {
    constructor(sound) {
        super();
        this.sound = sound;
        this.setting = keptSetting();
        this.pending = null;
        this.frameNumber = () => NaN;
    }

    // The app's frame number, which tells whether a cue's frame is the one on screen.
    attach(frameNumber) { this.frameNumber = frameNumber; }

    label() { return settings.find((setting) => setting.key === this.setting).label; }

    cycle() {
        const at = settings.findIndex((setting) => setting.key === this.setting);
        this.setting = settings[(at + 1) % settings.length].key;
        try {
            localStorage.setItem(pageKeys.coach, this.setting);
        } catch {
            // Kept for this visit only.
        }
        this.dispatchEvent(new Event('change'));
    }

    // After the first frame, as the click: the clips the build spoke, listed in voice/voice.json.
    async loadVoice() {
        try {
            const clips = await (await fetch('voice/voice.json')).json();
            await Promise.all(Object.entries(clips).map(([name, file]) => this.sound.load(name, `voice/${file}`)));
        } catch (error) {
            console.warn(`korvane: the coach's voice cannot be loaded: ${error}`);
        }
    }

    cue(line, words, withChime, restEnd, frame) {
        const first = this.pending === null;
        this.pending = { line, words, withChime, restEnd, frame };
        if (first)
            queueMicrotask(() => this.flush());
    }

    flush() {
        const cue = this.pending;
        this.pending = null;
        if (this.frameNumber() - cue.frame < shownFrames)
            this.play(cue);
    }

    play(cue) {
        if (this.setting === 'off')
            return;
        if (cue.restEnd)
            navigator.vibrate?.(restEndPattern);
        const names = cue.withChime ? [chime] : [];
        if (this.setting === 'voice')
            names.push(...cue.words);
        this.sound.playAll(names);
    }
}
