// Caddy serving the built site as make serve does (the Caddyfile of tools/web/caddyfile.sh), on the
// caller's port or a free one; what it sent is read back from its access log.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { siteDir } from './support.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const generator = path.resolve(here, '../../tools/web/caddyfile.sh');

export function caddyPath() {
    try {
        return execFileSync('sh', ['-c', 'command -v caddy'], { encoding: 'utf8' }).trim();
    } catch {
        return null;
    }
}

export function whyNoCaddy() {
    return caddyPath() ? null : 'no Caddy found (install Debian\'s caddy)';
}

export function freePort() {
    return new Promise((resolve, reject) => {
        const probe = net.createServer();
        probe.on('error', reject);
        probe.listen(0, '127.0.0.1', () => {
            const { port } = probe.address();
            probe.close(() => resolve(port));
        });
    });
}

// The access log's entries so far: the path asked for and the body's bytes as sent (compressed).
function readLog(file) {
    if (!fs.existsSync(file))
        return [];
    return fs.readFileSync(file, 'utf8').split('\n').filter(Boolean).map((line) => {
        const entry = JSON.parse(line);
        return { path: new URL(entry.request.uri, 'http://127.0.0.1').pathname, bytes: entry.size, status: entry.status };
    });
}

export async function serveWithCaddy({ port, dir = siteDir } = {}) {
    if (!fs.existsSync(path.join(dir, 'index.html')))
        throw new Error(`no site in ${dir}: run make web`);
    port ??= await freePort();
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'korvane-caddy-'));
    const log = path.join(work, 'access.log');
    const config = path.join(work, 'Caddyfile');
    fs.writeFileSync(config, execFileSync(generator, [String(port), dir, log]));
    // Its autosaved copy of the configuration stays in the run's own folder.
    const env = { ...process.env, XDG_CONFIG_HOME: work, XDG_DATA_HOME: work };
    const child = spawn(caddyPath(), ['run', '--adapter', 'caddyfile', '--config', config], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    let output = '';
    child.stderr.on('data', (chunk) => { output += chunk; });
    const exited = new Promise((resolve) => child.on('exit', resolve));
    const url = `http://127.0.0.1:${port}/`;
    for (let attempt = 0; ; ++attempt) {
        const gone = await Promise.race([exited.then(() => true), new Promise((resolve) => setTimeout(resolve, 50, false))]);
        if (gone)
            throw new Error(`Caddy stopped at start:\n${output}`);
        const up = await fetch(url, { method: 'HEAD' }).then((r) => r.ok, () => false);
        if (up)
            break;
        if (attempt > 100) {
            child.kill();
            throw new Error(`Caddy did not answer on ${url}:\n${output}`);
        }
    }
    const startup = readLog(log).length;
    return {
        url,
        port,
        stats: {
            get requests() { return readLog(log).slice(startup); },
            get bytes() { return this.requests.reduce((sum, r) => sum + r.bytes, 0); },
        },
        async close() {
            child.kill();
            await exited;
            fs.rmSync(work, { recursive: true, force: true });
        },
    };
}
