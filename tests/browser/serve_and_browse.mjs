// What the browser tests and the scripts beside them share: `vantor-panel
// serve` on a free loopback port, Debian's Chromium, headless, and the
// small waits and measures every test file makes.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const binary = process.env.VANTOR_PANEL ?? path.resolve(here, '../../build/release/host/vantor-panel');
export const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';

// The default panel's windows the tests open by number.
export const MAIN = 0, RADIO_STACK = 10, DME = 30;

// A panel that keeps nothing and plays nothing: every test file's own.
export const QUIET = ['--state', 'none', '--scenario', 'none'];

// `vantor-panel serve ARGS` on a free port. Resolves once it printed where
// its state is kept, with the links it printed (`base` the control link,
// `watch` the watch-only one when shared) and what it has told on standard
// error so far (`told()`, which is also passed on to ours).
export function serve(args, program = binary) {
  const child = spawn(program, ['serve', '--port', '0', ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  let told = '';
  child.stderr.on('data', (chunk) => {
    told += chunk;
    process.stderr.write(chunk);
  });
  return new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error(`no address printed in 60 s: ${seen}`)), 60000);
    child.stdout.on('data', (chunk) => {
      seen += chunk;
      const control = /Vantor panel: (http:\/\/\S+)/.exec(seen);
      if (!control || !/state/.test(seen)) return;
      clearTimeout(timer);
      const watch = /Watch only: +(http:\/\/\S+)/.exec(seen)?.[1] ?? null;
      resolve({ child, base: control[1], watch, printed: seen, told: () => told });
    });
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`vantor-panel serve ended (${code}): ${seen}${told}`));
    });
  });
}

// Ends a server started by serve() and resolves once it is gone.
export function stop(server) {
  return new Promise((resolve) => {
    if (server.child.exitCode !== null || server.child.signalCode !== null) return resolve();
    server.child.once('exit', resolve);
    server.child.kill('SIGTERM');
  });
}

// The scripts' server: no state kept, the flight as it plays by default.
export async function startServe(program) {
  const { child, base } = await serve(['--state', 'none'], program);
  return { server: child, base };
}

// Resolves with check()'s first truthy answer; fails naming `what` when
// none came within `timeout` ms.
export async function until(what, check, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    const last = await check();
    if (last) return last;
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

const chromiumArgs = ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
  '--no-first-run', '--disable-sync'];

// One browser for a test file; each test opens its own fresh context.
export function launchChromium() {
  return chromium.launch({ executablePath: chromiumPath, headless: true, args: chromiumArgs });
}

// A fresh browser context (nothing remembered) on a screen of this kind, at `url`.
export async function openPage(browser, url, screen) {
  const context = await browser.newContext(screen);
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  await page.goto(url);
  return { context, page };
}

// A browser with a profile of its own, removed again by close(), at the
// size the docs' pictures are taken at; `switches` are added to its own.
export async function openChromium(executablePath = chromiumPath, switches = []) {
  const profile = mkdtempSync(path.join(tmpdir(), 'vantor-chromium-'));
  try {
    const context = await chromium.launchPersistentContext(profile, {
      executablePath,
      headless: true,
      viewport: { width: 1720, height: 1200 },
      args: [...chromiumArgs, ...switches],
    });
    const page = context.pages()[0] ?? await context.newPage();
    return {
      page,
      context,
      close: async () => {
        await context.close();
        rmSync(profile, { recursive: true, force: true });
      },
    };
  } catch (e) {
    rmSync(profile, { recursive: true, force: true });
    throw e;
  }
}

// A page element's box in CSS pixels.
export const rectOf = (page, selector) => page.evaluate((s) => {
  const r = document.querySelector(s).getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
}, selector);

// The middle of a hit map area, in window pixels.
export const middle = (a) => [a.x + (a.w >> 1), a.y + (a.h >> 1)];
