// What the canvas shows: the app's last draw list, decoded once, drawn only when it or one of its
// animations changed, and never a screen with a picture missing.
import { fitCanvas } from './layout.js';
import { Renderer, decodeDrawList } from './renderer.js';

export class View {
    constructor({ canvas, stage, app, art, host, events }) {
        this.canvas = canvas;
        this.stage = stage;
        this.app = app;
        this.art = art;
        this.host = host;
        this.events = events;
        this.renderer = new Renderer(canvas, art);
        this.commandsList = [];
        this.commandsVersion = -1;
        this.drawnVersion = -1;
        this.drawnFrames = '';
        this.needsDraw = true;
        // Told when the pictures a screen waited for are in.
        this.picturesLoaded = () => {};
    }

    commands() {
        const version = this.app.drawVersion();
        if (version !== this.commandsVersion) {
            this.commandsList = decodeDrawList(this.app.drawBytes());
            this.commandsVersion = version;
        }
        return this.commandsList;
    }

    invalidate() { this.needsDraw = true; }

    layout() {
        this.renderer.setScale(fitCanvas(this.canvas, this.stage));
        this.invalidate();
    }

    // The list, the frame and which frame each animation shows, to tell whether a frame changed
    // the picture.
    picture() {
        const list = this.commands();
        const frameNumber = this.app.frameNumber();
        return { list, frameNumber, shown: this.renderer.shownFrames(list, frameNumber) };
    }

    changed(now = this.picture()) {
        return this.needsDraw || this.commandsVersion !== this.drawnVersion || now.shown !== this.drawnFrames;
    }

    // True when it drew.
    draw() {
        const now = this.picture();
        if (!this.changed(now))
            return false;
        // A screen is drawn with all its pictures or not at all: until they are in, the last one stays.
        if (!this.art.pictures.ready(now.list)) {
            this.art.pictures.load(now.list).then(() => this.picturesLoaded());
            return false;
        }
        // A list that stayed the same changed only in its animations: only their boxes are drawn again.
        const same = !this.needsDraw && this.commandsVersion === this.drawnVersion;
        this.renderer.draw(now.list, now.frameNumber, this.host.bannerShown, same ? this.renderer.animatedBoxes(now.list) : null);
        this.drawnVersion = this.commandsVersion;
        this.drawnFrames = now.shown;
        this.needsDraw = false;
        this.events.dispatchEvent(new Event('drawn'));
        return true;
    }
}
