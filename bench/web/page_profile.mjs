// Where the page's run time goes: one default run of each program at free tempo (main-menu key 1
// to "færdig"), sampled by Chromium's profiler through the DevTools protocol, the functions with
// the most self time listed with their shares. A measurement, not a test. Build the site with
// function names for readable WebAssembly frames (link flag --profiling-funcs). SITE: the built
// site, its absolute path; PROGRAMS (vombern,vomber3); TOP (25) lines a program.
import { openProgram, type, browser } from '../../tests/web/site_harness.mjs';

const beforeRun = { vombern: '', vomber3: '3430\\r\\r\\r' };
const programs = process.env.PROGRAMS ? process.env.PROGRAMS.split(',') : ['vombern', 'vomber3'];
const top = Number(process.env.TOP || 25);
for (const program of programs) {
  const page = await openProgram(program, '&args=--tempo+fri');
  await type(page, beforeRun[program]);
  await page.waitForFunction(() => window.vomberPage.frames > 0, { timeout: 10000 });
  await new Promise((r) => setTimeout(r, 300));
  const cdp = await page.createCDPSession();
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  await cdp.send('Profiler.start');
  const start = Date.now();
  await type(page, '1');
  await page.waitForFunction(() => /færdig|stoppet/.test(document.title), { timeout: 600000, polling: 20 });
  const seconds = (Date.now() - start) / 1000;
  const { profile } = await cdp.send('Profiler.stop');
  // Self time per function: each sample counts for the node it landed in.
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const hits = new Map();
  for (const id of profile.samples) {
    const f = byId.get(id).callFrame;
    const name = `${f.functionName || '(anonymous)'} ${f.url ? f.url.split('/').pop() : ''}`.trim();
    hits.set(name, (hits.get(name) || 0) + 1);
  }
  const total = profile.samples.length;
  console.log(`${program}: ${seconds.toFixed(3)} s, ${total} samples`);
  for (const [name, n] of [...hits].sort((a, b) => b[1] - a[1]).slice(0, top))
    console.log(`  ${((100 * n) / total).toFixed(1).padStart(5)} %  ${name}`);
  await page.close();
}
await browser.close();
process.exit(0);
