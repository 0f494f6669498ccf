// The site in headless Chromium (the system's browser, driven through its DevTools protocol by
// puppeteer-core): the page's canvas compared pixel for pixel with the native build's screen
// after the same keys (web_reference), files saved, kept over a reload and downloaded, F12.
// Every wait polls what the page shows, with a timeout.
//
// Environment: SITE (the built site), REFERENCE (the native web_reference), SCREENSHOTS (a
// folder for the pictures of each case), CHROMIUM (default /usr/bin/chromium). Exit 77: no browser
// (a failure when CI is set).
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
let lastBox = '';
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
async function openProgram(program, query = '') {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1100, height: 900 });
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, browserContextId: context.id });
  page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
  const start = Date.now();
  await page.goto(`${origin}/play.html?p=${program}${query}`);
  await page.waitForFunction(() => window.vomberPage && window.vomberPage.frames > 0, { timeout: 30000 });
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

// The main menu, then the data screens and their keys, each screen against the native one after
// the same keys from the start.
const dataSteps = ['', '2', '1', '7', '\\b', '0,5', '\\r', '\\d', '\\r', '\\e', '\\r', '3', '1', '\\r', '\\e', '\\r',
  '4', '\\e', '5', '\\e'];
const screenSteps = { vombern: dataSteps, vomber3: dataSteps };
for (const program of ['vombern', 'vomber3']) {
  await check(`${program} menu and data screens`, async () => {
    const page = await openProgram(program);
    let keys = '';
    for (const [i, step] of screenSteps[program].entries()) {
      await type(page, step);
      keys += step;
      await expectScreen(page, program, keys, `${program}-screen-${String(i).padStart(2, '0')}`);
    }
    await page.close();
  });
}

