// The site by touch, with links and with files brought in, in headless Chromium with touch
// emulation at a phone's and a tablet's size: every key given without a keyboard, a data set
// shared in a link and run in a fresh profile to the native batch save, refused links and
// imports said on the page with the storage left as it was. NATIVE: the native vombern.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { root, origin, browser, work, shots, openProgram, type, check, expectScreen, finish, until, tap } from './site_harness.mjs';

const nativeVombern = process.env.NATIVE;
const phone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
const phoneAcross = { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 2, isLandscape: true };
const tablet = { width: 1024, height: 768, isMobile: true, hasTouch: true, deviceScaleFactor: 2, isLandscape: true };
const shot = (page, name) => page.screenshot({ path: path.join(shots, `touch-${name}.png`) });

const tapButton = (page, selector) => page.tap(`#touchkeys button${selector}`);

// The page's picture as shown (marks and status line included), as one number.
const shownSum = (page) => page.evaluate(() => {
  const f = window.vomberPage.lastFrame;
  let h = 0;
  for (let i = 0; i < f.pixels.length; i += 4) h = (h * 31 + f.pixels[i] + 7 * f.pixels[i + 1] + 13 * f.pixels[i + 2]) >>> 0;
  return h;
});
const fileBytes = (page, name) => page.evaluate((n) => {
  const FS = window.vomberPage.module.FS, file = `/data/vbndata/${n}`;
  return FS.analyzePath(file).exists ? Array.from(FS.readFile(file)) : null;
}, name).then((bytes) => bytes && Buffer.from(bytes));
// A file as the browser's storage holds it (IDBFS's database of the page's /data), or null.
const storedAt = (page, file) => page.evaluate((f) => new Promise((resolve) => {
  const open = indexedDB.open('/data');
  open.onerror = () => resolve(null);
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) {
      db.close();
      resolve(null);
      return;
    }
    const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(f);
    get.onsuccess = () => resolve(get.result && get.result.contents ? Array.from(get.result.contents) : null);
    get.onerror = () => resolve(null);
    get.transaction.oncomplete = () => db.close();
  };
}), file).then((bytes) => bytes && Buffer.from(bytes));
const storedBytes = (page, name) => storedAt(page, `/data/vbndata/${name}`);
async function untilStored(page, name, bytes = null) {
  const end = Date.now() + 20000;
  for (;;) {
    const stored = await storedBytes(page, name);
    if (stored && (!bytes || stored.equals(bytes))) return stored;
    if (Date.now() > end) throw new Error(`${name} never reached the browser's storage`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// The tempo the page's title shows, or undefined.
const shownTempo = (page) => page.evaluate(() => (/tempo (fri|[0-9.]+)/.exec(document.title) || [])[1]);

// A run to its end, with its tempo and marks set by touch: SPACE with "1" pauses it at its first
// step, the tempo keys slow it and make it free, a tap on the picture goes on; at the end, the
// marks off and on. The tempo it started at.
async function runByTouch(page, label) {
  // Both keys in one turn of the page, so that SPACE waits in the queue when the run starts (a
  // run this short may be over before a second tap arrives).
  await page.evaluate(() => {
    for (const ch of [49, 32])
      document.querySelector(`#touchkeys button[data-ch="${ch}"]`)
        .dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, cancelable: true, pointerType: 'touch' }));
  });
  await until(page, () => /pause/.test(document.title), 'the pause from SPACE');
  const own = await shownTempo(page);
  await tapButton(page, '[data-scan="81"]');
  await until(page, (t) => !document.title.includes(`tempo ${t}`), 'a slower tempo from «Tempo −»', own);
  for (let i = 0; i < 20 && await shownTempo(page) !== 'fri'; i++) {
    const before = await shownTempo(page);
    await tapButton(page, '[data-scan="73"]');
    await until(page, (t) => !document.title.includes(`tempo ${t}`), `a faster tempo than ${before} from «Tempo +»`, before);
  }
  if (await shownTempo(page) !== 'fri') throw new Error(`«Tempo +» never made the run free (${await page.title()})`);
  await page.tap('#screen');
  await until(page, () => /færdig/.test(document.title), 'the run\'s end', undefined, 120000);
  // The picture's own status line is a few pixels high on a phone: the page shows it as text.
  const line = await page.$eval('#statusline', (e) => (getComputedStyle(e).display === 'none' ? '' : e.textContent));
  if (!/færdig.*t = /.test(line)) throw new Error(`the status under the picture reads "${line}"`);
  const withMarks = await shownSum(page);
  await tapButton(page, '[data-action="marks"]');
  await until(page, (sum) => window.vomberPage.lastFrame && (() => {
    const f = window.vomberPage.lastFrame;
    let h = 0;
    for (let i = 0; i < f.pixels.length; i += 4) h = (h * 31 + f.pixels[i] + 7 * f.pixels[i + 1] + 13 * f.pixels[i + 2]) >>> 0;
    return h !== sum;
  })(), 'the picture without the marks (Mærker)', withMarks);
  await shot(page, `${label}-no-marks`);
  await tapButton(page, '[data-action="marks"]');
  // Shift+F12 by touch: the picture F12 saves, to the print dialog.
  await page.tap('#print-picture');
  await until(page, () => window.vomberPage.printedPictures.length > 0, 'the picture printed by «Udskriv billede»');
  await page.tap('#screen'); // the end picture's key
  await until(page, () => !/færdig/.test(document.title), 'the menu after a tap on the end picture');
  return own;
}

