// The picture of the viewer in README.md and docs/viewer.md: the default
// flight at 2:30 with the main panel, the radio stack and the DME open, in
// Debian's Chromium at 1720x1200. Not a test: run it when the page's look
// changes (scripts/screenshot.sh).
//   node screenshot.mjs [OUT.png]       (default: docs/viewer.png)
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { openChromium, startServe } from './serve_and_browse.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const binary = process.env.VANTOR_PANEL ?? path.join(root, 'build/release/host/vantor-panel');
const out = path.resolve(process.argv[2] ?? path.join(root, 'docs/viewer.png'));
const MAIN = 0, RADIO_STACK = 10, DME = 30;

const { server, base } = await startServe(binary);

async function post(route, body) {
  const response = await fetch(new URL(route, base), {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body),
  });
  if (!response.ok) throw new Error(`${route}: ${(await response.json()).error}`);
}

async function until(what, check, timeout = 20000) {
  for (const end = Date.now() + timeout; !(await check());) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

let browser;
try {
  browser = await openChromium();
  const { page } = browser;
  await page.goto(base);
  for (const power of ['BATTERY_SWITCH', 'AVIONICS_MASTER']) await post('api/variable', { variable: power, value: 1 });
  for (const id of [RADIO_STACK, DME]) await post('api/window', { window: id, visible: true });
  // The DME switched on, as a pilot would: its switch clicked.
  const map = await (await fetch(new URL(`api/windows/${DME}/hitmap`, base))).json();
  const on = map.areas.find((a) => a.gauge === 'RadioDME' && a.cursor === 1);
  await post('api/click', { window: DME, x: on.x + (on.w >> 1), y: on.y + (on.h >> 1) });
  await post('api/scenario', { action: 'seek', value: 150 });
  const frames = (id) => page.getAttribute(`article.window[data-id="${id}"]`, 'data-frames').then(Number);
  for (const id of [MAIN, RADIO_STACK, DME]) await until(`window ${id} drawn`, async () => (await frames(id)) > 0);
  await page.mouse.move(5, 5);
  // Settled: no new frame of the main panel for 400 ms.
  await until('the picture to settle', async () => {
    const n = await frames(MAIN);
    await new Promise((r) => setTimeout(r, 400));
    return (await frames(MAIN)) === n;
  });
  await page.screenshot({ path: out });
  console.log(`wrote ${out}`);
} finally {
  await browser?.close();
  server.kill('SIGTERM');
}
