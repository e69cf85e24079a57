// "About Korvane": the version of the build (CMake's project version) beside the content hash that
// keys the offline cache, the licence and the notices of what the page ships. The build writes them
// into about.json from the files the tree holds; the panel shows what there is.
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

const notice = (name, text) => element('details', { class: 'about-notice' }, [element('summary', { textContent: name }), element('pre', { textContent: text })]);

export async function showAbout() {
    let about = null;
    let hash = '';
    try {
        [about, hash] = await Promise.all([fetch('about.json').then((response) => response.json()), contentHash()]);
    } catch (error) {
        showPanel('About Korvane', [element('p', { textContent: `What this build says of itself could not be read (${error.message}).` })]);
        return;
    }
    const content = [
        element('p', { class: 'about-version', textContent: `Version ${about.version} (build ${hash})` }),
        about.licence ? notice('Licence', about.licence) : element('p', { textContent: 'Licence: not stated in this build yet.' }),
        element('h3', { textContent: 'Notices' }),
        ...about.notices.map(({ name, text }) => notice(name, text)),
    ];
    showPanel('About Korvane', content);
}
