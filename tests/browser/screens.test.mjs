// The viewer on the screens people use: a phone, a tablet, a 1366 x 768
// laptop, a 2560 x 1440 monitor, a tablet showing one window full screen,
// fingers and the mouse wheel, and a panel shared on the network by link.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  DME, MAIN, QUIET, RADIO_STACK, launchChromium, middle, openPage, rectOf, serve, until,
} from './serve_and_browse.mjs';

let local, browser;

async function api(route, body) {
  const response = await fetch(new URL(route, local.base), body === undefined ? {} : {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body),
  });
  const json = await response.json();
  assert.ok(response.ok, `${route}: ${json.error}`);
  return json;
}

const variable = async (name) => (await api('api/state')).variables.find((v) => v.name === name).value;
const isOpen = async (id) => (await api('api/state')).windows.find((w) => w.id === id).visible;

// The first area of a window's hit map that passes `test(area, helpTexts)`.
async function hitArea(windowId, test) {
  const map = await api(`api/windows/${windowId}/hitmap`);
  const area = map.areas.find((a) => test(a, map.help));
  assert.ok(area, `no such area in window ${windowId}`);
  return area;
}

// A fresh browser (nothing remembered) on a screen of this kind.
const open = (url, screen) => openPage(browser, url, screen);

async function drawn(page, id) {
  await until(`window ${id} drawn`, async () => Number(await page.getAttribute(`article.window[data-id="${id}"]`, 'data-frames')) > 0);
}

// Points of a window's canvas, on a 7 x 5 grid, where something else of
// the page lies on top.
const covered = (page, id) => page.evaluate((id) => {
  const canvas = document.getElementById(`window-${id}`);
  const r = canvas.getBoundingClientRect();
  const hidden = [];
  for (let i = 0; i < 7; ++i) {
    for (let j = 0; j < 5; ++j) {
      const x = r.left + ((i + 0.5) * r.width) / 7, y = r.top + ((j + 0.5) * r.height) / 5;
      if (x >= innerWidth || y >= innerHeight) continue;
      if (document.elementFromPoint(x, y) !== canvas) hidden.push([Math.round(x), Math.round(y)]);
    }
  }
  return hidden;
}, id);

// The page point over a window pixel. The canvas holds the window at the
// scale the page shows it at, so the window's own size maps the point.
async function pagePoint(page, id, x, y) {
  const { width, height } = (await api('api/state')).windows.find((w) => w.id === id);
  return page.evaluate(({ id, x, y, width, height }) => {
    const canvas = document.getElementById(`window-${id}`);
    canvas.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    const r = canvas.getBoundingClientRect();
    return { x: r.left + ((x + 0.5) * r.width) / width, y: r.top + ((y + 0.5) * r.height) / height };
  }, { id, x, y, width, height });
}

before(async () => {
  local = await serve(QUIET);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  local?.child.kill('SIGTERM');
});

test('the page reads its address and sizes windows and repeats by simple rules', async () => {
  const { context, page } = await open(local.base, { viewport: { width: 800, height: 600 } });
  try {
    const results = await page.evaluate(async () => {
      const { fitZoom, pageOptions } = await import('./layout.js');
      const { repeatsFor } = await import('./panel-view.js');
      const main = { width: 1280, height: 560 }, radios = { width: 400, height: 470 };
      return {
        zoom: [
          fitZoom([main], { width: 640, height: 1000 }, false),           // width decides
          fitZoom([main], { width: 2560, height: 560 }, false),           // height decides
          fitZoom([main], { width: 2560, height: 1400 }, false),          // larger than 1:1
          fitZoom([{ ...main, bar: 60 }], { width: 5000, height: 620 }, false),  // the title bar takes room
          fitZoom([main, radios], { width: 1280, height: 300 }, false),   // every window whole: the main panel decides
          fitZoom([radios, radios], { width: 800, height: 1000 }, true),  // side by side
          fitZoom([], { width: 800, height: 600 }, false),
        ],
        options: ['?window=10&kiosk', '?window=10,30', '?window=10,x,-2,30&kiosk', '', '?kiosk']
          .map((q) => pageOptions(q)),
        repeats: [0, 999, 1000, 2999, 3000, 60000].map(repeatsFor),
      };
    });
    assert.deepEqual(results.zoom, [0.5, 1, 2, 1, 300 / 560, 1, 1]);
    const none = { gauge: null, layout: null };
    assert.deepEqual(results.options, [
      { kiosk: true, only: [10], ...none }, { kiosk: false, only: [10, 30], ...none }, { kiosk: true, only: [10, 30], ...none },
      { kiosk: false, only: null, ...none }, { kiosk: true, only: null, ...none },
    ]);
    assert.deepEqual(results.repeats, [1, 1, 4, 4, 10, 10]);
  } finally {
    await context.close();
  }
});

