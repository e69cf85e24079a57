// Draws the app's draw list on a 2D canvas as the desktop does: the SVG art
// rasterised once at the canvas's pixel scale with its label baked in (the
// first screen's drawn in place from its drawing lists), texts with their top at
// y in the art's fonts, the ad banner strip at the foot.

import { bannerTop, canvasHeight, canvasWidth, drawFormat, fallbackFontSizes } from './constants.js';

const defaultBackground = [255, 255, 255];
const defaultAccent = [76, 95, 213];
const placeholder = { width: 400, height: 64 };
// The share of the canvas above the foot past which a change is drawn as a whole: clipped to its
// boxes, or with the last screen's marks erased.
const wholeShare = 0.4;
const eraseShare = 0.75;

// The frame an animated image shows in the given frame of the app.
export function animationFrame(frameNumber, fps, count) {
    return count <= 1 ? 0 : Math.floor(frameNumber * fps / 30) % count;
}

// The first frame after `frameNumber` in which such an image shows another picture; Infinity for
// one of a single picture. The pace is at most one picture a frame, so the picture changes with
// the step; the estimate is put right by the step's own rounding.
export function nextAnimationChange(frameNumber, fps, count) {
    if (count <= 1 || !(fps > 0))
        return Infinity;
    const step = (frame) => Math.floor(frame * fps / 30);
    const shown = step(frameNumber);
    let next = Math.max(frameNumber + 1, Math.ceil((shown + 1) * 30 / fps));
    while (next > frameNumber + 1 && step(next - 1) !== shown)
        --next;
    while (step(next) === shown)
        ++next;
    return next;
}

// The encoded draw list's layout comes from the app's own declaration (draw_format.h): each
// kind's fields, of their types at their offsets from the kind's byte, then its words.
const { version: drawFormatVersion, aligns, commands: layouts } = drawFormat;
const readers = {
    u8: (view, at) => view.getUint8(at),
    u16: (view, at) => view.getUint16(at, true),
    u32: (view, at) => view.getUint32(at, true),
    i32: (view, at) => view.getInt32(at, true),
    f64: (view, at) => view.getFloat64(at, true),
    flag: (view, at) => view.getUint8(at) === 1,
};
// Each kind's command as the page's own, from its fields (`field.x(view, at)` reads the x of the
// command at `at`) and its words.
const shapes = {
    text: (field, view, at, text) => ({
        kind: 'text', font: field.font(view, at), x: field.x(view, at), y: field.y(view, at), align: aligns[field.align(view, at)],
        colour: [field.red(view, at), field.green(view, at), field.blue(view, at)], text,
    }),
    image: (field, view, at, name) => ({ kind: 'image', name, frame: field.frame(view, at), x: field.x(view, at), y: field.y(view, at) }),
    target: (field, view, at, label) => ({
        kind: 'target',
        band: { top: field.top(view, at), bottom: field.bottom(view, at), left: field.left(view, at), right: field.right(view, at), topInside: field.topInside(view, at) },
        held: field.held(view, at), x: field.x(view, at), y: field.y(view, at), ...(field.captioned(view, at) ? { caption: label } : { image: label }),
    }),
};
// By each kind's byte, one reader a field, made once.
const kinds = layouts.map((layout) => {
    if (!layout)
        return null;
    const reader = ({ type, at: offset }) => {
        const read = readers[type];
        return (view, at) => read(view, at + offset);
    };
    const field = Object.fromEntries(layout.fields.map((f) => [f.name, reader(f)]));
    return { shape: shapes[layout.name], field, length: reader(layout.words), start: layout.start };
});
let refusedVersion = null;

// The encoded draw list as plain objects: the commands in order, then the frame's tap targets
// (kind 'target', with its band, whether the band holds its top, its lock, where it is drawn, and
// the image or the caption drawn for it). A list of another version is refused: nothing is drawn.
export function decodeDrawList(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const decoder = new TextDecoder();
    const commands = [];
    if (bytes.byteLength === 0)
        return commands;
    const version = view.getUint8(0);
    if (version !== drawFormatVersion) {
        if (refusedVersion !== version)
            console.error(`Korvane: the app draws in format ${version}, and this page reads format ${drawFormatVersion} only: nothing is drawn.`);
        refusedVersion = version;
        return commands;
    }
    let at = 1;
    while (at < bytes.byteLength) {
        const kind = kinds[view.getUint8(at)];
        if (!kind)
            throw new Error(`Korvane: the draw list holds a command of unknown kind ${view.getUint8(at)} at byte ${at}`);
        const words = at + kind.start;
        const length = kind.length(view, at);
        commands.push(kind.shape(kind.field, view, at, decoder.decode(bytes.subarray(words, words + length))));
        at = words + length;
    }
    return commands;
}

