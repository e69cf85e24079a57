// What the canvas shows: the app's last draw list, decoded once, drawn only when it or one of its
// animations changed, and never a screen with a picture missing. A frame tells the view its number
// and whether its list changed (`stepped`), so that a frame that changed nothing asks the module
// nothing more. In idle time the view warms the fonts and bakes the art ahead, so that a screen's
// first frame only copies it.
import { canvasHeight, canvasWidth } from './constants.js';
import { idleWork } from './dom.js';
import { fitCanvas } from './layout.js';
import { decodeDrawList } from './renderer.js';

// An animation whose frames together hold more pixels than the canvas is baked as it is shown.
const bakedAheadAtMost = canvasWidth * canvasHeight;
const printable = Array.from({ length: 94 }, (_, i) => String.fromCharCode(33 + i));
// The characters a font is warmed with in one go: a font's whole set takes milliseconds.
const warmedTogether = 16;
export class View {
    // `renderer` draws on `canvas` with `art`; it may have baked pictures already.
    constructor({ canvas, stage, app, art, renderer, host, events }) {
        this.canvas = canvas;
        this.stage = stage;
        this.app = app;
        this.art = art;
        this.host = host;
        this.events = events;
        this.renderer = renderer;
        this.commandsList = [];
        // The list's animated images: all that can change the picture between two lists.
        this.animated = [];
        this.listStale = true;
        this.commandsVersion = 0;
        this.drawnVersion = -1;
        this.drawnFrames = '';
        this.frameNumber = 0;
        this.needsDraw = true;
        // The canvas's box on the page, read once per layout.
        this.box = null;
        // Told when the pictures a screen waited for are in.
        this.picturesLoaded = () => {};
        this.baking = false;
        this.bakeSlice = idleWork((more) => this.warmFonts(more)
            && this.renderer.bakeAhead([...this.shownImages(), ...this.ahead], more));
        // The drawn texts' boxes, so that the next screen erases only them.
        this.measureDrawn = idleWork((more) => this.renderer.measureDrawn(more));
        this.warmedScale = 0;
        this.warming = [];
        this.ahead = Object.entries(art.manifest.images)
            .filter(([, image]) => image.frames.length * image.width * image.height <= bakedAheadAtMost).map(([name]) => name);
    }

    // Every font set up off the canvas at the canvas's scale with the printable ASCII characters,
    // once a scale: a few characters of one font, and more while `more()` allows. True when done.
    warmFonts(more) {
        if (this.warmedScale !== this.renderer.scale) {
            this.warmedScale = this.renderer.scale;
            this.warming = this.renderer.fonts.flatMap((_, index) => Array.from(
                { length: Math.ceil(printable.length / warmedTogether) },
                (_, part) => [index, printable.slice(part * warmedTogether, (part + 1) * warmedTogether)]));
        }
        for (let warmed = 0; this.warming.length > 0; ++warmed) {
            if (warmed > 0 && !more())
                return false;
            this.renderer.warm(...this.warming.shift());
        }
        return true;
    }

    shownImages() { return [...new Set(this.commandsList.filter((command) => command.kind === 'image').map((command) => command.name))]; }

    // From now on, in idle time, one slice an idle callback: the fonts warmed, what the current
    // screen shows baked and then the rest of the art whose pictures are in. Asked again once more
    // pictures are in, and after a new scale.
    bakeAhead() {
        this.baking = true;
        this.bakeSlice();
    }

    // What the module's frame returned: its number, doubled, plus one when its list changed.
    stepped(result) {
        this.frameNumber = Math.floor(result / 2);
        if (result % 2 === 1)
            this.listStale = true;
    }

    commands() {
        if (this.listStale) {
            this.commandsList = decodeDrawList(this.app.drawBytes());
            this.animated = this.commandsList.filter((command) => command.kind === 'image' && command.frame === -1);
            this.listStale = false;
            ++this.commandsVersion;
        }
        return this.commandsList;
    }

    invalidate() { this.needsDraw = true; }

    layout() {
        this.renderer.setScale(fitCanvas(this.canvas, this.stage));
        this.box = this.canvas.getBoundingClientRect();
        if (this.baking)
            this.bakeAhead();
        this.invalidate();
        this.events.dispatchEvent(new Event('layout'));
    }

    // Which frame each animation shows, to tell whether a frame moved one on.
    shown() { return this.animated.length === 0 ? '' : this.renderer.shownFrames(this.animated, this.frameNumber); }

    // The frames until one of the animations shows another picture: Infinity when none will.
    framesToAnimationChange() {
        if (this.animated.length === 0)
            return Infinity;
        return this.renderer.nextAnimationChange(this.animated, this.frameNumber) - this.frameNumber;
    }

    // Asked every frame of a still screen: it decodes nothing and makes nothing.
    changed() {
        return this.needsDraw || this.listStale || this.commandsVersion !== this.drawnVersion || this.shown() !== this.drawnFrames;
    }

    // True when it drew.
    draw() {
        if (!this.changed())
            return false;
        const now = { list: this.commands(), frameNumber: this.frameNumber, shown: this.shown() };
        // A screen is drawn with all its pictures or not at all: until they are in, the last one stays.
        if (!this.art.pictures.ready(now.list)) {
            this.art.pictures.load(now.list).then(() => this.picturesLoaded());
            return false;
        }
        // Anything but a new list or a moved animation may have changed every pixel: all is drawn.
        this.renderer.draw(now.list, now.frameNumber, this.host.bannerShown, this.needsDraw ? 'whole' : 'changes');
        this.drawnVersion = this.commandsVersion;
        this.drawnFrames = now.shown;
        this.needsDraw = false;
        if (!this.renderer.measured())
            this.measureDrawn();
        this.events.dispatchEvent(new Event('drawn'));
        return true;
    }
}
