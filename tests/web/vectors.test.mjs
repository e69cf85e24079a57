// The build's drawing lists of the first screen's pictures (tools/web/vectors.py): SVG's defaults
// made explicit, and a picture that uses anything the page cannot draw stops the build by name.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const tool = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../tools/web/vectors.py');

function run(svg) {
    const site = fs.mkdtempSync(path.join(os.tmpdir(), 'korvane-vectors-'));
    fs.mkdirSync(path.join(site, 'images'));
    fs.writeFileSync(path.join(site, 'images/a.svg'), svg);
    fs.writeFileSync(path.join(site, 'first-screen.txt'), 'images/a.svg\n');
    fs.writeFileSync(path.join(site, 'assets.json'), '{"images": {}}\n');
    const result = spawnSync('/usr/bin/python3', [tool, site], { encoding: 'utf8' });
    const manifest = JSON.parse(fs.readFileSync(path.join(site, 'assets.json'), 'utf8'));
    fs.rmSync(site, { recursive: true });
    return { status: result.status, error: result.stderr, vectors: manifest.vectors };
}

const svg = (body, root = 'width="20" height="10" viewBox="0 0 20 10"') => `<svg xmlns="http://www.w3.org/2000/svg" ${root}>${body}</svg>`;

describe('the first screen\'s drawing lists', () => {
    test('each shape in order, with the defaults SVG paints by', () => {
        const { status, vectors } = run(svg('<rect width="4" height="2" rx="1"/><circle cx="5" cy="5" r="2" fill="none" stroke="#FF0000"/>'
            + '<polygon points="0,0 1,1 2,0" fill="#00FF00" fill-opacity="0.5"/><path d="M 0 0 Q 1 1 2 0" fill="none" stroke="#0000FF" stroke-dasharray="2 1"/>'));
        assert.equal(status, 0);
        assert.deepEqual(vectors['images/a.svg'], {
            box: [0, 0, 20, 10],
            shapes: [
                { rect: [0, 0, 4, 2, 1, 1], fill: '#000000', fillOpacity: 1 },
                { circle: [5, 5, 2], stroke: '#FF0000', strokeOpacity: 1, width: 1, cap: 'butt', join: 'miter' },
                { points: [0, 0, 1, 1, 2, 0], closed: true, fill: '#00FF00', fillOpacity: 0.5 },
                { path: 'M 0 0 Q 1 1 2 0', stroke: '#0000FF', strokeOpacity: 1, width: 1, cap: 'butt', join: 'miter', dash: [2, 1] },
            ],
        });
    });

    for (const [what, body, named] of [
        ['an element it cannot draw', '<text x="1" y="1">Hi</text>', '<text>'],
        ['a transform', '<rect width="1" height="1" transform="rotate(4)"/>', 'transform'],
        ['a group', '<g><rect width="1" height="1"/></g>', '<g>'],
        ['a colour by name', '<rect width="1" height="1" fill="red"/>', "'red'"],
    ]) {
        test(`${what} stops the build, named`, () => {
            const { status, error, vectors } = run(svg(body));
            assert.notEqual(status, 0);
            assert.match(error, new RegExp(`images/a\\.svg: .*${named.replace(/[()]/g, '\\$&')}`));
            assert.equal(vectors, undefined, 'the manifest is left as it was');
        });
    }
});
