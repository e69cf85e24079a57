// Draws the app's draw list on a 2D canvas as the desktop does: the SVG art
// rasterised once at the canvas's pixel scale with its label baked in, texts
// with their top at y in the art's fonts, the ad banner strip at the foot.

import { bannerTop, canvasHeight, canvasWidth, drawFormat, fallbackFontSizes } from './constants.js';

const defaultBackground = [255, 255, 255];
const defaultAccent = [76, 95, 213];
const placeholder = { width: 400, height: 64 };

// The frame an animated image shows in the given frame of the app.
export function animationFrame(frameNumber, fps, count) {
    return count <= 1 ? 0 : Math.floor(frameNumber * fps / 30) % count;
}

// The encoded draw list's layout comes from the app's own declaration (draw_format.h).
const { version: drawFormatVersion, kinds } = drawFormat;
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
        const kind = view.getUint8(at);
        if (kind === kinds.text) {
            const font = view.getUint8(at + 1);
            const align = view.getUint8(at + 2) === 0 ? 'center' : 'left';
            const colour = [view.getUint8(at + 3), view.getUint8(at + 4), view.getUint8(at + 5)];
            const x = view.getFloat64(at + 6, true);
            const y = view.getFloat64(at + 14, true);
            const length = view.getUint32(at + 22, true);
            const text = decoder.decode(bytes.subarray(at + 26, at + 26 + length));
            commands.push({ kind: 'text', font, x, y, align, colour, text });
            at += 26 + length;
        } else if (kind === kinds.image) {
            const frame = view.getInt32(at + 1, true);
            const x = view.getFloat64(at + 5, true);
            const y = view.getFloat64(at + 13, true);
            const length = view.getUint16(at + 21, true);
            const name = decoder.decode(bytes.subarray(at + 23, at + 23 + length));
            commands.push({ kind: 'image', name, frame, x, y });
            at += 23 + length;
        } else if (kind === kinds.target) {
            const [top, bottom, left, right] = [0, 1, 2, 3].map((i) => view.getFloat64(at + 1 + 8 * i, true));
            const band = { top, bottom, left, right, topInside: view.getUint8(at + 33) === 1 };
            const held = view.getUint8(at + 34) === 1;
            const x = view.getFloat64(at + 35, true);
            const y = view.getFloat64(at + 43, true);
            const captioned = view.getUint8(at + 51) === 1;
            const length = view.getUint16(at + 52, true);
            const label = decoder.decode(bytes.subarray(at + 54, at + 54 + length));
            commands.push({ kind: 'target', band, held, x, y, ...(captioned ? { caption: label } : { image: label }) });
            at += 54 + length;
        } else {
            throw new Error(`Korvane: the draw list holds a command of unknown kind ${kind} at byte ${at}`);
        }
    }
    return commands;
}

const toPixels = (units, scale) => Math.max(1, Math.round(units * scale));
const rgb = ([r, g, b], alpha = 1) => (alpha === 1 ? `rgb(${r},${g},${b})` : `rgba(${r},${g},${b},${alpha})`);

function makeCanvas(width, height) {
    if (typeof OffscreenCanvas === 'function')
        return new OffscreenCanvas(width, height);
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    return canvas;
}

function roundedRect(ctx, x, y, w, h, r) {
    r = Math.min(r, w / 2, h / 2);
    ctx.beginPath();
    ctx.moveTo(x + r, y);
    ctx.arcTo(x + w, y, x + w, y + h, r);
    ctx.arcTo(x + w, y + h, x, y + h, r);
    ctx.arcTo(x, y + h, x, y, r);
    ctx.arcTo(x, y, x + w, y, r);
    ctx.closePath();
}

export class Renderer {
    // `art`: the parsed manifest, the SVG frames by path (get), and each font's
    // family and vertical metrics (fractions of its size).
    constructor(canvas, { manifest, pictures, faces }) {
        this.canvas = canvas;
        this.ctx = canvas.getContext('2d', { alpha: false });
        this.manifest = manifest;
        this.pictures = pictures;
        this.faces = faces;
        this.scale = 0;
        this.sprites = new Map();
        this.background = manifest.style.background ?? defaultBackground;
        this.accent = manifest.style.accent ?? defaultAccent;
    }

