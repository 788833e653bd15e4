// What a click could cost at best in the browser that browser_click.mjs
// drives, whatever the viewer did: the same Chromium and the same measure
// (pointer down to the first animation frame whose canvas pixels changed),
// but a page that only fills a square on its canvas when a message comes
// back on its event stream from a server that does nothing but answer the
// click's request. With it, the moments that make up that best case, each
// from the pointer going down:
//   frame_interval   between animation frames while a look reads pixels every
//                    frame, as browser_click.mjs's look does
//   first_frame      the first animation frame after the pointer went down
//   to_server        the request's first bytes at the server
//   from_server      from the message written by the server to its arrival
//                    in the page (the page's clock and this script's are the
//                    same machine's)
//   round_trip       the pointer down to the message in the page
//   click            the pointer down to the first frame showing the square
//   node bench/browser_floor.mjs [SAMPLES]
// Prints one line of JSON: each figure's median and p95 in ms. Not a test.
// BENCH_CHROMIUM_ARGS (here and in browser_click.mjs) adds Chromium
// switches, to find what holds the click up; the figures are without.
import http from 'node:http';
// With the browser tests' own playwright-core: `npm ci` in tests/browser first.
import { openChromium } from '../tests/browser/serve_and_browse.mjs';

const samples = Number(process.argv[2] ?? 40);
if (!(Number.isInteger(samples) && samples >= 2)) throw new Error(`SAMPLES must be a whole number of at least 2, not ${process.argv[2]}`);
const TIMEOUT_MS = 5000;
const epoch = () => performance.timeOrigin + performance.now();

// The page: a canvas as large as the main panel's, its stream, and on each
// pointer down the click's request and a look at the pixels in every frame.
const page = `<!doctype html><body style="margin:0"><canvas id="panel" width="1400" height="700"></canvas><script>
const canvas = document.getElementById('panel'), ctx = canvas.getContext('2d');
ctx.fillStyle = '#234';
ctx.fillRect(0, 0, canvas.width, canvas.height);
const now = () => performance.timeOrigin + performance.now();
let t = null, shade = 0;
new EventSource('events').addEventListener('answer', () => {
  if (!t || t.message) return;
  t.message = now();
  ctx.fillStyle = shade++ % 2 ? '#c33' : '#3c3';
  ctx.fillRect(100, 100, 40, 40);
});
canvas.addEventListener('pointerdown', (e) => {
  t = { down: performance.timeOrigin + e.timeStamp, frames: [] };
  fetch('tap', { method: 'POST', body: '{}' });
  const before = ctx.getImageData(100, 100, 40, 40).data;
  const look = () => {
    t.frames.push(now());
    const pixels = ctx.getImageData(100, 100, 40, 40).data;
    if (pixels.some((v, k) => v !== before[k])) t.shown = now();
    if (t.shown || now() - t.down > ${TIMEOUT_MS}) window.resolveClick(t);
    else requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
});
</script>`;

const streams = [];
let reached = null, written = null;
const server = http.createServer((req, res) => {
  if (req.url === '/events') {
    res.writeHead(200, { 'content-type': 'text/event-stream', 'cache-control': 'no-store' });
    res.write(': open\n\n');
    streams.push(res);
  } else if (req.url === '/tap' && req.method === 'POST') {
    reached = epoch();
    req.resume();
    req.on('end', () => {
      written = epoch();
      for (const s of streams) s.write('event: answer\ndata: {}\n\n');
      res.writeHead(200, { 'content-type': 'application/json' }).end('{}');
    });
  } else {
    res.writeHead(200, { 'content-type': 'text/html' }).end(page);
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));

let browser;
try {
  browser = await openChromium(undefined, (process.env.BENCH_CHROMIUM_ARGS ?? '').split(' ').filter(Boolean));
  await browser.page.goto(`http://127.0.0.1:${server.address().port}/`);
  const figures = { frame_interval: [], first_frame: [], to_server: [], from_server: [], round_trip: [], click: [] };
  // The first click only opens the way: the first request after the page
  // loaded takes ten times as long.
  for (let i = -1; i < samples; i++) {
    await browser.page.evaluate(() => { window.clickShown = new Promise((resolve) => { window.resolveClick = resolve; }); });
    await browser.page.mouse.move(200, 200);
    await browser.page.mouse.down();
    const t = await browser.page.evaluate(() => window.clickShown);
    await browser.page.mouse.up();
    if (!t.shown) throw new Error(`click ${i + 2} of ${samples + 1}: the square did not show within ${TIMEOUT_MS / 1000} s`);
    if (i < 0) continue;
    figures.frame_interval.push(...t.frames.slice(1).map((f, k) => f - t.frames[k]));
    figures.first_frame.push(t.frames[0] - t.down);
    figures.to_server.push(reached - t.down);
    figures.from_server.push(t.message - written);
    figures.round_trip.push(t.message - t.down);
    figures.click.push(t.shown - t.down);
    // Off the beat of anything periodic, so samples fall anywhere in a frame.
    await new Promise((r) => setTimeout(r, 150 + Math.random() * 50));
  }
  const percentile = (values, p) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
  };
  const round = (v) => Math.round(v * 10) / 10;
  const out = {};
  for (const [name, values] of Object.entries(figures)) {
    out[`floor_${name}_ms_median`] = round(percentile(values, 0.5));
    out[`floor_${name}_ms_p95`] = round(percentile(values, 0.95));
  }
  console.log(JSON.stringify(out));
} finally {
  await browser?.close();
  server.close();
  for (const s of streams) s.destroy();
}
