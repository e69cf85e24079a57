// The site as Caddy serves it in production (make serve): its headers, its precompressed files and
// their choice by Accept-Encoding, revalidation, no directory listing; and the build's side of it.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, before, describe, test } from 'node:test';
import { serveWithCaddy, whyNoCaddy } from './caddy.mjs';
import { siteDir } from './support.mjs';

const skip = whyNoCaddy();
if (skip)
    console.log(`Caddy tests skipped: ${skip}`);

// The raw response, bodies as sent (node's fetch would decompress them).
function get(url, headers = {}) {
    return new Promise((resolve, reject) => {
        http.get(url, { headers }, (response) => {
            const chunks = [];
            response.on('data', (chunk) => chunks.push(chunk));
            response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
        }).on('error', reject);
    });
}

const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, none: (body) => body };

function metaPolicy() {
    const html = fs.readFileSync(path.join(siteDir, 'index.html'), 'utf8');
    return /<meta http-equiv="Content-Security-Policy" content="([^"]+)">/.exec(html)?.[1];
}

describe('the site served by Caddy', { skip: skip ?? false }, () => {
    let server;
    before(async () => { server = await serveWithCaddy(); });
    after(async () => { await server?.close(); });

    test('every file is revalidated, typed, and sent with the policy and nosniff', async () => {
        for (const [file, type] of [
            ['', 'text/html; charset=utf-8'], ['index.html', 'text/html; charset=utf-8'],
            ['sw.js', 'text/javascript; charset=utf-8'], ['build-manifest.json', 'application/json'],
            ['korvane.wasm', 'application/wasm'], ['page.js', 'text/javascript; charset=utf-8'],
            ['manifest.webmanifest', 'application/manifest+json'], ['style.css', 'text/css; charset=utf-8'],
            ['fonts/Lato-Bold.woff2', 'font/woff2'], ['images/app_icon.svg', 'image/svg+xml'],
        ]) {
            const { status, headers } = await get(server.url + file, { 'Accept-Encoding': 'br, gzip' });
            assert.equal(status, 200, file);
            assert.equal(headers['content-type'], type, file);
            assert.equal(headers['cache-control'], 'no-cache', file);
            assert.ok(headers.etag && headers['last-modified'], `${file}: no validators`);
            assert.equal(headers['x-content-type-options'], 'nosniff', file);
            assert.equal(headers['referrer-policy'], 'no-referrer', file);
            assert.ok(headers['content-security-policy'], `${file}: no policy`);

            const again = await get(server.url + file, { 'Accept-Encoding': 'br, gzip', 'If-None-Match': headers.etag });
            assert.equal(again.status, 304, `${file} revalidated`);
        }
    });

    test('the policy forbids eval and every inline script but the head\'s own, and is the page\'s own plus frame-ancestors', async () => {
        const { headers } = await get(server.url);
        const policy = headers['content-security-policy'];
        assert.doesNotMatch(policy, /'unsafe-(inline|eval|hashes)'|\*/);
        const html = fs.readFileSync(path.join(siteDir, 'index.html'), 'utf8');
        const inline = [...html.matchAll(/<script>([^]*?)<\/script>/g)].map((found) => found[1]);
        assert.equal(inline.length, 1, 'one inline script');
        const hash = crypto.createHash('sha256').update(inline[0]).digest('base64');
        assert.match(policy, new RegExp(`script-src 'self' 'wasm-unsafe-eval' 'sha256-${hash.replace(/[+/]/g, '\\$&')}';`));
        assert.equal(policy, `${metaPolicy()}; frame-ancestors 'none'`);
    });

    test('the encoding follows Accept-Encoding, and each decodes to the file itself', async () => {
        for (const file of ['index.html', 'korvane.wasm', 'page.js', 'style.css', 'images/app_icon.svg']) {
            const original = fs.readFileSync(path.join(siteDir, file));
            for (const [accept, encoding] of [['br, gzip', 'br'], ['gzip, deflate', 'gzip'], ['identity', 'none'], ['', 'none']]) {
                const { headers, body } = await get(server.url + file, { 'Accept-Encoding': accept });
                assert.equal(headers['content-encoding'] ?? 'none', encoding, `${file} for "${accept}"`);
                assert.ok(decode[encoding](body).equals(original), `${file} as ${encoding} is not the file`);
                if (encoding !== 'none')
                    assert.match(headers.vary ?? '', /Accept-Encoding/i, file);
            }
        }
    });

    test('folders are not listed, and a missing file is a 404', async () => {
        for (const folder of ['fonts/', 'images/', 'fonts', 'missing.js'])
            assert.equal((await get(server.url + folder)).status, 404, folder);
    });
});

describe('the built site', () => {
    const manifest = JSON.parse(fs.readFileSync(path.join(siteDir, 'build-manifest.json'), 'utf8'));

    test('the worker precaches no compressed sibling; every text and wasm file of the build has them', () => {
        assert.deepEqual(manifest.files.filter((file) => /\.(br|gz)$/.test(file)), []);
        for (const file of manifest.files.filter((name) => /\.(html|js|css|json|webmanifest|wasm)$/.test(name))) {
            for (const suffix of ['.br', '.gz'])
                assert.ok(fs.existsSync(path.join(siteDir, file + suffix)), `${file}${suffix} missing`);
        }
    });

    test('the build says its release, the project\'s version, beside its hash, and ships the notices', () => {
        const cmake = fs.readFileSync(new URL('../../CMakeLists.txt', import.meta.url), 'utf8');
        const release = cmake.match(/^project\(korvane VERSION ([0-9.]+)/m)[1];
        assert.equal(manifest.release, release);
        assert.match(manifest.version, /^[0-9a-f]{16}$/);
        assert.ok(manifest.files.includes('notices.txt'));
        const notices = fs.readFileSync(path.join(siteDir, 'notices.txt'), 'utf8');
        for (const component of ['Korvane', '{fmt}', 'fast_float', 'Emscripten', 'musl', 'libc++', 'dlmalloc', 'Lato', 'TERMS AND CONDITIONS FOR USE'])
            assert.ok(notices.includes(component), component);
    });

    test('the page\'s scripts, the module\'s glue among them, run no code made from strings', () => {
        const glue = fs.readFileSync(path.join(siteDir, 'page.js'), 'utf8');
        assert.match(glue, /instantiateWasm/, 'the glue is in page.js');
        assert.doesNotMatch(glue, /new Function|new_\(Function|\beval\(/);
    });
});