// A run of the data set loaded with "1": the tempo it starts at; its end picture left.
async function runTempo(page, name) {
  await tap(page, '1');
  await until(page, () => /tempo /.test(document.title), `the run of ${name}`);
  const tempo = await shownTempo(page);
  await tap(page, '\\e');
  await until(page, () => !/tempo /.test(document.title), `the menu after the run of ${name}`, undefined, 120000);
  return tempo;
}

await check('phone: a file by name, an exponent, tempo, run, marks; shared and run alike in a fresh profile', async () => {
  const context = await browser.createBrowserContext();
  const page = await openProgram('vombern', '', { viewport: phone, context });
  let keys = '51kepler.vbn\\r';
  await tap(page, keys);
  await expectScreen(page, 'vombern', keys, 'touch-phone-loaded');
  const edit = '\\r3321e3\\r\\r\\r52mit.vbn\\r\\r';
  await tap(page, edit);
  keys += edit;
  await expectScreen(page, 'vombern', keys, 'touch-phone-saved');
  const own = await runByTouch(page, 'phone');
  if (!own || own === 'fri') throw new Error(`mit.vbn started at the tempo ${own}, not a pace of its own`);
  await page.tap('#share-button');
  await until(page, () => window.vomberPage.sharedLink, 'the shared link');
  const link = await page.evaluate(() => window.vomberPage.sharedLink);
  await shot(page, 'phone-share');
  const shared = await fileBytes(page, 'mit.vbn');
  // The tempo set by key holds for mit.vbn over a reload, as the desktop's settings keep it,
  // and for no other file.
  const end = Date.now() + 20000;
  while (!/^tempo \S*\/mit\.vbn = /m.test(String(await storedAt(page, '/data/settings')))) {
    if (Date.now() > end) throw new Error('the tempo set by key never reached the browser\'s storage');
    await new Promise((r) => setTimeout(r, 50));
  }
  await page.reload();
  await until(page, () => window.vomberPage && window.vomberPage.frames > 0, 'the page after a reload');
  const args = await page.evaluate(() => window.vomberPage.args.join(' '));
  if (args !== '') throw new Error(`after a reload the program started with "${args}"`);
  await tap(page, '51mit.vbn\\r\\r');
  if (await runTempo(page, 'mit.vbn') !== 'fri') throw new Error(`after a reload mit.vbn ran at its own tempo ${own}, not the one set by key`);
  await tap(page, '51kepler.vbn\\r\\r');
  const kepler = await runTempo(page, 'kepler.vbn');
  if (kepler === 'fri') throw new Error('kepler.vbn was given the tempo set by key for mit.vbn');
  await context.close();

  // A fresh profile opens the link: the file lands in its data folder, the program starts on it.
  const fresh = await browser.createBrowserContext();
  const other = await fresh.newPage();
  await other.setViewport(tablet);
  await other.goto(link);
  await until(other, () => window.vomberPage && window.vomberPage.frames > 0, 'the linked page');
  if (await other.evaluate(() => window.vomberPage.linkedFile) !== 'mit.vbn') throw new Error('the link\'s file was not placed as mit.vbn');
  const linkedArgs = await other.evaluate(() => window.vomberPage.args.join(' '));
  if (linkedArgs !== '--tempo fri') throw new Error(`the link started the program with "${linkedArgs}", not the tempo shown for its file`);
  if (!(await fileBytes(other, 'mit.vbn')).equals(shared)) throw new Error('the link\'s file is not the shared bytes');
  await tap(other, '1');
  await until(other, () => /færdig/.test(document.title), 'the linked run\'s end', undefined, 120000);
  await other.tap('#screen');
  await tap(other, '25\\r52slut.vbn\\r');
  const saved = await untilStored(other, 'slut.vbn');
  const file = path.join(work, 'mit.vbn'), out = path.join(work, 'mit-slut.vbn');
  fs.writeFileSync(file, shared);
  execFileSync(nativeVombern, ['--run', '--save', out, file]);
  if (!saved || !saved.equals(fs.readFileSync(out))) throw new Error('the linked run\'s save differs from the native --run --save of the file');
  await shot(other, 'tablet-linked');
  await fresh.close();
});

