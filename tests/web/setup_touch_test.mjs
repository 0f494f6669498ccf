// The set-up view in the page at a tablet's size, by touch alone, in headless Chromium: the main
// menu's «Opstilling» opens it on Kepler's data, a finger drags body 2 and then its arrow's tip,
// the values the view shows are those the page then saves (the native program given the same
// values typed into Data 1 saves the same file), «Fortryd» undoes a drag bit for bit, «Start»
// runs, the run's buttons pause, go faster and slower, take the marks off and go on, and the
// run's stop data are the native batch run's of the saved file. NATIVE: the native vombern.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { reference, shots, work, openProgram, check, finish, until, tap, native } from './site_harness.mjs';

const nativeVombern = process.env.NATIVE;
const tablet = { width: 1024, height: 768, isMobile: true, hasTouch: true, deviceScaleFactor: 2, isLandscape: true };
const shot = (page, name) => page.screenshot({ path: path.join(shots, `setup-${name}.png`) });
const body2 = [0x55, 0xff, 0xff]; // Kepler's planet, light cyan

// The programs' font, to read the view's line of values off its picture.
const glyphs = new Map();
for (const line of execFileSync(reference, ['glyphs'], { encoding: 'utf8' }).trim().split('\n')) {
  const [code, hex] = line.split(' ');
  if (!glyphs.has(hex)) glyphs.set(hex, String.fromCharCode(Number(code))); // '0' before 'O', as they look alike
}

// The exact frame's text line containing `needle` within its top rows: 8x8 cells read as the
// glyph whose lit pixels are the cell's non-black ones, at every offset of the cell grid.
function textLine(frame, needle, rows = 64) {
  const lit = (x, y) => { const i = (y * frame.width + x) * 4; return frame.rgba[i] + frame.rgba[i + 1] + frame.rgba[i + 2] > 0; };
  for (let y0 = 0; y0 + 8 <= rows; y0++)
    for (let x0 = 0; x0 < 8; x0++) {
      let line = '';
      for (let x = x0; x + 8 <= frame.width; x += 8) {
        let hex = '';
        for (let row = 0; row < 8; row++) {
          let bits = 0;
          for (let col = 0; col < 8; col++) bits = (bits << 1) | (lit(x + col, y0 + row) ? 1 : 0);
          hex += bits.toString(16).padStart(2, '0');
        }
        line += glyphs.get(hex) ?? '?';
      }
      if (line.includes(needle)) return line;
    }
  return null;
}
function shownValues(frame) {
  const place = /\(x,y\) +\( 2\) = \( *(-?[0-9.]+), *(-?[0-9.]+)\)/.exec(textLine(frame, '(x,y)') || '');
  const velocity = /\(vx,vy\) +\( 2\) = \( *(-?[0-9.]+), *(-?[0-9.]+)\)/.exec(textLine(frame, '(vx,vy)') || '');
  return place && velocity ? { x: place[1], y: place[2], vx: velocity[1], vy: velocity[2] } : null;
}

// The middle of the disc of `rgb` in the frame (the mean of the points whose 5x5 box is all of
// it, which the arrow's line and the number never fill), or null; and the pixel of that colour
// farthest from a point (the arrow's tip).
function discOf(frame, [r, g, b]) {
  const is = (x, y) => { const i = (y * frame.width + x) * 4; return frame.rgba[i] === r && frame.rgba[i + 1] === g && frame.rgba[i + 2] === b; };
  let sx = 0, sy = 0, n = 0;
  for (let y = 26; y < frame.height - 12; y++)
    for (let x = 2; x < frame.width - 2; x++) {
      let full = true;
      for (let dy = -2; dy <= 2 && full; dy++) for (let dx = -2; dx <= 2 && full; dx++) full = is(x + dx, y + dy);
      if (full) { sx += x; sy += y; n++; }
    }
  return n ? { x: Math.round(sx / n), y: Math.round(sy / n) } : null;
}
function farthestOf(frame, [r, g, b], from) {
  let best = from, most = 0;
  for (let y = 26; y < frame.height - 12; y++)
    for (let x = 0; x < frame.width; x++) {
      const i = (y * frame.width + x) * 4;
      if (frame.rgba[i] !== r || frame.rgba[i + 1] !== g || frame.rgba[i + 2] !== b) continue;
      const d = Math.hypot(x - from.x, y - from.y);
      if (d > most) { most = d; best = { x, y }; }
    }
  return best;
}

