// The site in headless Chromium against the native build's screens: the page's canvas compared
// pixel for pixel with the native screen after the same keys (web_reference), files saved, kept
// over a reload and downloaded, F12, the printout, offline. The shared parts: site_harness.mjs.
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { work, shots, reference, readPng, native, differing, openProgram, frameOf, waitForPicture, type, check,
  expectScreen, waitForDownload, finish } from './site_harness.mjs';
import * as harness from './site_harness.mjs';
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
    if (left !== 0) throw new Error(`the run's end differs from the native framebuffer in ${left} pixels (${harness.lastBox})`);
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
      throw new Error(`the picture Ctrl+F12 downloaded is not the run's end (${harness.lastBox})`);
    // Shift+F12 as the key itself reaching the host (not the page's own handling of it): the
    // picture printed, and no key for the program, which still waits for F9 below.
    const printed = await page.evaluate(() => window.vomberPage.printedPictures.length);
    await page.evaluate(() => window.vomberPage.module._vomber_web_key(0, 136));
    await page.waitForFunction((n) => window.vomberPage.printedPictures.length > n, { timeout: 10000, polling: 50 }, printed)
      .catch(() => { throw new Error('Shift+F12 reaching the host printed no picture'); });
    await page.focus('#screen'); // back from the print dialog's frame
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
  if (left !== 0) throw new Error(`the paced run's end differs from the free one's in ${left} pixels (${harness.lastBox})`);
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

const lines = Object.entries(runTimes).map(([program, seconds]) => `${program} default run in the page: ${seconds.toFixed(2)} s`);
if (sinkeRatio !== null) lines.push(`maane.vb3 in the page: ${sinkeRatio.toFixed(3)} × steps × sinke`);
await finish(lines);
