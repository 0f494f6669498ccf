// The page's run time in headless Chromium: main-menu key 1 to "færdig" in the title, for both
// programs' default runs at free tempo (vomber3's with sinke 0, as the site's test has it), the
// best of ROUNDS. A measurement, not a test: compare it with the native window's time
// (bench/web/window_speed.sh). SITE: the built site, its absolute path (build/wasm/site);
// ROUNDS (3), PROGRAMS (vombern,vomber3), VW and VH the viewport (1100x900).
import { openProgram, type, browser } from '../../tests/web/site_harness.mjs';

const beforeRun = { vombern: '', vomber3: '3430\\r\\r\\r' };
const rounds = Number(process.env.ROUNDS || 3);
const programs = process.env.PROGRAMS ? process.env.PROGRAMS.split(',') : ['vombern', 'vomber3'];
for (const program of programs) {
  const times = [];
  for (let i = 0; i < rounds; i++) {
    const page = await openProgram(program, '&args=--tempo+fri', { viewport: { width: Number(process.env.VW || 1100), height: Number(process.env.VH || 900) } });
    await type(page, beforeRun[program]);
    await page.waitForFunction(() => window.vomberPage.frames > 0, { timeout: 10000 });
    await new Promise((r) => setTimeout(r, 300));
    // The page's own clock as well: from the key's event to the title's change, without the
    // protocol's round trips and polls.
    await page.evaluate(() => {
      const t = (window.vomberTiming = { key: 0, end: 0, frames: 0 });
      document.addEventListener('keydown', () => { t.key = performance.now(); t.frames = window.vomberPage.frames; },
        { capture: true, once: true });
      new MutationObserver((_, observer) => {
        if (!/færdig|stoppet/.test(document.title)) return;
        t.end = performance.now();
        observer.disconnect();
      }).observe(document.querySelector('title'), { childList: true, characterData: true, subtree: true });
    });
    const start = Date.now();
    await type(page, '1');
    await page.waitForFunction(() => /færdig|stoppet/.test(document.title), { timeout: 600000, polling: 20 });
    times.push((Date.now() - start) / 1000);
    const inPage = await page.evaluate(() => ({ ...window.vomberTiming, frames: window.vomberPage.frames - window.vomberTiming.frames }));
    const own = (inPage.end - inPage.key) / 1000;
    console.log(`${program} round ${i + 1}: ${times[i].toFixed(3)} s (by the page's clock ${own.toFixed(3)} s), ${inPage.frames} frames`);
    await page.close();
  }
  console.log(`${program}: best ${Math.min(...times).toFixed(3)} s`);
}
await browser.close();
process.exit(0);
