import manifest from './assets.json';
import { roundedRectPath } from './renderer.js';

// The app's art for the page: the manifest and the fonts first, then the SVG pictures as the
// frames need them. The first frame waits only for the pictures it draws; the rest load behind it.
// The manifest is assets.json, which the build writes with the app's own reader of assets.ini and
// joins into page.js, so that the page has it as it starts, with no request to wait for. The first
// screen's pictures are in it as drawing lists ("vectors", tools/web/vectors.py): they are drawn
// with the canvas's own paths, in place as soon as the page starts.

// One drawing list over a width x height box at (x, y): each shape filled, then stroked, as SVG
// paints it.
function paintShapes(ctx, { box: [left, top, boxWidth, boxHeight], shapes }, x, y, width, height) {
    ctx.save();
    ctx.translate(x, y);
    ctx.scale(width / boxWidth, height / boxHeight);
    ctx.translate(-left, -top);
    for (const shape of shapes) {
        let path;
        if (shape.rect) {
            const [x, y, w, h, rx, ry] = shape.rect;
            path = new Path2D();
            const [cx, cy] = [Math.min(rx, w / 2), Math.min(ry, h / 2)];
            if (cx <= 0 || cy <= 0)
                path.rect(x, y, w, h);
            else if (typeof path.roundRect === 'function')
                path.roundRect(x, y, w, h, [{ x: cx, y: cy }]);
            else // browsers before roundRect (Safari 15); the art's corners are round, rx = ry
                roundedRectPath(path, x, y, w, h, Math.min(cx, cy));
        } else if (shape.circle) {
            const [cx, cy, r] = shape.circle;
            path = new Path2D();
            path.arc(cx, cy, r, 0, 2 * Math.PI);
        } else if (shape.points) {
            path = new Path2D();
            for (let i = 0; i + 1 < shape.points.length; i += 2)
                path[i === 0 ? 'moveTo' : 'lineTo'](shape.points[i], shape.points[i + 1]);
            if (shape.closed)
                path.closePath();
        } else {
            path = new Path2D(shape.path);
        }
        if (shape.fill) {
            ctx.globalAlpha = shape.fillOpacity;
            ctx.fillStyle = shape.fill;
            ctx.fill(path);
        }
        if (shape.stroke) {
            ctx.globalAlpha = shape.strokeOpacity;
            ctx.strokeStyle = shape.stroke;
            ctx.lineWidth = shape.width;
            ctx.lineCap = shape.cap;
            ctx.lineJoin = shape.join;
            ctx.setLineDash(shape.dash ?? []);
            ctx.stroke(path);
        }
    }
    ctx.restore();
}

export class Pictures {
    constructor(manifest) {
        this.manifest = manifest;
        this.vectors = manifest.vectors ?? {};
        this.loaded = new Map();
        this.settled = new Set(Object.keys(this.vectors)); // loaded, or failed and left to the placeholder
        this.loading = new Map();
    }

    // Whether the picture `file` comes as a drawing list (the first screen's do).
    hasVector(file) { return file in this.vectors; }

    // Draws the picture `file` from its drawing list over a width x height box at (x, y); false
    // without one.
    drawVector(ctx, file, width, height, x = 0, y = 0) {
        const vector = this.vectors[file];
        if (vector)
            paintShapes(ctx, vector, x, y, width, height);
        return vector !== undefined;
    }

    // Draws the picture `file` over a width x height box at (x, y), from its drawing list or its
    // loaded file; false when it is not in.
    draw(ctx, file, width, height, x = 0, y = 0) {
        if (this.drawVector(ctx, file, width, height, x, y))
            return true;
        const picture = this.loaded.get(file);
        if (!picture)
            return false;
        ctx.drawImage(picture, x, y, width, height);
        return true;
    }

    filesOf(commands) {
        const files = new Set();
        for (const command of commands) {
            if (command.kind === 'image') {
                for (const file of this.manifest.images[command.name]?.frames ?? [])
                    files.add(file);
            }
        }
        return files;
    }

    // Whether every frame of every image the commands name can be drawn as it will stay.
    ready(commands) {
        for (const command of commands) {
            if (command.kind === 'image' && !(this.manifest.images[command.name]?.frames ?? []).every((file) => this.settled.has(file)))
                return false;
        }
        return true;
    }

    // Settles once every picture the commands name has loaded or failed.
    load(commands) { return Promise.all([...this.filesOf(commands)].map((file) => this.loadFile(file))); }

    loadAll() {
        const files = new Set(Object.values(this.manifest.images).flatMap((image) => image.frames));
        return Promise.all([...files].map((file) => this.loadFile(file)));
    }

    loadFile(file) {
        if (this.settled.has(file))
            return Promise.resolve();
        let loading = this.loading.get(file);
        if (!loading) {
            const picture = new Image();
            picture.src = file;
            loading = picture.decode().then(() => this.loaded.set(file, picture), () => {
                console.warn(`korvane: ${file} cannot be drawn; a placeholder stands in`);
            }).then(() => this.settled.add(file));
            this.loading.set(file, loading);
        }
        return loading;
    }
}

// The manifest, the fonts' faces and their loading, and the pictures, none loaded yet.
export function loadArt() {
    const metrics = manifest.fontMetrics;
    // Each font of the art is a face style.css declares (Lato, bold or regular by its file's name),
    // so that the page's own texts and the canvas's share one download of each file.
    const loads = new Map();
    const faces = [];
    for (let i = 0; i < manifest.fonts.length; ++i) {
        const file = manifest.fonts[i]?.file ?? manifest.fonts[2]?.file;
        const web = file.replace(/\.ttf$/, '.woff2');
        const weight = /bold/i.test(web) ? 'bold' : 'normal';
        if (!loads.has(web))
            loads.set(web, document.fonts.load(`${weight} 16px Lato`));
        const m = metrics[web];
        faces.push({ family: 'Lato, sans-serif', weight, ascent: m.ascent, descent: m.descent, lineGap: m.lineGap });
    }
    const fonts = Promise.all([...loads.values()].map((load) => load.catch(() => {})));
    return { manifest, faces, fonts, pictures: new Pictures(manifest) };
}