// A default run to its end: the final picture is the native framebuffer, and F12 downloads it.
// vomber3's defaults pause 20 ms a step (sinke) for a million steps, five and a half hours on any
// host, so its run is the defaults with sinke 0 (Data 2, "4", "3"), as a fast run has it.
const beforeRun = { vombern: '', vomber3: '3430\\r\\r\\r' };
const runTimes = {};
for (const program of ['vombern', 'vomber3']) {
  await check(`${program} default run and F12`, async () => {
    // Free, so that the time is the run's own (without an option the data's tempo paces it).
    const page = await openProgram(program, '&args=--tempo%20fri');
    const keys = beforeRun[program];
    await type(page, keys);
    await expectScreen(page, program, keys, `${program}-before-run`);
    const expected = native(program, `${keys}1`);
    const start = Date.now();
    await type(page, '1');
    // The run's end shows in the title at once (cheap to poll, so the timing stays the run's).
    const timeout = Number(process.env.RUN_TIMEOUT_MS || 300000);
    await page.waitForFunction(() => /færdig|stoppet/.test(document.title), { timeout, polling: 20 });
    runTimes[program] = (Date.now() - start) / 1000;
    const left = await waitForPicture(page, expected, 10000);
    await page.screenshot({ path: path.join(shots, `${program}-run-end.png`) });
    if (left !== 0) throw new Error(`the run's end differs from the native framebuffer in ${left} pixels (${lastBox})`);
    await page.waitForFunction(() => /færdig/.test(document.title), { timeout: 10000 });
    // Shift+F11 takes the bodies' marks off the page's picture and puts them back; the exact
    // picture stays.
    await page.evaluate(() => {
      window.shownSum = () => {
        const f = window.vomberPage.lastFrame;
        let h = 0;
        for (let i = 0; i < f.pixels.length; i += 4) h = (h * 31 + f.pixels[i] + 7 * f.pixels[i + 1] + 13 * f.pixels[i + 2]) >>> 0;
        return h;
      };
    });
    const withMarks = await page.evaluate(() => window.shownSum());
    const shownSize = await page.evaluate(() => `${window.vomberPage.lastFrame.width}x${window.vomberPage.lastFrame.height}`);
    for (const marks of [false, true]) {
      await page.keyboard.down('Shift');
      await page.keyboard.press('F11');
      await page.keyboard.up('Shift');
      await page.waitForFunction((sum, on) => (window.shownSum() === sum) === on, { timeout: 10000, polling: 50 }, withMarks, marks)
        .catch(() => { throw new Error(`Shift+F11 did not turn the marks ${marks ? 'on' : 'off'}`); });
      const size = await page.evaluate(() => `${window.vomberPage.lastFrame.width}x${window.vomberPage.lastFrame.height}`);
      if (size !== shownSize) throw new Error(`the page's picture went from ${shownSize} to ${size} with Shift+F11`);
      if (await waitForPicture(page, expected, 0) !== 0) throw new Error(`the exact picture changed with the marks ${marks ? 'on' : 'off'}`);
    }
    // F12: the picture as the page shows it, at a whole factor, with the status line under it and
    // the marks over it; Ctrl+F12: the exact picture.
    const stem = program === 'vombern' ? 'vbn' : 'vb3';
    const downloaded = async (name) => {
      const file = path.join(work, `${program}-${name}`);
      fs.writeFileSync(file, await waitForDownload(name, 10000));
      return readPng(file);
    };
    await page.keyboard.press('F12');
    const view = await downloaded(`${stem}0001.png`);
    const factor = view.width / 640;
    if (!Number.isInteger(factor) || factor < 1 || view.height <= 480 * factor)
      throw new Error(`F12 downloaded ${view.width}x${view.height}, not the picture at a whole factor with its status line`);
    let same = 0;
    for (let y = 0; y < 480; y++)
      for (let x = 0; x < 640; x++) {
        const a = 4 * ((y * factor) * view.width + x * factor), b = 4 * (y * 640 + x);
        same += view.rgba[a] === expected.rgba[b] && view.rgba[a + 1] === expected.rgba[b + 1] && view.rgba[a + 2] === expected.rgba[b + 2];
      }
    if (same < 0.98 * 640 * 480) throw new Error(`F12's picture matches the run's end in ${same} of ${640 * 480} pixels only`);
    await page.keyboard.down('Control');
    await page.keyboard.press('F12');
    await page.keyboard.up('Control');
    if (differing(await downloaded(`${stem}0002.png`), expected) !== 0)
      throw new Error(`the picture Ctrl+F12 downloaded is not the run's end (${lastBox})`);
    // F9 is the program's: any key at the end picture.
    await page.keyboard.press('F9');
    await expectScreen(page, program, `${keys}1\\9`, `${program}-after-f9`);
    await page.close();
  });
}

// maane.vb3 is paced by its sinke, 1 ms after each of its 20 000 steps: in the page too the run
// takes about that, drawn at the frame rate with what drawing and the browser's timers take
// counted inside the pauses, never once a step.
let sinkeRatio = null;
await check('vomber3 run paced by its sinke', async () => {
  const page = await openProgram('vomber3', '&args=vb3data/maane.vb3');
  await type(page, '1');
  await page.waitForFunction(() => /kører/.test(document.title), { timeout: 10000, polling: 20 });
  const start = Date.now();
  await page.waitForFunction(() => /færdig|stoppet/.test(document.title), { timeout: 120000, polling: 50 });
  sinkeRatio = (Date.now() - start) / 1000 / (20000 * 0.001);
  if (!(sinkeRatio > 0.9 && sinkeRatio < 1.3)) throw new Error(`the run took ${sinkeRatio.toFixed(2)} times its steps × sinke`);
  await page.close();
});

// A run paced by --tempo, made free with PgUp step by step, ends on the free run's picture.
await check('vombern paced run and the tempo keys', async () => {
  const page = await openProgram('vombern', '&args=--tempo%2050');
  const expected = native('vombern', '1');
  await type(page, '1');
  const tempo = () => page.evaluate(() => (/tempo ([^–]*)/.exec(document.title) || [])[1] || '');
  await page.waitForFunction(() => /kører.*tempo 50 år\/s/.test(document.title), { timeout: 10000, polling: 20 });
  const seen = [];
  for (let i = 0; i < 12 && !seen.includes('fri'); i++) {
    const before = await tempo();
    await page.keyboard.press('PageUp');
    await page.waitForFunction((t) => !document.title.includes(`tempo ${t}`), { timeout: 5000, polling: 20 }, before)
      .catch(() => { throw new Error(`PgUp left the tempo at ${before} (${seen.join(', ')})`); });
    seen.push((await tempo()).trim());
  }
  if (seen[0] !== '100 år/s' || seen[seen.length - 1] !== 'fri') throw new Error(`PgUp went through ${seen.join(', ')}`);
  await page.waitForFunction(() => /færdig/.test(document.title), { timeout: 60000, polling: 50 });
  const left = await waitForPicture(page, expected, 10000);
  if (left !== 0) throw new Error(`the paced run's end differs from the free one's in ${left} pixels (${lastBox})`);
  await page.close();
});