// The data folder's names and bytes, as a fresh page of the same profile reads them.
async function storedFiles(context) {
  const page = await openProgram('vombern', '', { context });
  const list = await page.evaluate(() => {
    const FS = window.vomberPage.module.FS;
    return FS.readdir('/data/vbndata').filter((n) => !n.startsWith('.')).sort()
      .map((n) => `${n}:${FS.readFile(`/data/vbndata/${n}`).reduce((h, b) => (h * 31 + b) >>> 0, 7)}`).join(' ');
  });
  await page.close();
  return list;
}

await check('refused links say why and leave the storage as it was', async () => {
  const context = await browser.createBrowserContext();
  const page = await openProgram('vombern', '', { context });
  await type(page, '52egen.vbn\\r');
  await untilStored(page, 'egen.vbn');
  await page.close();
  const before = await storedFiles(context);
  const links = [
    ['&args=--run%20--save%20vbndata/kepler.vbn', /--save skriver en fil/],
    ['&args=--run%20--png%20vbndata/egen.vbn', /--png skriver en fil/],
    ['&args=--run%20--csv%20vbndata/egen.vbn', /--csv skriver en fil/],
    ['&args=vbndata/nix.vbn', /nix\.vbn: filen findes ikke/],
    ['&args=--hurtig', /ukendt tilvalg/],
    ['#n=x.vbn&d=*', /linkets data er ødelagt/],
    ['#n=bad.vbn&d=eHl6', /bad\.vbn: ikke en gyldig datafil/], // "xyz": a link's file the program cannot load
  ];
  for (const [query, reason] of links) {
    const refused = await openProgram('vombern', query, { context, viewport: phone });
    await until(refused, () => window.vomberPage.ended, `the end of ${query}`);
    const said = await refused.$eval('#ended-why', (e) => (e.hidden ? '' : e.textContent));
    if (!reason.test(said)) throw new Error(`${query}: the page said "${said}"`);
    await shot(refused, `refused-${links.findIndex((l) => l[0] === query)}`);
    await refused.close();
    if (await storedFiles(context) !== before) throw new Error(`${query} changed the stored files`);
  }
  await context.close();
});