const toPixels = (units, scale) => Math.max(1, Math.round(units * scale));
const rgb = ([r, g, b], alpha = 1) => (alpha === 1 ? `rgb(${r},${g},${b})` : `rgba(${r},${g},${b},${alpha})`);

// What a context's font, fill and alignment were last set to. Setting ctx.font parses the CSS
// font again each time, even to the same value, and a screen of seventy texts uses two fonts.
// A restore() sets them back unseen, so the record goes with it.
const styles = new WeakMap();
function setStyle(ctx, { font, fill, align }) {
    let set = styles.get(ctx);
    if (!set) {
        set = {};
        styles.set(ctx, set);
    }
    if (font !== undefined && set.font !== font)
        ctx.font = set.font = font;
    if (fill !== undefined && set.fill !== fill)
        ctx.fillStyle = set.fill = fill;
    if (align !== undefined && set.align !== align)
        ctx.textAlign = set.align = align;
}

function restore(ctx) {
    ctx.restore();
    styles.delete(ctx);
}

function makeCanvas(width, height) {
    if (typeof OffscreenCanvas === 'function')
        return new OffscreenCanvas(width, height);
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    return canvas;
}

// A rectangle with round corners added to `path`: a context's current path or a Path2D.
export function roundedRectPath(path, x, y, w, h, r) {
    r = Math.min(r, w / 2, h / 2);
    path.moveTo(x + r, y);
    path.arcTo(x + w, y, x + w, y + h, r);
    path.arcTo(x + w, y + h, x, y + h, r);
    path.arcTo(x, y + h, x, y, r);
    path.arcTo(x, y, x + w, y, r);
    path.closePath();
}

function roundedRect(ctx, x, y, w, h, r) {
    ctx.beginPath();
    roundedRectPath(ctx, x, y, w, h, r);
}

const backgroundOf = (manifest) => manifest.style.background ?? defaultBackground;

// The app's canvas's context: opaque, as every frame covers it whole.
export const canvasContext = (canvas) => canvas.getContext('2d', { alpha: false });

export class Renderer {
    // `art`: the parsed manifest, the SVG frames by path (get), and each font's
    // family and vertical metrics (fractions of its size).
    constructor(canvas, { manifest, pictures, faces }) {
        this.canvas = canvas;
        this.ctx = canvasContext(canvas);
        this.manifest = manifest;
        this.pictures = pictures;
        this.faces = faces;
        this.scale = 0;
        this.sprites = new Map();
        this.textBoxes = new Map();
        this.drawnMarks = null;
        // The canvas that warms one font's glyphs, and that font.
        this.warmer = null;
        // How the last list was drawn: 'whole', 'patch' or 'erase' (see plan()).
        this.drawnAs = null;
        // The canvas's size when it was last filled with the background alone, and nothing drawn since.
        this.blank = null;
        this.background = backgroundOf(manifest);
        this.accent = manifest.style.accent ?? defaultAccent;
    }

    // The canvas's pixel size changed: art is rasterised again at the new scale.
    setScale(scale) {
        // A canvas given a new size starts again from the default style.
        styles.delete(this.ctx);
        if (Math.abs(scale - this.scale) < 1e-9)
            return;
        this.scale = scale;
        this.sprites.clear();
        this.warmer = null;
        this.textBoxes.clear();
        this.drawnMarks = null;
        this.fonts = this.faces.map((face, i) => {
            const size = (this.manifest.fonts[i]?.size ?? fallbackFontSizes[i]) * scale;
            return {
                css: `${face.weight} ${size}px ${face.family}`,
                ascent: face.ascent * size,
                height: (face.ascent + face.descent) * size,
                skip: Math.round((face.ascent + face.descent + face.lineGap) * size),
            };
        });
    }

