import * as early from './early.js';

// The app's art for the page: the manifest and the fonts first, then the SVG pictures as the
// frames need them. The first frame waits only for the pictures it draws; the rest load behind it.
// The manifest is assets.json, which the build writes with the app's own reader of assets.ini.

export class Pictures {
    constructor(manifest) {
        this.manifest = manifest;
        this.loaded = new Map();
        this.settled = new Set(); // loaded, or failed and left to the placeholder
        this.loading = new Map();
        this.sheetLoading = null;
    }

    // Draws the picture `file` over the whole of a width x height canvas; false when it is not in.
    draw(ctx, file, width, height) {
        const picture = this.loaded.get(file);
        if (!picture)
            return false;
        if (picture.sheet)
            ctx.drawImage(picture.sheet, picture.x, picture.y, picture.width, picture.height, 0, 0, width, height);
        else
            ctx.drawImage(picture, 0, 0, width, height);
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

    // The first screen's pictures come in one sheet (assets.json's "sheet"); should it fail,
    // each is asked for on its own.
    loadSheet() {
        if (!this.sheetLoading) {
            const { file, pictures } = this.manifest.sheet;
            const sheet = new Image();
            sheet.src = file;
            this.sheetLoading = sheet.decode().then(() => {
                // Drawn once, small, as soon as it is in: an SVG's first draw lays it out, which
                // the first frame would otherwise wait for.
                if (typeof OffscreenCanvas === 'function')
                    new OffscreenCanvas(1, 1).getContext('2d')?.drawImage(sheet, 0, 0, 1, 1);
                for (const [name, [x, y, width, height]] of Object.entries(pictures)) {
                    this.loaded.set(name, { sheet, x, y, width, height });
                    this.settled.add(name);
                }
            }, () => Promise.all(Object.keys(pictures).map((name) => this.loadFile(name, 'alone'))));
        }
        return this.sheetLoading;
    }

    loadFile(file, alone) {
        if (!alone && this.manifest.sheet?.pictures[file])
            return this.loadSheet();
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
export async function loadArt() {
    const manifest = await early.manifest;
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