test('on a laptop and a small screen the main panel comes first, nearly as wide as the screen, and nothing covers it', async () => {
  for (const viewport of [{ width: 800, height: 600 }, { width: 1366, height: 768 }]) {
    const { context, page } = await open(local.base, { viewport });
    try {
      await drawn(page, MAIN);
      assert.equal(await page.getAttribute('[data-scale="fit"]', 'aria-pressed'), 'true', 'Fit is where a new browser starts');
      const canvas = await rectOf(page, `#window-${MAIN}`);
      assert.ok(canvas.width >= 0.9 * viewport.width, `${viewport.width} px: the panel is ${canvas.width} px wide`);
      assert.ok(Math.abs(canvas.width / canvas.height - 1280 / 560) < 0.02, 'the panel keeps its shape');
      assert.ok(canvas.bottom <= viewport.height, 'the whole panel is on the screen');
      assert.deepEqual(await covered(page, MAIN), []);
      assert.equal(await page.isVisible('#side'), false, 'the controls start folded away');

      // The key S brings the controls: beside the panel or under it, never over it.
      await page.keyboard.press('s');
      await until('the controls', () => page.isVisible('#side'));
      const side = await rectOf(page, '#side');
      const shrunk = await rectOf(page, `#window-${MAIN}`);
      if (viewport.width < 900) assert.ok(side.top >= shrunk.bottom, `the drawer lies under the panel: ${side.top} < ${shrunk.bottom}`);
      else assert.ok(side.left >= shrunk.right, `the controls lie beside the panel: ${side.left} < ${shrunk.right}`);
      assert.deepEqual(await covered(page, MAIN), []);

      // The choice is kept for the next visit; the button folds them again.
      await page.reload();
      await drawn(page, MAIN);
      assert.equal(await page.isVisible('#side'), true);
      await page.click('#side-toggle');
      await until('the controls folded', async () => !(await page.isVisible('#side')));
      assert.equal(await page.getAttribute('#side-toggle', 'aria-expanded'), 'false');
    } finally {
      await context.close();
    }
  }
});

test('on a 2560 x 1440 screen Fit enlarges the panel, keeping its shape', async () => {
  const viewport = { width: 2560, height: 1440 };
  const { context, page } = await open(local.base, { viewport });
  try {
    await drawn(page, MAIN);
    const canvas = await until('the panel enlarged', async () => {
      const r = await rectOf(page, `#window-${MAIN}`);
      return r.width > 1.5 * 1280 ? r : null;
    });
    assert.ok(Math.abs(canvas.width / canvas.height - 1280 / 560) < 0.02);
    assert.ok(canvas.right <= viewport.width && canvas.bottom <= viewport.height);
    assert.deepEqual(await covered(page, MAIN), []);
    // The server draws it at the size it is shown, to the nearest eighth
    // of the window's own: a pixel of the picture for a pixel of the screen.
    const sharp = await until('the picture drawn at the size shown', async () => {
      const pixels = await page.evaluate(() => document.getElementById('window-0').width);
      return pixels !== 1280 && pixels;
    });
    assert.equal(sharp % (1280 / 8), 0, `${sharp} pixels: a whole number of eighths`);
    assert.ok(Math.abs(sharp - canvas.width) <= 1280 / 16, `${sharp} pixels shown ${canvas.width} wide`);
    // 1:1 brings it back to one pixel for one.
    await page.click('[data-scale="pixels"]');
    await until('1:1', async () => (await rectOf(page, `#window-${MAIN}`)).width === 1280);
    await until('drawn at 1:1', async () => (await page.evaluate(() => document.getElementById('window-0').width)) === 1280);
  } finally {
    await context.close();
  }
});

