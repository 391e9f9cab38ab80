// Finishes the site folder after the page is linked: writes the service worker with the list of
// the site's files and a version made from their contents, so that every change publishes anew.
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { join, relative } from 'node:path';

const [template, site] = process.argv.slice(2);
const files = [];
(function walk(dir) {
  for (const name of readdirSync(dir).sort()) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) walk(path);
    else if (name !== 'sw.js') files.push(relative(site, path));
  }
})(site);
const digest = createHash('sha256');
for (const f of files) digest.update(f).update(readFileSync(join(site, f)));
const version = digest.digest('hex').slice(0, 16);
// The page itself is asked for as ./ as well as index.html.
const list = ['./', ...files.map((f) => './' + f.split('\\').join('/'))];
const text = readFileSync(template, 'utf8').replace('@VERSION@', version).replace('@FILES@', JSON.stringify(list));
writeFileSync(join(site, 'sw.js'), text);
console.log(`site: ${files.length} files, version ${version}`);