    font(index) { return this.fonts[index >= 0 && index < this.fonts.length ? index : 3]; }

    // The glyphs of `characters` in a font at its size, drawn off the canvas and rasterised once,
    // so that a screen's first text in it finds its face set up and its glyphs made.
    warm(index, characters) {
        const font = this.font(index);
        // One canvas a font, however many calls warm it.
        if (this.warmer?.index !== index) {
            const side = Math.max(1, Math.ceil(font.skip));
            // Opaque, as the canvas is: an opaque canvas's text is smoothed otherwise, in glyphs of its own.
            this.warmer = { index, ctx: makeCanvas(side, side).getContext('2d', { alpha: false, willReadFrequently: true }) };
        }
        const { ctx } = this.warmer;
        setStyle(ctx, { font: font.css });
        for (const character of characters) {
            for (const x of [0, 0.25, 0.5, 0.75])
                ctx.fillText(character, x, font.ascent);
        }
        ctx.getImageData(0, 0, 1, 1);
    }

    // The whole canvas in the art's background colour. The first draw on a canvas of a new size
    // makes its pixels, milliseconds at a phone's scale: done ahead, it leaves the first frame less.
    fillBackground() {
        setStyle(this.ctx, { fill: rgb(this.background) });
        this.ctx.fillRect(0, 0, this.canvas.width, this.canvas.height);
        this.blank = { width: this.canvas.width, height: this.canvas.height };
    }

    // Bakes the frames of the named images that are not baked yet and whose pictures are in: one,
    // and more while `more()` allows. True when none is left that can be baked now.
    bakeAhead(names, more) {
        let baked = 0;
        for (const name of names) {
            const image = this.manifest.images[name];
            if (!image)
                continue;
            const sprite = this.sprite(name);
            for (let index = 0; index < sprite.frames.length; ++index) {
                const file = sprite.files[index];
                if (sprite.frames[index] || !this.pictures.settled.has(file) || this.pictures.hasVector(file))
                    continue;
                if (baked > 0 && !more())
                    return false;
                this.frame(name, sprite, index);
                ++baked;
            }
        }
        return true;
    }

    // A picture with a drawing list (the first screen's) is drawn from it in place, with its label,
    // as it would be baked: the first frame makes no surface for it. Nothing of it leaves its box,
    // as nothing leaves a baked frame, so that erasing the box erases it. False for any other.
    drawInPlace(name, sprite, index, [x, y]) {
        if (!this.pictures.hasVector(sprite.files[index]))
            return false;
        const { ctx } = this;
        ctx.save();
        ctx.beginPath();
        ctx.rect(x, y, sprite.width, sprite.height);
        ctx.clip();
        this.paintFrame(ctx, name, sprite, index, x, y);
        restore(ctx);
        return true;
    }

    // What a frame of the image shows over its box at (x, y): its picture, or a placeholder where it
    // cannot be drawn, and its label. The one drawing of a frame, baked or drawn in place.
    paintFrame(ctx, name, sprite, index, x = 0, y = 0) {
        const { width, height } = sprite;
        const file = sprite.files[index];
        if (!file || !this.pictures.draw(ctx, file, width, height, x, y))
            this.placeholder(ctx, name, width, height, x, y);
        const image = this.manifest.images[name];
        if (file && image.label)
            this.label(ctx, image.label, image.labelFont, image.labelColour, width, height, x, y);
    }

    text(ctx, fontIndex, x, y, align, colour, text) {
        const font = this.font(fontIndex);
        setStyle(ctx, { font: font.css, fill: rgb(colour), align: align === 'center' ? 'center' : 'left' });
        const lines = text.split('\n');
        for (let i = 0; i < lines.length; ++i) {
            const line = lines[i].endsWith('\r') ? lines[i].slice(0, -1) : lines[i];
            if (line !== '')
                ctx.fillText(line, x, Math.round(y) + i * font.skip + font.ascent);
        }
    }

    sprite(name) {
        let sprite = this.sprites.get(name);
        if (!sprite) {
            sprite = this.bake(name);
            this.sprites.set(name, sprite);
        }
        return sprite;
    }

