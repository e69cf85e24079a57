// The app's art for the page: the manifest and the fonts first, then the SVG pictures as the
// frames need them. The first frame waits only for the pictures it draws; the rest load behind it.
// The manifest is assets.json, which the build writes with the app's own reader of assets.ini.

export class Pictures {
    constructor(manifest) {
        this.manifest = manifest;
        this.loaded = new Map();
        this.settled = new Set(); // loaded, or failed and left to the placeholder
        this.loading = new Map();
    }

    get(file) { return this.loaded.get(file); }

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
    const [manifest, metrics] = await Promise.all([
        fetch('assets.json').then((r) => r.json()),
        fetch('fonts/metrics.json').then((r) => r.json()),
    ]);
    // Each font of the art as a face of the page, under one family per file.
    const families = new Map();
    const faces = [];
    for (let i = 0; i < manifest.fonts.length; ++i) {
        const file = manifest.fonts[i]?.file ?? manifest.fonts[2]?.file;
        const web = file.replace(/\.ttf$/, '.woff2');
        if (!families.has(web)) {
            const family = `korvane-${families.size}`;
            const face = new FontFace(family, `url(${web})`);
            document.fonts.add(face);
            families.set(web, { family, load: face.load(), metrics: metrics[web] });
        }
        const { family, metrics: m } = families.get(web);
        faces.push({ family: `${family}, sans-serif`, weight: 'normal', ascent: m.ascent, descent: m.descent, lineGap: m.lineGap });
    }
    const fonts = Promise.all([...families.values()].map((f) => f.load.catch(() => {})));
    return { manifest, faces, fonts, pictures: new Pictures(manifest) };
}