// A link whose file has the name of a stored file with other bytes: the link's goes beside it.
await check('a link never replaces a stored file', async () => {
  const context = await browser.createBrowserContext();
  const page = await openProgram('vombern', '', { context, viewport: phone });
  await type(page, '52egen.vbn\\r');
  const own = await untilStored(page, 'egen.vbn');
  const kepler = fs.readFileSync(path.join(root, 'vbndata', 'kepler.vbn'));
  const fragment = await page.evaluate((bytes) => window.vomberShare.pack('egen.vbn', Uint8Array.from(bytes)), Array.from(kepler));
  await page.close();
  const linked = await openProgram('vombern', `#${fragment}`, { context, viewport: phone });
  await until(linked, () => window.vomberPage.linkedFile, 'the linked file');
  if (await linked.evaluate(() => window.vomberPage.linkedFile) !== 'egen1.vbn') throw new Error('the link\'s file was not put beside as egen1.vbn');
  if (!(await linked.evaluate(() => window.vomberPage.notices.some((n) => /som «egen1\.vbn»/.test(n))))) throw new Error('the page did not say where the link\'s file went');
  await untilStored(linked, 'egen1.vbn', kepler);
  if (!(await storedBytes(linked, 'egen.vbn')).equals(own)) throw new Error('the link changed the stored egen.vbn');
  // Opened again (a reload), the link finds its file and makes no second copy.
  await linked.reload();
  await until(linked, () => window.vomberPage && window.vomberPage.linkedFile, 'the linked file after a reload');
  if (await linked.evaluate(() => window.vomberPage.linkedFile) !== 'egen1.vbn') throw new Error('the link opened again made another copy');
  await shot(linked, 'link-beside');
  await context.close();
});

await check('files brought in: a taken name asks, a long name and a large file are refused, a later save stays', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vomber-web-imports-'));
  const kepler = fs.readFileSync(path.join(root, 'vbndata', 'kepler.vbn'));
  fs.writeFileSync(path.join(dir, 'egen.vbn'), kepler);
  const long = `${'lang'.repeat(17)}.vbn`;
  fs.writeFileSync(path.join(dir, long), kepler);
  fs.writeFileSync(path.join(dir, 'stor.vbn'), Buffer.alloc(2 << 20, 32));
  const page = await openProgram('vombern', '', { viewport: tablet });
  await type(page, '52egen.vbn\\r');
  const own = await untilStored(page, 'egen.vbn');
  await page.tap('#files-button');
  // A file chosen, the question answered: the page's note on it.
  const bringIn = async (name, answer) => {
    const notes = await page.evaluate(() => window.vomberPage.fileNotes.length);
    await (await page.$('#files-input')).uploadFile(path.join(dir, name));
    if (answer) {
      await until(page, () => window.vomberPage.question, `the question for ${name}`);
      await shot(page, 'import-question');
      await page.tap(`#question-choices button[data-answer="${answer}"]`);
    }
    await until(page, (n) => window.vomberPage.fileNotes.length > n, `the note for ${name}`, notes);
    return page.evaluate(() => window.vomberPage.fileNotes.at(-1));
  };
  await bringIn('egen.vbn', 'both');
  await untilStored(page, 'egen1.vbn', kepler);
  if (!(await storedBytes(page, 'egen.vbn')).equals(own))
    throw new Error(`«Behold begge» did not keep the own file and the new one beside it (${await page.evaluate(() => window.vomberPage.fileNotes.join(' | '))})`);
  await bringIn('egen.vbn', 'replace');
  await untilStored(page, 'egen.vbn', kepler);
  const refusals = [[long, /for langt/], ['stor.vbn', /2\.0 MB/]];
  for (const [name, reason] of refusals) {
    const note = await bringIn(name);
    if (!reason.test(note)) throw new Error(`${name}: the page said "${note}"`);
    if (await fileBytes(page, name) !== null || await storedBytes(page, name) !== null) throw new Error(`${name} reached the storage`);
  }
  await shot(page, 'import-notes');
  await page.tap('#files-close');
  await type(page, '52efter.vbn\\r');
  await untilStored(page, 'efter.vbn');
  await page.reload();
  await until(page, () => window.vomberPage && window.vomberPage.frames > 0, 'the page after a reload');
  for (const name of ['efter.vbn', 'egen1.vbn'])
    if (!(await fileBytes(page, name))) throw new Error(`${name} was lost over a reload`);
  await page.close();
});

