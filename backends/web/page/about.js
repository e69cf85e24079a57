// "About Korvane": the version of the build (CMake's project version) beside the content hash that
// keys the offline cache, the licence and the notices of what the page ships. The build writes the
// version and the licence into about.json, which names the notice files (notices.txt, the fonts'
// licence) that the panel reads; the panel shows what there is.
import { showPanel } from './dialogs.js';
import { element } from './dom.js';

// The build this page runs: the one its service worker holds, else the one the server has.
async function contentHash() {
    const worker = navigator.serviceWorker?.controller;
    const held = worker && new URL(worker.scriptURL).searchParams.get('v');
    if (held)
        return held;
    return (await (await fetch('build-manifest.json')).json()).version;
}

const fetchText = async (file) => {
    const response = await fetch(file);
    if (!response.ok)
        throw new Error(`${file}: ${response.status}`);
    return response.text();
};

const notice = (name, text) => element('details', { class: 'about-notice' }, [element('summary', { textContent: name }), element('pre', { textContent: text })]);

export async function showAbout() {
    let about = null;
    let hash = '';
    let notices = [];
    try {
        [about, hash] = await Promise.all([fetch('about.json').then((response) => response.json()), contentHash()]);
        notices = await Promise.all(about.notices.map(async ({ name, file }) => ({ name, text: await fetchText(file) })));
    } catch (error) {
        showPanel('About Korvane', [element('p', { textContent: `What this build says of itself could not be read (${error.message}).` })]);
        return;
    }
    const content = [
        element('p', { class: 'about-version', textContent: `Version ${about.version} (build ${hash})` }),
        about.licence ? notice('Licence', about.licence) : element('p', { textContent: 'Licence: not stated in this build yet.' }),
        element('h3', { textContent: 'Notices' }),
        ...notices.map(({ name, text }) => notice(name, text)),
    ];
    showPanel('About Korvane', content);
}