const frameOf = (page) => page.evaluate(() => window.vomberPage.exactFrame());
// A picture pixel's middle on the page: the canvas shows the picture over its whole box.
async function onPage(page, frame, p) {
  const box = await page.$eval('#screen', (c) => { const r = c.getBoundingClientRect(); return { l: r.left, t: r.top, w: r.width, h: r.height }; });
  return { x: box.l + ((p.x + 0.5) * box.w) / frame.width, y: box.t + ((p.y + 0.5) * box.h) / frame.height };
}
async function drag(page, frame, from, to) {
  const a = await onPage(page, frame, from), b = await onPage(page, frame, to);
  await page.touchscreen.touchStart(a.x, a.y);
  for (let i = 1; i <= 4; i++) await page.touchscreen.touchMove(a.x + ((b.x - a.x) * i) / 4, a.y + ((b.y - a.y) * i) / 4);
  await page.touchscreen.touchEnd();
}
// A button of the host's controls by its label (its start).
async function hostButton(page, label) {
  await until(page, (l) => [...document.querySelectorAll('#hostkeys button')].some((b) => b.textContent.startsWith(l)), `the button «${label}»`, label);
  const handle = await page.evaluateHandle((l) => [...document.querySelectorAll('#hostkeys button')].find((b) => b.textContent.startsWith(l)), label);
  await handle.tap();
}
const untilDisc = (page, what, test) => {
  const end = Date.now() + 20000;
  const poll = async () => {
    const frame = await frameOf(page);
    const disc = frame && discOf(frame, body2);
    if (test(disc, frame)) return { frame, disc };
    if (Date.now() > end) throw new Error(`${what} never came`);
    await new Promise((r) => setTimeout(r, 50));
    return poll();
  };
  return poll();
};
const fileBytes = (page, name) => page.evaluate((n) => Array.from(window.vomberPage.module.FS.readFile(`/data/vbndata/${n}`)), name).then(Buffer.from);
const tempo = (page) => page.evaluate(() => (/tempo (fri|[0-9.]+)/.exec(document.title) || [])[1]);

