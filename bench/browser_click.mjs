// How long a click takes to show in a real browser: Debian's Chromium on
// the viewer's page, `vantor-panel serve` behind it. Each sample presses
// the avionics master switch on the main panel and times, in the page,
// from the pointer going down to the first animation frame in which the
// canvas pixels over the switch differ from what they were. Between the
// two it notes when the click's request was answered, when the window's
// next frame event came, when its pictures were decoded and when they were
// painted, so the median of each step says where the time goes, and when
// the first animation frame after the pointer went down came.
//   node bench/browser_click.mjs [SAMPLES]
// Prints one line of JSON (browser_click_ms_median, browser_click_ms_p95
// and the steps' medians); a sample whose pixels do not change within 5 s
// ends the run with an error. With BENCH_STEPS=1 each sample's moments go
// to standard error; BENCH_CHROMIUM_ARGS adds Chromium switches, to find
// what holds a click up (the figures are without). Not a test:
// scripts/bench.sh runs it. bench/browser_floor.mjs measures the same
// click on a page and a server that do nothing else: the least it can take.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
// With the browser tests' own playwright-core: `npm ci` in tests/browser first.
import { openChromium, startServe } from '../tests/browser/serve_and_browse.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..');
const binary = process.env.VANTOR_PANEL ?? path.join(root, 'build/release/host/vantor-panel');
const samples = Number(process.argv[2] ?? 40);
if (!(Number.isInteger(samples) && samples >= 2)) throw new Error(`SAMPLES must be a whole number of at least 2, not ${process.argv[2]}`);
const MAIN = 0;
const TIMEOUT_MS = 5000;

// Installed before the page's own scripts: notes the moments of one click's
// way through the page, each the first after the pointer went down.
function watchClick() {
  const t = { down: null };
  window.clickTimes = t;
  const first = (name) => { if (t.down !== null && t[name] === undefined) t[name] = performance.now(); };
  const fetch0 = window.fetch;
  window.fetch = async (...args) => {
    const click = String(args[0]).includes('api/click');
    if (click) first('sent');
    const answer = await fetch0(...args);
    if (click) first('answered');
    return answer;
  };
  const listen = EventSource.prototype.addEventListener;
  EventSource.prototype.addEventListener = function (name, handler, ...rest) {
    if (name !== 'frame') return listen.call(this, name, handler, ...rest);
    return listen.call(this, name, (e) => {
      if (t.down !== null) first('frame');
      handler(e);
    }, ...rest);
  };
  const decode = HTMLImageElement.prototype.decode;
  HTMLImageElement.prototype.decode = function () {
    return decode.call(this).then((v) => { if (t.frame !== undefined) first('decoded'); return v; });
  };
  const draw = CanvasRenderingContext2D.prototype.drawImage;
  CanvasRenderingContext2D.prototype.drawImage = function (...args) {
    if (t.frame !== undefined) first('painted');
    return draw.apply(this, args);
  };
}

const { server, base } = await startServe(binary);