    // The image at its pixel size; each of its frames is baked, its label drawn on it, when first drawn.
    bake(name) {
        const sprite = this.manifest.images[name];
        const width = toPixels(sprite?.width ?? placeholder.width, this.scale);
        const height = toPixels(sprite?.height ?? placeholder.height, this.scale);
        const files = sprite?.frames.length ? sprite.frames : [null];
        return { files, frames: files.map(() => null), width, height, fps: this.pace(name).fps };
    }

    frame(name, sprite, index) {
        let surface = sprite.frames[index];
        if (surface)
            return surface;
        surface = makeCanvas(sprite.width, sprite.height);
        this.paintFrame(surface.getContext('2d'), name, sprite, index);
        // As a bitmap, which the canvas draws as it is: an offscreen canvas drawn for the first
        // time is first copied.
        if (typeof surface.transferToImageBitmap === 'function')
            surface = surface.transferToImageBitmap();
        sprite.frames[index] = surface;
        return surface;
    }

    label(ctx, words, fontIndex, colour, width, height, x = 0, y = 0) {
        const font = this.font(fontIndex);
        this.text(ctx, fontIndex, x + width / 2, y + (height - font.height) / 2, 'center', colour, words);
    }

    placeholder(ctx, name, width, height, x = 0, y = 0) {
        const mix = (a, b, t) => a.map((c, i) => Math.round(c + (b[i] - c) * t));
        setStyle(ctx, { fill: rgb(mix(this.accent, [255, 255, 255], 0.78)) });
        roundedRect(ctx, x, y, width, height, 16 * this.scale);
        ctx.fill();
        this.label(ctx, name, 3, mix(this.accent, [0, 0, 0], 0.45), width, height, x, y);
    }

    // An image's pace as the manifest gives it: its pictures a second, and how many it has (one
    // for an image the manifest lacks, drawn as a placeholder).
    pace(name) {
        const sprite = this.manifest.images[name];
        return { fps: sprite?.fps ?? 8, count: sprite?.frames.length ?? 1 };
    }

    // Which frame each image of the list shows, for telling whether an animation moved on. Asked
    // of the manifest: an image is baked only when it is drawn, once its pictures are in.
    shownFrames(commands, frameNumber) {
        let key = '';
        for (const command of commands) {
            if (command.kind === 'image' && command.frame === -1) {
                const { fps, count } = this.pace(command.name);
                key += `${animationFrame(frameNumber, fps, count)},`;
            }
        }
        return key;
    }

    // The first frame after `frameNumber` in which one of the list's animated images shows another
    // picture: Infinity when none will.
    nextAnimationChange(commands, frameNumber) {
        let next = Infinity;
        for (const command of commands) {
            if (command.kind === 'image' && command.frame === -1) {
                const { fps, count } = this.pace(command.name);
                next = Math.min(next, nextAnimationChange(frameNumber, fps, count));
            }
        }
        return next;
    }

    frameIndex(command, sprite, frameNumber) {
        const count = sprite.frames.length;
        return command.frame === -1 ? animationFrame(frameNumber, sprite.fps, count) : ((command.frame % count) + count) % count;
    }

    // What the list puts on the canvas: each text or image, with a key that is equal only for equal
    // marks in equal places, and the pixel box it may touch. A text's box is measured only when a
    // change must be placed (`boxOf`), or in idle time once drawn (`measureDrawn`): a new screen
    // is drawn without measuring its texts.
    marks(commands, frameNumber) {
        const marks = [];
        const seen = new Map();
        for (const command of commands) {
            let key;
            let box = null;
            if (command.kind === 'text') {
                key = `t${command.font}|${command.align}|${command.colour}|${command.x}|${command.y}|${command.text}`;
            } else if (command.kind === 'image') {
                const sprite = this.sprite(command.name);
                const frame = this.frameIndex(command, sprite, frameNumber);
                const x = Math.round(command.x * this.scale - sprite.width / 2);
                const y = Math.round(command.y * this.scale - sprite.height / 2);
                key = `i${command.name}|${frame}|${x}|${y}`;
                box = [x, y, x + sprite.width, y + sprite.height];
            } else {
                continue; // a target is a place to tap, not a picture
            }
            // The same mark twice is two marks.
            const count = seen.get(key) ?? 0;
            seen.set(key, count + 1);
            marks.push({ key: count === 0 ? key : `${key}#${count}`, drawn: key, box: box ?? this.textBoxes.get(key) ?? null, command });
        }
        return marks;
    }