await check('tablet: the view by touch, its values as typed, undo, start, pause, faster, slower, marks', async () => {
  const page = await openProgram('vombern', '&args=vbndata/kepler.vbn', { viewport: tablet });
  await hostButton(page, 'Opstilling');
  let { frame, disc } = await untilDisc(page, 'the view with body 2', (d) => d);
  if (!(await page.evaluate(() => window.vomberPage.pointer))) throw new Error('the view did not take the pointer');
  await shot(page, 'view');
  const moved = { x: disc.x - 60, y: disc.y - 50 };
  await drag(page, frame, disc, moved);
  ({ frame, disc } = await untilDisc(page, 'body 2 where the finger left it', (d) => d && Math.abs(d.x - moved.x) <= 1 && Math.abs(d.y - moved.y) <= 1));
  const tip = farthestOf(frame, body2, disc);
  if (Math.hypot(tip.x - disc.x, tip.y - disc.y) < 20) throw new Error('no arrow beside body 2');
  await drag(page, frame, tip, { x: tip.x + 40, y: tip.y + 15 });
  // The values once the drag is over: the same at three looks in a row.
  let shown = null, same = 0;
  await untilDisc(page, 'the view\'s values of body 2 after the drag', (d, f) => {
    const now = f && shownValues(f);
    same = now && shown && JSON.stringify(now) === JSON.stringify(shown) ? same + 1 : 0;
    shown = now;
    return shown && !/^0\.0+$/.test(shown.vx) && same >= 2;
  });
  await shot(page, 'dragged');
  await hostButton(page, 'Tilbage');
  await until(page, () => !window.vomberPage.pointer && !document.title.includes('tempo'), 'the menu after «Tilbage»');
  await tap(page, '52trukket.vbn\\r\\r');
  await until(page, () => window.vomberPage.module.FS.analyzePath('/data/vbndata/trukket.vbn').exists, 'the save of the dragged data');
  const dragged = await fileBytes(page, 'trukket.vbn');

  // The shown values typed into Data 1 of the native program: the same file.
  native('vombern', `51kepler.vbn\\r\\r212\\r${shown.x}\\r${shown.y}\\r\\r22\\r${shown.vx}\\r${shown.vy}\\r\\r\\r52skrevet.vbn\\r\\r`);
  if (!fs.readFileSync(path.join(work, 'vbndata', 'skrevet.vbn')).equals(dragged))
    throw new Error(`the values shown (${JSON.stringify(shown)}) typed natively save another file`);

  // A drag undone; then a run from the view, paced by its buttons.
  await hostButton(page, 'Opstilling');
  ({ frame, disc } = await untilDisc(page, 'the view again', (d) => d));
  const before = disc;
  await drag(page, frame, disc, { x: disc.x + 30, y: disc.y + 40 });
  await untilDisc(page, 'the second drag', (d) => d && (d.x !== before.x || d.y !== before.y));
  await hostButton(page, 'Fortryd');
  await untilDisc(page, 'body 2 back after «Fortryd»', (d) => d && d.x === before.x && d.y === before.y);
  await hostButton(page, 'Start');
  await hostButton(page, '\u2016');
  await until(page, () => /pause/.test(document.title), 'the pause from «‖ Pause»');
  await shot(page, 'paused');
  const own = await tempo(page);
  await hostButton(page, '\u00bb');
  await until(page, (t) => !document.title.includes(`tempo ${t} `), 'a faster tempo from «» Hurtigere»', own);
  const faster = await tempo(page);
  await hostButton(page, '\u00ab');
  await until(page, (t) => !document.title.includes(`tempo ${t} `), 'a slower tempo from «« Langsommere»', faster);
  const slower = await tempo(page);
  if (!(Number(faster) > Number(own) && Number(slower) < Number(faster))) throw new Error(`tempo ${own}, faster ${faster}, slower ${slower}`);
  const sum = () => page.evaluate(() => window.vomberPage.lastFrame.pixels.reduce((h, v, i) => (i % 4 === 3 ? h : (h * 31 + v) >>> 0), 7));
  const withMarks = await sum();
  await hostButton(page, '\u25cf');
  const end = Date.now() + 20000;
  while ((await sum()) === withMarks) {
    if (Date.now() > end) throw new Error('«● Mærker» left the marks');
    await new Promise((r) => setTimeout(r, 50));
  }
  await shot(page, 'no-marks');
  await hostButton(page, '\u25cf');
  await hostButton(page, '\u25b6');
  await until(page, () => /kører/.test(document.title), 'the run going on from «▶ Fortsæt»');
  for (let i = 0; i < 20 && (await tempo(page)) !== 'fri' && !/færdig/.test(await page.title()); i++) await hostButton(page, '\u00bb');
  await until(page, () => /færdig/.test(document.title), 'the run\'s end', undefined, 120000);
  await page.tap('#screen');
  await until(page, () => !/færdig/.test(document.title), 'the menu after the run');
  await tap(page, '52fortrudt.vbn\\r\\r');
  await until(page, () => window.vomberPage.module.FS.analyzePath('/data/vbndata/fortrudt.vbn').exists, 'the save after the run');
  if (!(await fileBytes(page, 'fortrudt.vbn')).equals(dragged)) throw new Error('the undone drag left a change');
  await tap(page, '25\\r52stop.vbn\\r\\r');
  await until(page, () => window.vomberPage.module.FS.analyzePath('/data/vbndata/stop.vbn').exists, 'the save of the stop data');
  const file = path.join(work, 'trukket.vbn'), out = path.join(work, 'trukket-stop.vbn');
  fs.writeFileSync(file, dragged);
  execFileSync(nativeVombern, ['--run', '--save', out, file]);
  if (!(await fileBytes(page, 'stop.vbn')).equals(fs.readFileSync(out))) throw new Error('the run from the view is not the native batch run of its data');
  await page.close();
});

// The view's many buttons may take more rows than the menu's one: the picture makes room, and all
// stays on the screen of a tablet and of a phone.
await check('the view\'s buttons and the picture fit a tablet and a phone', async () => {
  const phone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
  for (const [name, viewport] of [['tablet', tablet], ['phone', phone]]) {
    const page = await openProgram('vombern', '', { viewport });
    const inside = () => page.evaluate(() => {
      const h = document.documentElement.clientHeight, w = document.documentElement.clientWidth;
      return ['screen', 'hostkeys', 'touchkeys'].every((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return r.top >= 0 && r.left >= 0 && r.bottom <= h + 0.5 && r.right <= w + 0.5;
      });
    });
    await hostButton(page, 'Opstilling');
    await until(page, () => document.getElementById('hostkeys').children.length > 3, 'the view\'s buttons');
    const end = Date.now() + 20000;
    while (!(await inside())) {
      if (Date.now() > end) throw new Error(`the picture or the buttons leave the ${name}'s screen`);
      await new Promise((r) => setTimeout(r, 50));
    }
    await shot(page, `fit-${name}`);
    await page.close();
  }
});

await finish();
