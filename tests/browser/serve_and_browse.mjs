// What the scripts beside the tests share (the screenshot, the browser
// click benchmark): `vantor-panel serve` on a free loopback port with no
// state kept, and Debian's Chromium, headless, at the size the docs'
// pictures are taken at.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

// Resolves with the server process and the address it printed.
export function startServe(binary) {
  const server = spawn(binary, ['serve', '--port', '0', '--state', 'none'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let seen = '';
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const m = /Vantor panel: (http:\/\/127\.0\.0\.1:\d+\/)/.exec(seen);
      if (m) resolve({ server, base: m[1] });
    });
    server.on('exit', (code) => reject(new Error(`vantor-panel serve ended (${code}): ${seen}`)));
  });
}

// A fresh profile, removed again by close().
export async function openChromium(executablePath = process.env.CHROMIUM ?? '/usr/bin/chromium') {
  const profile = mkdtempSync(path.join(tmpdir(), 'vantor-chromium-'));
  try {
    const context = await chromium.launchPersistentContext(profile, {
      executablePath,
      headless: true,
      viewport: { width: 1720, height: 1200 },
      args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-sync'],
    });
    const page = context.pages()[0] ?? await context.newPage();
    return {
      page,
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
