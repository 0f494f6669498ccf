// What the site's tests in headless Chromium share (the system's browser, driven through its
// DevTools protocol by puppeteer-core): a static server of the built site, the native screens
// after the same keys (web_reference), PNG reading, a context of its own for each case, keys,
// polls with a timeout, and the results. Every wait polls what the page shows.
//
// Environment: SITE (the built site), REFERENCE (the native web_reference), SCREENSHOTS (a
// folder for the pictures of each case), CHROMIUM (default /usr/bin/chromium), CASES (names of
// the cases to run, separated by |). Exit 77: no browser (a failure when CI is set).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.SITE;
const reference = process.env.REFERENCE;
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const shots = process.env.SCREENSHOTS || fs.mkdtempSync(path.join(os.tmpdir(), 'vomber-web-shots-'));
const only = process.env.CASES ? process.env.CASES.split('|') : null;
if (!fs.existsSync(chromium) || !site || !fs.existsSync(path.join(site, 'play.html'))) {
  console.error(`no browser (${chromium}) or no site (${site})`);
  process.exit(process.env.CI ? 1 : 77);
}
fs.mkdirSync(shots, { recursive: true });

// ---- A static server, as any would serve the site. ----
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.png': 'image/png' };
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://x');
  const file = path.join(site, path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[\/\\])+/, ''));
  const target = fs.existsSync(file) && fs.statSync(file).isDirectory() ? path.join(file, 'index.html') : file;
  if (!target.startsWith(path.resolve(site)) || !fs.existsSync(target)) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(target)] || 'application/octet-stream' });
  fs.createReadStream(target).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

// ---- PNG reading (palette pictures as the programs write them; node's zlib inflates). ----
function readPng(file) {
  const data = fs.readFileSync(file);
  let pos = 8, width = 0, height = 0, depth = 0;
  let palette = [];
  const idat = [];
  while (pos < data.length) {
    const length = data.readUInt32BE(pos);
    const type = data.toString('latin1', pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
    } else if (type === 'PLTE') {
      palette = [];
      for (let i = 0; i + 2 < body.length; i += 3) palette.push([body[i], body[i + 1], body[i + 2]]);
    } else if (type === 'IDAT') idat.push(body);
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const rowBytes = Math.ceil((width * depth) / 8);
  const rgba = new Uint8Array(width * height * 4);
  let prev = new Uint8Array(rowBytes);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (rowBytes + 1)];
    const row = new Uint8Array(rowBytes);
    for (let x = 0; x < rowBytes; x++) {
      const v = raw[y * (rowBytes + 1) + 1 + x];
      const a = x > 0 ? row[x - 1] : 0, b = prev[x], c = x > 0 ? prev[x - 1] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[x] = (v + p) & 255;
    }
    for (let x = 0; x < width; x++) {
      const bit = x * depth;
      const index = (row[bit >> 3] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
      const [r, g, bl] = palette[index];
      rgba.set([r, g, bl, 255], (y * width + x) * 4);
    }
    prev = row;
  }
  return { width, height, rgba };
}

// The native screen after the keys, from a copy of the repository's data folders (a save by the
// keys lands there, not in the repository).
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vomber-web-ref-'));
for (const dir of ['vbndata', 'vb3data']) fs.cpSync(path.join(root, dir), path.join(work, dir), { recursive: true });
function native(program, keys) {
  const out = path.join(work, `ref-${program}-${Math.random().toString(36).slice(2)}.png`);
  execFileSync(reference, [program, keys, out], { cwd: work, stdio: ['ignore', 'ignore', 'inherit'] });
  return readPng(out);
}

// The pixels that differ, and the box around them (for the message).
export let lastBox = '';
function differing(a, b) {
  if (!a || !b || a.width !== b.width || a.height !== b.height) {
    lastBox = `sizes ${a && a.width}x${a && a.height} and ${b && b.width}x${b && b.height}`;
    return Infinity;
  }
  let n = 0, x0 = Infinity, y0 = Infinity, x1 = -1, y1 = -1;
  for (let i = 0; i < a.rgba.length; i += 4) {
    if (a.rgba[i] !== b.rgba[i] || a.rgba[i + 1] !== b.rgba[i + 1] || a.rgba[i + 2] !== b.rgba[i + 2]) {
      n++;
      const x = (i / 4) % a.width, y = Math.floor(i / 4 / a.width);
      x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
    }
  }
  lastBox = n ? `within x ${x0}..${x1}, y ${y0}..${y1}` : '';
  return n;
}

// ---- The browser. ----
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vomber-web-profile-'));
const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'vomber-web-downloads-'));
const browser = await puppeteer.launch({
  executablePath: chromium, headless: true, userDataDir: profile,
  args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--no-first-run'],
});
let failures = 0;
const results = [];

