// The picture of the viewer in README.md and docs/viewer.md: the default
// flight at 2:30 with the main panel, the radio stack and the DME open, in
// Debian's Chromium at 1720x1200. Not a test: run it when the page's look
// changes (scripts/screenshot.sh).
//   node screenshot.mjs [OUT.png]       (default: docs/viewer.png)
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const binary = process.env.VANTOR_PANEL ?? path.join(root, 'build/release/host/vantor-panel');
const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';
const out = path.resolve(process.argv[2] ?? path.join(root, 'docs/viewer.png'));
const MAIN = 0, RADIO_STACK = 10, DME = 30;

const server = spawn(binary, ['serve', '--port', '0', '--state', 'none'], { stdio: ['ignore', 'pipe', 'inherit'] });
const base = await new Promise((resolve, reject) => {
  let seen = '';
  server.stdout.on('data', (chunk) => {
    seen += chunk;
    const m = /Vantor panel: (http:\/\/127\.0\.0\.1:\d+\/)/.exec(seen);
    if (m) resolve(m[1]);
  });
  server.on('exit', (code) => reject(new Error(`vantor-panel serve ended (${code}): ${seen}`)));
});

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

const profile = mkdtempSync(path.join(tmpdir(), 'vantor-chromium-'));
let context;
try {
  context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    viewport: { width: 1720, height: 1200 },
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-sync'],
  });
  const page = context.pages()[0] ?? await context.newPage();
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
  await context?.close();
  rmSync(profile, { recursive: true, force: true });
  server.kill('SIGTERM');
}