// Storage the browser refuses: no database at all (as a private window may have it), or one
// that is full when a save goes to it. Either is said on the page.
await check('storage that cannot be written is said on the page', async () => {
  const faults = [
    ['no database', () => { indexedDB.open = () => { throw new DOMException('no database here', 'InvalidStateError'); }; }, '', /privat vindue/],
    ['full', () => { IDBObjectStore.prototype.put = () => { throw new DOMException('the quota is used up', 'QuotaExceededError'); }; },
      '52fuld.vbn\\r', /kunne ikke gemme datamappen/],
  ];
  for (const [name, fault, keys, said] of faults) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(phone);
    await page.evaluateOnNewDocument(fault);
    await page.goto(`${origin}/play.html?p=vombern`);
    await until(page, () => window.vomberPage && window.vomberPage.frames > 0, `the page with ${name}`);
    await type(page, keys);
    await until(page, (re) => window.vomberPage.notices.some((n) => new RegExp(re).test(n)) &&
      !document.getElementById('notice').hidden, `the notice of ${name}`, said.source);
    await shot(page, `storage-${name.replace(/ /g, '-')}`);
    await context.close();
  }
});

// The picture and the keys together on each screen, the keys beside the picture on a phone held
// across; in the page's fullscreen the keys stay.
await check('layout: the picture and the keys fit a phone and a tablet, also in fullscreen', async () => {
  const boxes = (page) => page.evaluate(() => {
    const box = (id) => { const r = document.getElementById(id).getBoundingClientRect(); return { l: r.left, t: r.top, r: r.right, b: r.bottom }; };
    return { canvas: box('screen'), keys: box('touchkeys'), w: document.documentElement.clientWidth, h: document.documentElement.clientHeight };
  });
  for (const [name, viewport, beside] of [['phone', phone, false], ['phone-across', phoneAcross, true], ['tablet', tablet, false]]) {
    const page = await openProgram('vombern', '', { viewport });
    const b = await boxes(page);
    const inside = (r) => r.l >= 0 && r.t >= 0 && r.r <= b.w + 0.5 && r.b <= b.h + 0.5;
    if (!inside(b.canvas) || !inside(b.keys)) throw new Error(`${name}: the picture or the keys leave the screen (${JSON.stringify(b)})`);
    if (beside ? b.keys.l < b.canvas.r : b.keys.t < b.canvas.b) throw new Error(`${name}: the keys are not ${beside ? 'beside' : 'under'} the picture`);
    if (b.canvas.r - b.canvas.l < (beside ? 480 : b.w - 1) && name !== 'tablet') throw new Error(`${name}: the picture is ${b.canvas.r - b.canvas.l} px across`);
    await shot(page, `layout-${name}`);
    if (name === 'tablet') {
      await page.tap('#fullscreen');
      await until(page, () => document.fullscreenElement && document.fullscreenElement.id === 'player', 'the fullscreen of picture and keys');
      await until(page, () => document.getElementById('touchkeys').getBoundingClientRect().height > 0, 'the keys in fullscreen');
      await shot(page, 'tablet-fullscreen');
    }
    await page.close();
  }
});

await finish();