// Each case in a context of its own: its own browser storage, as a new user has it.
async function openProgram(program, query = '', { viewport = { width: 1100, height: 900 }, context: given } = {}) {
  const context = given || await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, browserContextId: context.id });
  page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
  const start = Date.now();
  await page.goto(`${origin}/play.html?p=${program}${query}`);
  await page.waitForFunction(() => window.vomberPage && (window.vomberPage.frames > 0 || window.vomberPage.ended), { timeout: 30000 });
  loadTimes.push((Date.now() - start) / 1000);
  return page;
}
const loadTimes = [];

// The programs' own screen, without the marks and status line the page draws around the picture.
async function frameOf(page) {
  return page.evaluate(() => window.vomberPage.exactFrame());
}

// Polls until the canvas shows the expected picture; the differing pixels when it never does.
async function waitForPicture(page, expected, timeoutMs) {
  const end = Date.now() + timeoutMs;
  let last = Infinity;
  for (;;) {
    const frame = await frameOf(page);
    last = differing(frame && { ...frame, rgba: Uint8Array.from(frame.rgba) }, expected);
    if (last === 0 || Date.now() > end) return last;
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Keys as the page gets them from the keyboard.
const keyNames = { '\r': 'Enter', '\x1b': 'Escape', '\b': 'Backspace' };
async function type(page, keys) {
  for (let i = 0; i < keys.length; i++) {
    if (keys[i] === '\\') {
      const c = keys[++i];
      const name = { r: 'Enter', e: 'Escape', d: 'ArrowDown', u: 'ArrowUp', b: 'Backspace', 9: 'F9' }[c] || c;
      await page.keyboard.press(name);
    } else {
      const name = keyNames[keys[i]];
      if (name) await page.keyboard.press(name);
      else if (/^[ -~]$/.test(keys[i])) await page.keyboard.press(keys[i]);
      else {
        // Beyond the US layout puppeteer knows (æøå): the key event a Danish keyboard sends.
        await page.evaluate((key) => document.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true })), keys[i]);
      }
    }
  }
}

// Polls `fn` in the page until it holds; `what` names it when it never does.
const until = (page, fn, what, arg, timeout = 20000) =>
  page.waitForFunction(fn, { timeout, polling: 20 }, arg).catch(async () => {
    throw new Error(`${what} never came (the page's title: ${await page.title().catch(() => '?')})`);
  });

// Keys by touch, in the notation of the native reference (\r ENTER, \e ESC): the page's key row
// where it has the key, else the device's keyboard (what it types arrives as input, no key).
async function tap(page, keys) {
  for (let i = 0; i < keys.length; i++) {
    let ch = keys[i];
    if (ch === '\\') ch = { r: '\r', e: '\x1b', b: '\b' }[keys[++i]];
    const selector = `#touchkeys button[data-ch="${ch.charCodeAt(0)}"]`;
    if (await page.$(selector)) {
      await page.tap(selector);
      continue;
    }
    if (!(await page.evaluate(() => document.activeElement && document.activeElement.id === 'typing'))) await page.tap('#keyboard-key');
    await page.keyboard.sendCharacter(ch);
  }
}
async function check(name, fn) {
  if (only && !only.includes(name)) return;
  const start = Date.now();
  try {
    await fn();
    results.push(`ok   ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failures++;
    results.push(`FAIL ${name}: ${e.message}`);
  }
}

async function expectScreen(page, program, keys, label, timeoutMs = 20000) {
  const expected = native(program, keys);
  const left = await waitForPicture(page, expected, timeoutMs);
  await page.screenshot({ path: path.join(shots, `${label}.png`) });
  if (left !== 0) throw new Error(`${label}: ${left} pixels differ from the native screen after "${keys}" (${lastBox})`);
}

function waitForDownload(name, timeoutMs) {
  const end = Date.now() + timeoutMs;
  return new Promise((resolve, reject) => {
    const poll = () => {
      const file = path.join(downloads, name);
      if (fs.existsSync(file) && !fs.existsSync(`${file}.crdownload`)) return resolve(fs.readFileSync(file));
      if (Date.now() > end) return reject(new Error(`no download ${name}`));
      setTimeout(poll, 100);
    };
    poll();
  });
}


// The browser closed, the results and figures printed, the process's exit code.
export async function finish(figures = []) {
  await browser.close();
  server.close();
  if (loadTimes.length > 0)
    console.log(`page opened to its first screen in ${Math.min(...loadTimes).toFixed(2)}..${Math.max(...loadTimes).toFixed(2)} s`);
  for (const line of results) console.log(line);
  for (const line of figures) console.log(line);
  console.log(`screenshots: ${shots}`);
  process.exit(failures === 0 ? 0 : 1);
}

export { root, origin, browser, work, shots, downloads, reference, readPng, native, differing, openProgram, frameOf,
  waitForPicture, type, check, expectScreen, waitForDownload, until, tap };
