// What a first visit downloads: every file of the site (the service worker caches them all),
// raw and compressed as a static host compresses them (gzip at its best level).
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

const site = process.argv[2];
let raw = 0, gz = 0;
const parts = [];
(function walk(dir) {
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) { walk(path); continue; }
    const bytes = readFileSync(path);
    const packed = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gz += packed;
    parts.push([name, packed]);
  }
})(site);
parts.sort((a, b) => b[1] - a[1]);
const mb = (n) => (n / 1e6).toFixed(2);
console.log(`${mb(gz)} ${mb(raw)} ${parts.slice(0, 3).map(([n, s]) => `${n} ${mb(s)}`).join(', ')}`);