// The screen point over the middle of an area, in a page showing that window.
async function tapPoint(page, windowId, area) {
  const [x, y] = middle(area);
  return pagePoint(page, windowId, x, y);
}

test('a kiosk link shows one window filling the screen, and clicks land on its knobs', async () => {
  await api('api/window', { window: RADIO_STACK, visible: false });
  const viewport = { width: 1024, height: 768 };
  const { context, page } = await open(new URL(`?window=${RADIO_STACK}&kiosk`, local.base).href, { viewport });
  try {
    await drawn(page, RADIO_STACK);  // opened for the tablet, though it was closed
    for (const chrome of ['.topbar', '#side', `article.window[data-id="${RADIO_STACK}"] .window-bar`]) {
      assert.equal(await page.isVisible(chrome), false, chrome);
    }
    assert.equal(await page.isVisible(`article.window[data-id="${MAIN}"]`), false);
    const info = (await api('api/state')).windows.find((w) => w.id === RADIO_STACK);
    const r = await rectOf(page, `#window-${RADIO_STACK}`);
    assert.ok(Math.abs(r.width - viewport.width) <= 2 || Math.abs(r.height - viewport.height) <= 2,
      `the window fills the screen one way: ${r.width} x ${r.height}`);
    assert.ok(Math.abs(r.width / r.height - info.width / info.height) < 0.02, 'and keeps its shape');
    assert.ok(r.width > info.width, 'enlarged');

    const up = await hitArea(RADIO_STACK, (a) => a.gauge === 'RadioComNav1' && a.cursor === 1 && a.flags === 0x20200000);
    const frequency = await variable('COM1_ACTIVE_FREQUENCY');
    const p = await pagePoint(page, RADIO_STACK, up.x + 3, up.y + (up.h >> 1));
    await page.mouse.click(p.x, p.y);
    await until('COM 1 one MHz up', async () => (await variable('COM1_ACTIVE_FREQUENCY')) === frequency + 0x100);
  } finally {
    await context.close();
  }
});

test('a kiosk link with two windows shows them side by side, each taking its own clicks', async () => {
  const viewport = { width: 1600, height: 700 };
  const { context, page } = await open(new URL(`?window=${RADIO_STACK},${DME}&kiosk`, local.base).href, { viewport });
  try {
    await drawn(page, RADIO_STACK);
    await drawn(page, DME);
    const a = await rectOf(page, `#window-${RADIO_STACK}`), b = await rectOf(page, `#window-${DME}`);
    assert.ok(b.left >= a.right - 1, 'the DME right of the radio stack');
    const row = b.right - a.left, tallest = Math.max(a.height, b.height);
    assert.ok(Math.abs(row - viewport.width) <= 3 || Math.abs(tallest - viewport.height) <= 2, `${row} x ${tallest}`);
    assert.ok(a.right <= viewport.width && b.right <= viewport.width && tallest <= viewport.height);

    // A click on the DME's power switch reaches the DME, at the new scale.
    const on = await hitArea(DME, (x) => x.gauge === 'RadioDME' && x.cursor === 1);
    const p = await tapPoint(page, DME, on);
    const [answer] = await Promise.all([
      page.waitForResponse((r) => r.url().endsWith('/api/click')),
      page.mouse.click(p.x, p.y),
    ]);
    const body = await answer.json();
    assert.equal(body.gauge, 'RadioDME');
    assert.equal(body.cursor, 1);
  } finally {
    await context.close();
  }
});