let browser;
try {
  browser = await openChromium(undefined, (process.env.BENCH_CHROMIUM_ARGS ?? '').split(' ').filter(Boolean));
  const { page } = browser;
  await page.addInitScript(watchClick);
  await page.goto(base);
  const map = await (await fetch(new URL(`api/windows/${MAIN}/hitmap`, base))).json();
  const area = map.areas.find((a) => a.gauge === 'SWavionics' && a.child >= 0);
  if (!area) throw new Error('the main panel has no avionics master switch');
  await page.waitForFunction((id) => Number(document.querySelector(`article[data-id="${id}"]`)?.dataset.frames) > 0,
    MAIN, { timeout: 20000 });
  const rect = await page.evaluate((id) => {
    const canvas = document.getElementById(`window-${id}`);
    canvas.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    const r = canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  }, MAIN);
  const info = await (await fetch(new URL('api/state', base))).json();
  const main = info.windows.find((w) => w.id === MAIN);
  const x = rect.left + ((area.x + area.w / 2) * rect.width) / main.width;
  const y = rect.top + ((area.y + area.h / 2) * rect.height) / main.height;

  // From the pointer down: the click's request sent, the window's frame
  // come through the stream, its pictures decoded, painted, and shown.
  const steps = { total: [], send: [], frame: [], decode: [], paint: [], show: [] };
  // The first animation frame after the pointer went down: Chromium hands
  // the page nothing from the network before it has run.
  const firstFrame = [];
  for (let i = 0; i < samples; i++) {
    // Arms the page: the pixels over the switch as they are, then a look
    // at them in every animation frame from the pointer going down on.
    await page.evaluate(({ id, a, limit }) => {
      const canvas = document.getElementById(`window-${id}`);
      const ctx = canvas.getContext('2d');
      const t = window.clickTimes;
      for (const k of Object.keys(t)) delete t[k];
      t.down = null;
      const sx = canvas.width / a.windowWidth, sy = canvas.height / a.windowHeight;
      const box = [Math.floor(a.x * sx), Math.floor(a.y * sy), Math.ceil(a.w * sx), Math.ceil(a.h * sy)];
      const before = ctx.getImageData(...box).data;
      window.clickShown = new Promise((resolve) => {
        canvas.addEventListener('pointerdown', (e) => {
          t.down = e.timeStamp;
          const start = performance.now();
          const look = () => {
            if (t.firstFrame === undefined) t.firstFrame = performance.now();
            const now = ctx.getImageData(...box).data;
            let differs = false;
            for (let k = 0; k < now.length && !differs; k++) differs = now[k] !== before[k];
            if (differs) t.shown = performance.now();
            if (differs || performance.now() - start > limit) resolve(t);
            else requestAnimationFrame(look);
          };
          requestAnimationFrame(look);
        }, { once: true, capture: true });
      });
    }, { id: MAIN, a: { ...area, windowWidth: main.width, windowHeight: main.height }, limit: TIMEOUT_MS });
    await page.mouse.move(x, y);
    await page.mouse.down();
    const t = await page.evaluate(() => window.clickShown);
    await page.mouse.up();
    if (t.shown === undefined) throw new Error(`click ${i + 1} of ${samples}: the switch's pixels did not change within ${TIMEOUT_MS / 1000} s`);
    if (process.env.BENCH_STEPS) {
      const since = Object.entries(t).map(([k, v]) => `${k} ${(v - t.down).toFixed(1)}`);
      console.error(`click ${i + 1}: ${since.join(', ')} ms`);
    }
    const moments = ['down', 'sent', 'frame', 'decoded', 'painted', 'shown'];
    moments.slice(1).forEach((m, k) => {
      if (t[m] === undefined) throw new Error(`click ${i + 1}: the page never noted "${m}"`);
      steps[Object.keys(steps)[k + 1]].push(t[m] - t[moments[k]]);
    });
    steps.total.push(t.shown - t.down);
    firstFrame.push(t.firstFrame - t.down);
    // Off the beat of the server's frames, so samples fall anywhere in it.
    await new Promise((r) => setTimeout(r, 150 + Math.random() * 50));
  }
  const percentile = (values, p) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
  };
  const round = (v) => Math.round(v * 10) / 10;
  const figures = {
    browser_click_ms_median: round(percentile(steps.total, 0.5)),
    browser_click_ms_p95: round(percentile(steps.total, 0.95)),
  };
  for (const step of ['send', 'frame', 'decode', 'paint', 'show'])
    figures[`browser_click_${step}_ms_median`] = round(percentile(steps[step], 0.5));
  figures.browser_click_first_frame_ms_median = round(percentile(firstFrame, 0.5));
  console.log(JSON.stringify(figures));
} finally {
  await browser?.close();
  server.kill('SIGTERM');
}