    // The canvas's pixel size changed: art is rasterised again at the new scale.
    setScale(scale) {
        if (Math.abs(scale - this.scale) < 1e-9)
            return;
        this.scale = scale;
        this.sprites.clear();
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

    text(ctx, fontIndex, x, y, align, colour, text) {
        const font = this.font(fontIndex);
        ctx.font = font.css;
        ctx.fillStyle = rgb(colour);
        ctx.textAlign = align === 'center' ? 'center' : 'left';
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

    // Each frame of the image at its pixel size, its label drawn on it.
    bake(name) {
        const sprite = this.manifest.images[name];
        const width = toPixels(sprite?.width ?? placeholder.width, this.scale);
        const height = toPixels(sprite?.height ?? placeholder.height, this.scale);
        const frames = [];
        for (const file of sprite?.frames ?? []) {
            const picture = this.pictures.get(file);
            const surface = makeCanvas(width, height);
            const ctx = surface.getContext('2d');
            if (picture)
                ctx.drawImage(picture, 0, 0, width, height);
            else
                this.placeholder(ctx, name, width, height);
            if (sprite.label)
                this.label(ctx, sprite.label, sprite.labelFont, sprite.labelColour, width, height);
            frames.push(surface);
        }
        if (frames.length === 0) {
            const surface = makeCanvas(width, height);
            this.placeholder(surface.getContext('2d'), name, width, height);
            frames.push(surface);
        }
        return { frames, width, height, fps: sprite?.fps ?? 8 };
    }

    label(ctx, words, fontIndex, colour, width, height) {
        const font = this.font(fontIndex);
        this.text(ctx, fontIndex, width / 2, (height - font.height) / 2, 'center', colour, words);
    }

    placeholder(ctx, name, width, height) {
        const mix = (a, b, t) => a.map((x, i) => Math.round(x + (b[i] - x) * t));
        ctx.fillStyle = rgb(mix(this.accent, [255, 255, 255], 0.78));
        roundedRect(ctx, 0, 0, width, height, 16 * this.scale);
        ctx.fill();
        this.label(ctx, name, 3, mix(this.accent, [0, 0, 0], 0.45), width, height);
    }

    // Which frame each image of the list shows, for telling whether an animation moved on. Asked
    // of the manifest: an image is baked only when it is drawn, once its pictures are in.
    shownFrames(commands, frameNumber) {
        let key = '';
        for (const command of commands) {
            if (command.kind === 'image' && command.frame === -1) {
                const sprite = this.manifest.images[command.name];
                key += `${animationFrame(frameNumber, sprite?.fps ?? 8, sprite?.frames.length ?? 1)},`;
            }
        }
        return key;
    }

    // The pixel boxes of the animated images, which alone change while the list stays the same.
    animatedBoxes(commands) {
        const boxes = [];
        for (const command of commands) {
            if (command.kind === 'image' && command.frame === -1) {
                const sprite = this.sprite(command.name);
                boxes.push([Math.round(command.x * this.scale - sprite.width / 2), Math.round(command.y * this.scale - sprite.height / 2),
                    sprite.width, sprite.height]);
            }
        }
        return boxes;
    }

    // The whole list, or only what falls in the given pixel boxes.
    draw(commands, frameNumber, banner, boxes = null) {
        const { ctx, scale } = this;
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.save();
        if (boxes) {
            ctx.beginPath();
            for (const [x, y, w, h] of boxes)
                ctx.rect(x, y, w, h);
            ctx.clip();
        }
        ctx.fillStyle = rgb(this.background);
        ctx.fillRect(0, 0, this.canvas.width, this.canvas.height);
        for (const command of commands) {
            if (command.kind === 'text') {
                this.text(ctx, command.font, command.x * scale, command.y * scale, command.align, command.colour, command.text);
                continue;
            }
            if (command.kind !== 'image')
                continue; // a target is a place to tap, not a picture
            const sprite = this.sprite(command.name);
            const count = sprite.frames.length;
            const index = command.frame === -1 ? animationFrame(frameNumber, sprite.fps, count) : ((command.frame % count) + count) % count;
            ctx.drawImage(sprite.frames[index], Math.round(command.x * scale - sprite.width / 2), Math.round(command.y * scale - sprite.height / 2));
        }
        if (banner)
            this.banner();
        ctx.restore();
    }

    banner() {
        const { ctx, scale } = this;
        ctx.fillStyle = rgb([226, 229, 235]);
        ctx.fillRect(0, Math.round(bannerTop * scale), this.canvas.width, this.canvas.height - Math.round(bannerTop * scale));
        ctx.fillStyle = rgb([246, 247, 250]);
        roundedRect(ctx, 16 * scale, (bannerTop + 12) * scale, (canvasWidth - 32) * scale, (canvasHeight - bannerTop - 24) * scale, 14 * scale);
        ctx.fill();
        const font = this.font(3);
        this.text(ctx, 3, (canvasWidth / 2) * scale, (bannerTop + (canvasHeight - bannerTop) / 2) * scale - font.height / 2, 'center',
            [110, 114, 124], 'Ad banner (placeholder)');
    }
}