    boxOf(mark) {
        mark.box ??= this.textBox(mark.drawn, mark.command);
        return mark.box;
    }

    // The pixels a text may touch, its glyphs' overhang and smoothing included.
    textBox(key, command) {
        let box = this.textBoxes.get(key);
        if (box)
            return box;
        const { ctx, scale } = this;
        const font = this.font(command.font);
        setStyle(ctx, { font: font.css, align: command.align === 'center' ? 'center' : 'left' });
        const x = command.x * scale;
        const top = Math.round(command.y * scale);
        box = [Infinity, Infinity, -Infinity, -Infinity];
        command.text.split('\n').forEach((raw, i) => {
            const line = raw.endsWith('\r') ? raw.slice(0, -1) : raw;
            if (line === '')
                return;
            const m = ctx.measureText(line);
            const baseline = top + i * font.skip + font.ascent;
            box = [Math.min(box[0], x - m.actualBoundingBoxLeft), Math.min(box[1], baseline - Math.max(m.actualBoundingBoxAscent, font.ascent)),
                Math.max(box[2], x + m.actualBoundingBoxRight), Math.max(box[3], baseline + Math.max(m.actualBoundingBoxDescent, font.height - font.ascent))];
        });
        const pad = 2 + Math.ceil(scale);
        box = box[0] === Infinity ? [0, 0, 0, 0]
            : [Math.floor(box[0]) - pad, Math.floor(box[1]) - pad, Math.ceil(box[2]) + pad, Math.ceil(box[3]) + pad];
        if (this.textBoxes.size > 4000)
            this.textBoxes.clear();
        this.textBoxes.set(key, box);
        return box;
    }

    measured() { return (this.drawnMarks ?? []).every((mark) => mark.box); }

    // The marks drawn last whose boxes are not known yet, measured while `more()` allows, so that
    // the next screen can erase them alone. True when none is left.
    measureDrawn(more) {
        for (const mark of this.drawnMarks ?? []) {
            if (mark.box)
                continue;
            if (!more())
                return false;
            this.boxOf(mark);
        }
        return true;
    }

    // How the canvas above the foot becomes the new marks' picture, as boxes within [0, foot):
    //  - 'patch': the list keeps most of the last marks, in the same order: only the boxes where
    //    the two differ are filled and drawn again, clipped to them;
    //  - 'erase': the last marks' boxes are all known: they are filled with the background and
    //    every new mark is drawn, as the pixels between them hold the background already;
    //  - 'whole': all above the foot is filled and drawn.
    // A patch that would touch much of the canvas is erased instead, since clipping to many boxes
    // costs more than drawing all, and an erase that would touch most of it is drawn whole.
    plan(before, after, foot) {
        const within = (boxes) => boxes.map(([l, t, r, b]) => [Math.max(l, 0), Math.max(t, 0), Math.min(r, this.canvas.width), Math.min(b, foot)])
            .filter(([l, t, r, b]) => l < r && t < b);
        const area = (boxes) => boxes.reduce((sum, [l, t, r, b]) => sum + (r - l) * (b - t), 0);
        const whole = this.canvas.width * foot;
        if (!before)
            return { kind: 'whole' };
        const keysBefore = new Set(before.map((m) => m.key));
        const keysAfter = new Set(after.map((m) => m.key));
        const keptBefore = before.filter((m) => keysAfter.has(m.key));
        const keptAfter = after.filter((m) => keysBefore.has(m.key));
        if (keptBefore.every((m, i) => m.key === keptAfter[i].key) && 2 * keptAfter.length >= after.length) {
            const changed = [...before.filter((m) => !keysAfter.has(m.key)), ...after.filter((m) => !keysBefore.has(m.key))];
            const boxes = within(mergeBoxes(changed.map((m) => this.boxOf(m))));
            if (area(boxes) <= wholeShare * whole)
                return { kind: 'patch', boxes };
        }
        if (before.every((m) => m.box)) {
            const boxes = within(mergeBoxes(before.map((m) => m.box)));
            if (area(boxes) <= eraseShare * whole)
                return { kind: 'erase', boxes };
        }
        return { kind: 'whole' };
    }

