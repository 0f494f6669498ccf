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
    const start = Date.now();
    await type(page, '1');
    await page.waitForFunction(() => /færdig|stoppet/.test(document.title), { timeout: 600000, polling: 20 });
    times.push((Date.now() - start) / 1000);
    const frames = await page.evaluate(() => window.vomberPage.frames);
    console.log(`${program} round ${i + 1}: ${times[i].toFixed(3)} s, ${frames} frames`);
    await page.close();
  }
  console.log(`${program}: best ${Math.min(...times).toFixed(3)} s`);
}
await browser.close();
process.exit(0);
