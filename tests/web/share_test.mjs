// The link's packing (web/site/share.js) under node, which has the browser's streams: every
// shipped example comes back byte for byte, and what a link must not carry is refused with its
// reason before anything is stored.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
globalThis.window = globalThis;
(0, eval)(fs.readFileSync(path.join(root, 'web/site/share.js'), 'utf8'));
const { pack, unpack } = window.vomberShare;
let failures = 0;
const fail = (text) => {
  failures++;
  console.log(`FAIL ${text}`);
};

for (const dir of ['vbndata', 'vb3data']) {
  for (const name of fs.readdirSync(path.join(root, dir))) {
    const bytes = new Uint8Array(fs.readFileSync(path.join(root, dir, name)));
    const fragment = await pack(name, bytes, '0.5');
    const back = await unpack(`#${fragment}`);
    if (back.name !== name || back.tempo !== '0.5' || Buffer.compare(Buffer.from(back.bytes), Buffer.from(bytes)) !== 0)
      fail(`${dir}/${name} did not come back as it was`);
    else console.log(`ok   ${dir}/${name}: ${bytes.length} bytes in ${fragment.length} characters`);
  }
}

// A deflated flood: a few kilobytes in the link, far over 1 MB unpacked.
const flood = new Uint8Array(await new Response(new Blob([new Uint8Array(4 << 20)]).stream()
  .pipeThrough(new CompressionStream('deflate-raw'))).arrayBuffer());
const b64 = (bytes) => Buffer.from(bytes).toString('base64url');
const refused = [
  [`n=a.vbn&z=1&d=${b64(flood)}`, /over 1 MB/],
  [`n=a.vbn&d=${b64(new Uint8Array((1 << 20) + 1))}`, /over 1 MB/],
  ['n=a.vbn&d=ab+c', /ukendte tegn/],
  ['n=a.vbn&z=1&d=AAAA', /kan ikke pakkes ud/],
  ['d=eHl6', /navn/],
  ['n=a.vbn&t=hurtigt&d=eHl6', /tempo/],
];
for (const [fragment, reason] of refused) {
  const outcome = await unpack(`#${fragment}`).then(() => 'taken', (e) => e.message);
  if (!reason.test(outcome)) fail(`#${fragment.slice(0, 40)}: ${outcome}`);
  else console.log(`ok   refused: ${outcome}`);
}
if (await unpack('#') !== null) fail('an address without a data set is not one');
process.exit(failures === 0 ? 0 : 1);