// Fingers through Chromium's own touch input, as a phone or tablet sends them.
async function touch(context, page) {
  const cdp = await context.newCDPSession(page);
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  return {
    down: (p) => send('touchStart', [{ x: p.x, y: p.y }]),
    move: (p) => send('touchMove', [{ x: p.x, y: p.y }]),
    up: () => send('touchEnd', []),
  };
}

const screens = [
  ['a phone', { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
  ['a tablet', { viewport: { width: 1180, height: 820 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true }],
];

for (const [name, screen] of screens) {
  test(`on ${name} a tap is a click, a held finger holds, a drag moves a lever, a long press reads the help`, async () => {
    await api('api/window', { window: MAIN, visible: true });
    const { context, page } = await open(local.base, screen);
    try {
      await drawn(page, MAIN);
      const finger = await touch(context, page);

      // Tap: the radio stack's window button.
      const button = await hitArea(MAIN, (a) => a.gauge === 'Toggle10' && a.child >= 0);
      const was = await isOpen(RADIO_STACK);
      const b = await tapPoint(page, MAIN, button);
      await page.touchscreen.tap(b.x, b.y);
      await until('the tap to toggle the radio stack', async () => (await isOpen(RADIO_STACK)) === !was);
      // Fit made room for the radio stack (or took it back): the button moved with the panel.
      await until('the page rearranged', async () => (await page.isVisible(`article.window[data-id="${RADIO_STACK}"]`)) === !was);

      // Long press on the same button: its help, and no click.
      await finger.down(await tapPoint(page, MAIN, button));
      await until('the help text', () => page.isVisible('#tooltip'), 3000);
      assert.match(await page.textContent('#tooltip'), /Opens or closes Radio stack/);
      await finger.up();
      await new Promise((r) => setTimeout(r, 400));
      assert.equal(await isOpen(RADIO_STACK), !was, 'a long press does not press');

      // Hold: the key stays at START while the finger stays.
      const key = await hitArea(MAIN, (a) => a.gauge === 'start' && a.cursor === 1);
      await finger.down(await tapPoint(page, MAIN, key));
      await until('the key at START', async () => (await variable('KEY_SWITCH')) === 4);
      await new Promise((r) => setTimeout(r, 1200));
      assert.equal(await variable('KEY_SWITCH'), 4);
      await finger.up();
      await until('the key back at BOTH', async () => (await variable('KEY_SWITCH')) === 3);

      // Drag: the mixture lever follows the finger up and down its slot.
      const mixture = await hitArea(MAIN, (a) => a.gauge === 'Controls' && a.child === 2);
      const x = mixture.x + (mixture.w >> 1);
      await finger.down(await pagePoint(page, MAIN, x, mixture.y + (mixture.h >> 1)));
      await finger.move(await pagePoint(page, MAIN, x, mixture.y + mixture.h + 30));
      await until('the mixture fully back', async () => (await variable('MIXTURE_LEVER')) === 0);
      await finger.move(await pagePoint(page, MAIN, x, mixture.y - 30));
      await until('the mixture fully forward', async () => (await variable('MIXTURE_LEVER')) === 16383);
      await new Promise((r) => setTimeout(r, 600));
      assert.equal(await page.isVisible('#tooltip'), false, 'a finger that drags reads no help');
      await finger.up();
      // Nothing of it scrolled or zoomed the page.
      assert.deepEqual(await page.evaluate(() => [scrollX, visualViewport.scale]), [0, 1]);
    } finally {
      await context.close();
    }
  });
}

test('the mouse: the wheel turns a knob, a held knob speeds up, every area has a tooltip', async () => {
  await api('api/window', { window: RADIO_STACK, visible: true });
  const { context, page } = await open(local.base, { viewport: { width: 1720, height: 1200 } });
  try {
    await drawn(page, RADIO_STACK);
    // The wheel over either half of the MHz knob: up raises, down lowers.
    const up = await hitArea(RADIO_STACK, (a) => a.gauge === 'RadioComNav1' && a.cursor === 1 && a.flags === 0x20200000);
    const down = await hitArea(RADIO_STACK, (a) => a.gauge === 'RadioComNav1' && a.cursor === 2 && a.help === up.help
      && a.x + a.w <= up.x + 1 && a.x + a.w >= up.x - 1);
    const frequency = await variable('COM1_ACTIVE_FREQUENCY');
    const over = await pagePoint(page, RADIO_STACK, ...middle(down));
    await page.mouse.move(over.x, over.y);
    await page.mouse.wheel(0, -100);
    await until('one MHz up', async () => (await variable('COM1_ACTIVE_FREQUENCY')) === frequency + 0x100);
    await page.mouse.wheel(0, 100);
    await page.mouse.wheel(0, 100);
    await until('two MHz down', async () => (await variable('COM1_ACTIVE_FREQUENCY')) === frequency - 0x100);
    assert.equal(await page.evaluate(() => document.querySelector('#windows').scrollTop), 0, 'the page did not scroll');

    // Held for 2.5 s, the VOR 2 course knob turns well past the 10 degrees a second it starts at.
    const course = await hitArea(MAIN, (a) => a.gauge === 'Vor2rpm' && a.cursor === 1);
    const start = await variable('NAV2_OBS');
    const knob = await pagePoint(page, MAIN, ...middle(course));
    await page.mouse.move(knob.x, knob.y);
    await page.mouse.down();
    await new Promise((r) => setTimeout(r, 2500));
    await page.mouse.up();
    await new Promise((r) => setTimeout(r, 300));
    const turned = ((await variable('NAV2_OBS')) - start + 360) % 360;
    assert.ok(turned >= 40, `turned ${turned} degrees in 2.5 s`);

    // The tooltip of a window button without a help text says which window.
    const button = await hitArea(MAIN, (a) => a.gauge === 'Toggle30' && a.child >= 0);
    assert.equal(button.help, 0);
    const p = await pagePoint(page, MAIN, ...middle(button));
    await page.mouse.move(p.x - 3, p.y);
    await page.mouse.move(p.x, p.y);
    await until('the tooltip', () => page.isVisible('#tooltip'));
    assert.equal(await page.textContent('#tooltip'), 'Opens or closes DME');
  } finally {
    await context.close();
  }
});

// A window's picture, kept in the page under `name` (the pixels stay
// there: only a checksum comes back), once it has held still for a moment.
// Returns the canvas pixels per window pixel.
async function stillPicture(page, id, name) {
  const take = () => page.evaluate(({ id, name }) => {
    const c = document.getElementById(`window-${id}`);
    const image = c.getContext('2d').getImageData(0, 0, c.width, c.height);
    (window.pictures ??= {})[name] = image;
    let sum = image.width;
    for (const v of new Uint32Array(image.data.buffer)) sum = (Math.imul(sum, 31) + v) >>> 0;
    return { sum, width: c.width };
  }, { id, name });
  let last = await take();
  await until(`window ${id} to hold still`, async () => {
    await new Promise((r) => setTimeout(r, 400));
    const now = await take();
    const same = now.sum === last.sum;
    last = now;
    return same;
  }, 20000);
  const info = (await api('api/state')).windows.find((w) => w.id === id);
  return last.width / info.width;
}

// Between two kept pictures, how many pixels of a rectangle (canvas
// pixels; the whole picture when none) got lighter and darker by more
// than 24 in red + green + blue.
async function lightChange(page, from, to, rect = null) {
  const change = await page.evaluate(({ from, to, rect }) => {
    const a = window.pictures[from], b = window.pictures[to];
    const sizes = [[a.width, a.height], [b.width, b.height]];
    if (a.data.length !== b.data.length) return { sizes };
    const { x, y, w, h } = rect ?? { x: 0, y: 0, w: a.width, h: a.height };
    let lighter = 0, darker = 0;
    for (let row = y; row < y + h; row += 1) {
      for (let i = (row * a.width + x) * 4; i < (row * a.width + x + w) * 4; i += 4) {
        const d = (b.data[i] + b.data[i + 1] + b.data[i + 2]) - (a.data[i] + a.data[i + 1] + a.data[i + 2]);
        if (d > 24) lighter += 1;
        if (d < -24) darker += 1;
      }
    }
    return { sizes, lighter, darker, pixels: w * h };
  }, { from, to, rect });
  assert.deepEqual(change.sizes[1], change.sizes[0], `the pictures ${from} and ${to} are of one size`);
  return change;
}

test('at night the PANEL LIGHTS wheel on the panel and the side panel\'s button are one switch that lights the panel', async () => {
  await api('api/lighting', { night: false, panel_lights: false });
  await api('api/window', { window: MAIN, visible: true });
  const { context, page } = await open(local.base, { viewport: { width: 1720, height: 1200 } });
  try {
    await drawn(page, MAIN);
    if (!(await page.isVisible('#side'))) await page.click('#side-toggle');
    const button = (key) => page.locator(`#lighting [data-lighting="${key}"]`);
    const lights = async () => {
      const state = await api('api/state');
      return { on: state.lighting.panel_lights, value: state.variables.find((v) => v.name === 'PANEL_LIGHTS').value };
    };

    await button('night').click();
    await until('night', async () => (await api('api/state')).lighting.night);
    assert.equal(await button('panel_lights').getAttribute('aria-pressed'), 'false');
    const k = await stillPicture(page, MAIN, 'unlit');

    // The wheel, found where the panel's own mouse areas say it is.
    const wheel = await hitArea(MAIN, (a, help) => a.child >= 0 && help[a.help] === 'Panel lights');
    const p = await pagePoint(page, MAIN, ...middle(wheel));
    await page.mouse.click(p.x, p.y);
    await until('PANEL_LIGHTS on', async () => (await lights()).value === 1);
    assert.equal((await lights()).on, true);
    await until('the side panel\'s button pressed', async () => (await button('panel_lights').getAttribute('aria-pressed')) === 'true');
    await stillPicture(page, MAIN, 'lit');
    // The lights reach the whole panel: nearly every pixel gets lighter,
    // and none but a few of the wheel's own get darker.
    const on = await lightChange(page, 'unlit', 'lit');
    assert.ok(on.lighter > 0.5 * on.pixels, `${on.lighter} of ${on.pixels} pixels lighter with the panel lights on`);
    assert.ok(on.darker < 0.01 * on.lighter, `${on.darker} pixels darker, ${on.lighter} lighter`);

    // The side panel's button turns them off, and the wheel on the panel
    // follows: the picture is the unlit one again, the wheel's pixels
    // exactly.
    await button('panel_lights').click();
    await until('PANEL_LIGHTS off', async () => (await lights()).value === 0);
    assert.equal((await lights()).on, false);
    assert.equal(await button('panel_lights').getAttribute('aria-pressed'), 'false');
    await stillPicture(page, MAIN, 'off');
    const off = await lightChange(page, 'unlit', 'off');
    assert.ok(off.lighter + off.darker < 0.01 * off.pixels, `dark again: ${off.lighter} lighter, ${off.darker} darker`);
    const scaled = (v) => Math.round(v * k);
    const atWheel = await lightChange(page, 'unlit', 'off',
      { x: scaled(wheel.x), y: scaled(wheel.y), w: scaled(wheel.w), h: scaled(wheel.h) });
    assert.deepEqual([atWheel.lighter, atWheel.darker], [0, 0], 'the wheel back where it was');
  } finally {
    await context.close();
    await api('api/lighting', { night: false, panel_lights: false });
  }
});

test('a hidden page takes no pictures, and catches up when it shows again', async () => {
  await api('api/window', { window: MAIN, visible: true });
  const { context, page } = await open(local.base, { viewport: { width: 1366, height: 768 } });
  try {
    await drawn(page, MAIN);
    const frames = async () => Number(await page.getAttribute(`article.window[data-id="${MAIN}"]`, 'data-frames'));
    const show = (hidden) => page.evaluate((hidden) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    // The VOR 2 card turns with its course: a new picture each time.
    const course = await variable('NAV2_OBS');
    await api('api/variable', { variable: 'NAV2_OBS', value: (course + 90) % 360 });
    const seen = await until('a picture of the turned card', async () => (await frames()) > 1 && frames());
    await new Promise((r) => setTimeout(r, 300));
    await show(true);
    const hiddenAt = await frames();
    for (const turn of [120, 150, 180]) {
      await api('api/variable', { variable: 'NAV2_OBS', value: (course + turn) % 360 });
      await new Promise((r) => setTimeout(r, 300));
    }
    assert.ok(hiddenAt >= seen);
    assert.equal(await frames(), hiddenAt, 'pictures came while hidden');
    await show(false);
    await until('pictures again', async () => (await frames()) > hiddenAt);
  } finally {
    await context.close();
  }
});

test('shared beyond this machine: no key, nothing; the watch link may not change anything; the page carries its key', async () => {
  const shared = await serve([...QUIET, '--bind', '0.0.0.0']);
  try {
    assert.ok(shared.watch, shared.printed);
    assert.match(shared.printed, /\u2580|\u2584/, 'the QR code in the terminal');
    const origin = new URL(shared.base).origin;
    for (const route of ['/', '/app.js', '/api/state', '/api/events']) {
      const r = await fetch(origin + route);
      assert.equal(r.status, 401, route);
    }
    const watchKey = new URL(shared.watch).searchParams.get('token');
    const refused = await fetch(`${origin}/api/lighting?token=${watchKey}`, {
      method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ night: true }),
    });
    assert.equal(refused.status, 403);

    // The page opened from the link works through its cookie and shows the codes.
    const { context, page } = await open(shared.base, { viewport: { width: 1720, height: 1000 } });
    try {
      await drawn(page, MAIN);
      assert.equal(new URL(page.url()).searchParams.has('token'), false, 'the key leaves the address once the cookie has it');
      if (!(await page.isVisible('#side'))) await page.click('#side-toggle');
      await until('the QR codes', () => page.evaluate(() => [...document.querySelectorAll('#sharing img')]
        .every((img) => img.complete && img.naturalWidth > 0)));
      await page.click('#lighting [data-lighting="night"]');
      const state = await (await fetch(`${origin}/api/state?token=${watchKey}`)).json();
      await until('night', async () => (await (await fetch(`${origin}/api/state?token=${watchKey}`)).json()).lighting.night);
      assert.equal(state.access, 'watch');
    } finally {
      await context.close();
    }
    // The page opened from the watch link shows the panel and says it only watches.
    const watcher = await open(shared.watch, { viewport: { width: 1720, height: 1000 } });
    try {
      await drawn(watcher.page, MAIN);
      if (!(await watcher.page.isVisible('#side'))) await watcher.page.click('#side-toggle');
      assert.equal(await watcher.page.isVisible('#watching'), true);
      assert.equal(await watcher.page.isDisabled('#lighting [data-lighting="night"]'), true);
      assert.equal(await watcher.page.isVisible('#share-control'), false, 'no code of the link that flies');
    } finally {
      await watcher.context.close();
    }
  } finally {
    shared.child.kill('SIGTERM');
  }
});