// A data file saved, there after a reload, downloaded byte for byte and loaded again.
await check('vombern save, reload, download, load', async () => {
  let page = await openProgram('vombern');
  const save = '52webtest.vbn\\r';
  await type(page, save);
  await expectScreen(page, 'vombern', save, 'vombern-saved');
  await page.waitForFunction(() => window.vomberPage.synced > 0, { timeout: 10000 });
  await page.reload();
  await page.waitForFunction(() => window.vomberPage && window.vomberPage.frames > 0, { timeout: 30000 });
  await page.click('#files-button');
  await page.waitForSelector('#files-list button[data-name="webtest.vbn"]', { timeout: 10000 });
  await page.screenshot({ path: path.join(shots, 'vombern-files.png') });
  await page.click('#files-list button[data-name="webtest.vbn"]');
  const bytes = await waitForDownload('webtest.vbn', 10000);
  const nativeBytes = fs.readFileSync(path.join(work, 'vbndata', 'webtest.vbn'));
  if (!bytes.equals(nativeBytes)) throw new Error(`the downloaded file (${bytes.length} bytes) is not the native save (${nativeBytes.length})`);
  await page.click('#files-close');
  const load = '51webtest.vbn\\r';
  await type(page, load);
  await expectScreen(page, 'vombern', load, 'vombern-loaded');
  await page.close();
});

// The printout: offered when its page is done, as text that is the native printer's output.
await check('vombern printout as text', async () => {
  const page = await openProgram('vombern');
  const keys = '41';
  await type(page, keys);
  await page.waitForFunction(() => window.vomberPage.printouts.length > 0, { timeout: 10000 });
  await page.waitForSelector('#printout:not([hidden])', { timeout: 5000 });
  await page.screenshot({ path: path.join(shots, 'vombern-printout.png') });
  const printed = path.join(work, 'printed.txt');
  execFileSync(reference, ['vombern', keys, path.join(work, 'printout.png'), printed], { cwd: work });
  await page.click('#print-download');
  const bytes = await waitForDownload('vombern-udskrift.txt', 10000);
  const expected = fs.readFileSync(printed, 'utf8').replace(/\f/g, '\n');
  if (bytes.toString('utf8') !== expected) throw new Error('the printout downloaded is not what the native printer got');
  await page.close();
});

// Once visited, the site opens without the network (its service worker keeps the files).
await check('offline after a visit', async () => {
  const page = await openProgram('vomber3');
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null ||
    navigator.serviceWorker.ready.then(() => true), { timeout: 10000 });
  await page.reload();
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
  await page.setOfflineMode(true);
  await page.reload();
  await page.waitForFunction(() => window.vomberPage && window.vomberPage.frames > 0, { timeout: 30000 });
  await expectScreen(page, 'vomber3', '', 'vomber3-offline');
  await page.setOfflineMode(false);
  await page.close();
});

await browser.close();
server.close();
console.log(`page opened to its first screen in ${Math.min(...loadTimes).toFixed(2)}..${Math.max(...loadTimes).toFixed(2)} s`);
for (const line of results) console.log(line);
for (const [program, seconds] of Object.entries(runTimes)) console.log(`${program} default run in the page: ${seconds.toFixed(2)} s`);
if (sinkeRatio !== null) console.log(`maane.vb3 in the page: ${sinkeRatio.toFixed(3)} × steps × sinke`);
console.log(`screenshots: ${shots}`);
process.exit(failures === 0 ? 0 : 1);