    // The whole list ('whole'), or only where it differs from the last list drawn ('changes'). The
    // ad strip, once drawn, covers the canvas's foot: later changes are drawn above it only.
    draw(commands, frameNumber, banner, mode = 'whole') {
        const { ctx, scale } = this;
        const marks = this.marks(commands, frameNumber);
        const foot = banner ? Math.round(bannerTop * scale) : this.canvas.height;
        // A canvas that holds the background alone (and has kept its size) needs no fill first.
        const blank = this.blank?.width === this.canvas.width && this.blank.height === this.canvas.height;
        this.blank = null;
        const plan = mode === 'whole' || blank ? { kind: 'whole' } : this.plan(this.drawnMarks, marks, foot);
        this.drawnMarks = marks;
        this.drawnAs = plan.kind;
        if (plan.kind === 'patch' && plan.boxes.length === 0)
            return;
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.save();
        if (plan.kind === 'patch') {
            ctx.beginPath();
            for (const [l, t, r, b] of plan.boxes)
                ctx.rect(l, t, r - l, b - t);
            ctx.clip();
        } else if (mode !== 'whole' && banner) {
            ctx.beginPath();
            ctx.rect(0, 0, this.canvas.width, foot);
            ctx.clip();
        }
        if (plan.kind === 'erase') {
            setStyle(ctx, { fill: rgb(this.background) });
            for (const [l, t, r, b] of plan.boxes)
                ctx.fillRect(l, t, r - l, b - t);
        } else if (!blank) {
            setStyle(ctx, { fill: rgb(this.background) });
            ctx.fillRect(0, 0, this.canvas.width, plan.kind === 'patch' || mode !== 'whole' ? foot : this.canvas.height);
        }
        for (const mark of marks) {
            const { command } = mark;
            if (plan.kind === 'patch' && !plan.boxes.some((b) => overlaps(b, this.boxOf(mark))))
                continue;
            if (command.kind === 'text') {
                this.text(ctx, command.font, command.x * scale, command.y * scale, command.align, command.colour, command.text);
                continue;
            }
            const sprite = this.sprite(command.name);
            const index = this.frameIndex(command, sprite, frameNumber);
            if (!this.drawInPlace(command.name, sprite, index, mark.box))
                ctx.drawImage(this.frame(command.name, sprite, index), mark.box[0], mark.box[1]);
        }
        if (banner && mode === 'whole')
            this.banner();
        restore(ctx);
    }

    banner() {
        const { ctx, scale } = this;
        setStyle(ctx, { fill: rgb([226, 229, 235]) });
        ctx.fillRect(0, Math.round(bannerTop * scale), this.canvas.width, this.canvas.height - Math.round(bannerTop * scale));
        setStyle(ctx, { fill: rgb([246, 247, 250]) });
        roundedRect(ctx, 16 * scale, (bannerTop + 12) * scale, (canvasWidth - 32) * scale, (canvasHeight - bannerTop - 24) * scale, 14 * scale);
        ctx.fill();
        const font = this.font(3);
        this.text(ctx, 3, (canvasWidth / 2) * scale, (bannerTop + (canvasHeight - bannerTop) / 2) * scale - font.height / 2, 'center',
            [110, 114, 124], 'Ad banner (placeholder)');
    }
}

// Boxes as [left, top, right, bottom], those that overlap or touch joined into one, so that the
// clip holds few.
function mergeBoxes(boxes) {
    const merged = boxes.map((b) => [...b]);
    for (let joined = true; joined;) {
        joined = false;
        for (let i = 0; i < merged.length; ++i) {
            for (let j = merged.length - 1; j > i; --j) {
                if (overlaps(merged[i], merged[j], 1)) {
                    const [b] = merged.splice(j, 1);
                    merged[i] = [Math.min(merged[i][0], b[0]), Math.min(merged[i][1], b[1]), Math.max(merged[i][2], b[2]), Math.max(merged[i][3], b[3])];
                    joined = true;
                }
            }
        }
    }
    return merged;
}

function overlaps(a, b, slack = 0) {
    return a[0] <= b[2] + slack && b[0] <= a[2] + slack && a[1] <= b[3] + slack && b[1] <= a[3] + slack;
}
