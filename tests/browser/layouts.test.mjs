// Screens of a home cockpit: windows opened by their buttons stay in view
// at every size, layouts saved per screen and opened by address, a single
// gauge alone on a screen, and a kiosk link to a window that is closed.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  DME, MAIN, QUIET, RADIO_STACK, launchChromium, middle, openPage, rectOf, serve, until,
} from './serve_and_browse.mjs';

let local, browser;

async function api(route, body, method = body === undefined ? 'GET' : 'POST') {
  const response = await fetch(new URL(route, local.base), {
    method, ...(body === undefined ? {} : { headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) }),
  });
  return { status: response.status, ...(await response.json()) };
}

// Only these windows open, as a new browser would find the panel.
async function openOnly(ids) {
  for (const w of (await api('api/state')).windows) await api('api/window', { window: w.id, visible: ids.includes(w.id) });
}

const open = (url, screen) => openPage(browser, url, screen);

const card = (id) => `article.window[data-id="${id}"]`;

async function drawn(page, id) {
  await until(`window ${id} drawn`, async () => await page.isVisible(card(id)) &&
    Number(await page.getAttribute(card(id), 'data-frames')) > 0);
}

// The canvases of the open windows: each whole on the screen, and nothing
// (another window included) over any of a 7 x 5 grid of its points.
const outOfSight = (page) => page.evaluate(() => {
  const wrong = [];
  for (const canvas of document.querySelectorAll('article.window:not([hidden]) canvas')) {
    const r = canvas.getBoundingClientRect();
    if (r.left < 0 || r.top < 0 || r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5) {
      wrong.push(`${canvas.id} lies at ${Math.round(r.left)},${Math.round(r.top)} to ${Math.round(r.right)},${Math.round(r.bottom)}`);
      continue;
    }
    for (let i = 0; i < 7; ++i) {
      for (let j = 0; j < 5; ++j) {
        const x = r.left + ((i + 0.5) * r.width) / 7, y = r.top + ((j + 0.5) * r.height) / 5;
        if (document.elementFromPoint(x, y) !== canvas) wrong.push(`${canvas.id} covered at ${Math.round(x)},${Math.round(y)}`);
      }
    }
  }
  return wrong;
});

// Waits for Fit to settle with every open window in sight; fails naming
// what is not.
async function inSight(page, what) {
  let wrong = [];
  await until(what, async () => (wrong = await outOfSight(page)).length === 0)
    .catch(() => assert.fail(`${what}: ${wrong.join('; ')}`));
}

// The page point over a window pixel, whatever part of the window shows.
let windowSizes;  // by id, asked once: a window's size never changes

async function pagePoint(page, id, x, y) {
  windowSizes ??= new Map((await api('api/state')).windows.map((w) => [w.id, w]));
  const { width, height } = windowSizes.get(id);
  return page.evaluate(({ id, x, y, width, height }) => {
    const r = document.getElementById(`window-${id}`).getBoundingClientRect();
    return { x: r.left + ((x + 0.5) * r.width) / width, y: r.top + ((y + 0.5) * r.height) / height };
  }, { id, x, y, width, height });
}

async function press(page, screen, p) {
  if (screen.hasTouch) await page.touchscreen.tap(p.x, p.y);
  else await page.mouse.click(p.x, p.y);
}

const values = async () => new Map((await api('api/state')).variables.map((v) => [v.name, v.value]));

before(async () => {
  local = await serve(QUIET);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  local?.child.kill('SIGTERM');
});

test('Fit shrinks the windows only as far as they must to lie in the room together, the main panel first', async () => {
  const { context, page } = await open(local.base, { viewport: { width: 800, height: 600 } });
  try {
    const got = await page.evaluate(async () => {
      const { fitZoom, flowHeight, pageOptions } = await import('./layout.js');
      const main = { width: 1280, height: 560 }, radios = { width: 400, height: 470 }, framed = { side: 2, bar: 30 };
      const cases = [
        [[main, radios], { width: 1000, height: 1000 }, 0],            // the radio stack under the panel: width decides
        [[main, radios], { width: 1280, height: 700 }, 0],             // too tall stacked: side by side, smaller
        [[{ ...main, ...framed }, { ...radios, ...framed }], { width: 1366, height: 700 }, 14],
      ];
      return {
        fits: cases.map(([sizes, room, gap]) => {
          const zoom = fitZoom(sizes, room, false, gap);
          return { zoom, height: flowHeight(sizes, zoom, room.width, gap), larger: flowHeight(sizes, zoom / 0.98, room.width, gap) };
        }),
        rows: [flowHeight([main, radios], 0.5, 1000), flowHeight([main, radios], 0.5, 800), flowHeight([main], 1, 1000)],
        options: ['?gauge=hsi&kiosk', '?layout=tablet', '?gauge=Engine%20primer&window=10'].map((q) => pageOptions(q)),
      };
    });
    assert.equal(got.fits[0].zoom, 1000 / 1280);
    for (const [i, fit] of got.fits.entries()) {
      assert.ok(fit.height <= [1000, 700, 700][i], `case ${i}: ${fit.height} px tall at ${fit.zoom}`);
      assert.ok(fit.larger > [1000, 700, 700][i] || fit.zoom === 1000 / 1280, `case ${i}: 2 % larger would fit too`);
    }
    const z = got.fits[1].zoom;
    assert.ok(Math.floor(1280 * z) + Math.floor(400 * z) <= 1280 && z > 0.74, `side by side at ${z}`);
    assert.deepEqual(got.rows, [280, 280 + 235, Infinity]);
    assert.deepEqual(got.options, [
      { kiosk: true, only: null, gauge: 'hsi', layout: null },
      { kiosk: false, only: null, gauge: null, layout: 'tablet' },
      { kiosk: false, only: [10], gauge: 'Engine primer', layout: null },
    ]);
  } finally {
    await context.close();
  }
});

const screens = [
  ['a 1366 x 768 laptop', { viewport: { width: 1366, height: 768 } }],
  ['a 1920 x 1080 monitor', { viewport: { width: 1920, height: 1080 } }],
  ['a tablet', { viewport: { width: 1180, height: 820 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true }],
  ['a phone', { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
];

test('in Fit a window opened by its button is whole on the screen, uncovered and takes clicks; closed, the main panel gets its room back', async () => {
  // The main panel's buttons, one for each window they open, and a control
  // of each such window: one that sends the panel a key event where there
  // is one, else one its gauge handles itself.
  const buttons = new Map();
  for (const a of (await api(`api/windows/${MAIN}/hitmap`)).areas) {
    for (const c of a.windows ?? []) if (c.op !== 'close' && c.window !== MAIN && !buttons.has(c.window)) buttons.set(c.window, a);
  }
  assert.deepEqual([...buttons.keys()].sort((a, b) => a - b), [10, 20, 21, 30, 75, 125, 200]);
  // The controls of each such window (a selector already at the place
  // clicked changes nothing: the next one is tried).
  const controls = new Map();
  for (const id of buttons.keys()) {
    const areas = (await api(`api/windows/${id}/hitmap`)).areas.filter((a) => a.child >= 0 && !a.windows?.length);
    assert.ok(areas.length > 0, `window ${id} has controls`);
    controls.set(id, areas.slice(0, 4));
  }
  for (const [name, screen] of screens) {
    await openOnly([MAIN]);
    const { context, page } = await open(local.base, screen);
    try {
      await drawn(page, MAIN);
      const alone = await rectOf(page, `#window-${MAIN}`);
      for (const [id, button] of buttons) {
        await press(page, screen, await pagePoint(page, MAIN, ...middle(button)));
        await drawn(page, id);
        await inSight(page, `${name}, window ${id} opened`);
        let changed = false;
        for (const control of controls.get(id)) {
          const before = await values();
          const frames = Number(await page.getAttribute(card(id), 'data-frames'));
          const [answer] = await Promise.all([
            page.waitForResponse((r) => r.url().endsWith('/api/click')),
            press(page, screen, await pagePoint(page, id, ...middle(control))),
          ]);
          assert.equal((await answer.json()).gauge, control.gauge, `${name}: the click on window ${id} reached its gauge`);
          // A variable changes, or at least the window's picture does.
          changed = await until(`${name}: a click on ${control.gauge}`, async () => {
            if (Number(await page.getAttribute(card(id), 'data-frames')) > frames) return true;
            const now = await values();
            return [...now].some(([variable, value]) => before.get(variable) !== value);
          }, 1500).catch(() => false);
          if (changed) break;
        }
        assert.ok(changed, `${name}: no click on window ${id} changed the panel`);
        await openOnly([MAIN]);
        await until(`${name}: window ${id} closed, the main panel as large as before`, async () => {
          const r = await rectOf(page, `#window-${MAIN}`);
          return !(await page.isVisible(card(id))) && Math.abs(r.width - alone.width) < 1 && Math.abs(r.top - alone.top) < 1;
        });
      }
      // All of them at once still fit, the main panel first.
      await openOnly([MAIN, ...buttons.keys()].filter((id) => id !== 21));
      await drawn(page, 200);
      await inSight(page, `${name}, every window open`);
      const first = await page.evaluate(() => document.querySelector('article.window:not([hidden])').dataset.id);
      assert.equal(first, String(MAIN));
    } finally {
      await context.close();
    }
  }
});

const cardPlace = (page, id) => page.evaluate((id) => {
  const c = document.querySelector(`article.window[data-id="${id}"]`);
  return { x: c.offsetLeft, y: c.offsetTop, width: document.getElementById(`window-${id}`).getBoundingClientRect().width };
}, id);

async function drag(page, from, dx, dy) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x + dx / 2, from.y + dy / 2);
  await page.mouse.move(from.x + dx, from.y + dy);
  await page.mouse.up();
}

const centre = async (page, selector) => {
  const r = await rectOf(page, selector);
  return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
};

test('a layout is saved from what the screen shows, opened by its address, moved, sized, reset and deleted', async () => {
  await openOnly([MAIN, DME]);
  const screen = { viewport: { width: 1366, height: 768 } };
  let saved;
  const { context, page } = await open(local.base, screen);
  try {
    await drawn(page, DME);
    if (!(await page.isVisible('#side'))) await page.click('#side-toggle');
    // A name that is no name is refused on the page, and nothing is saved.
    await page.fill('#layout-name', 'my laptop');
    await page.click('#layout-save');
    await until('the refusal', () => page.isVisible('#toast'));
    assert.match(await page.textContent('#toast'), /1 to 32 letters/);
    assert.deepEqual((await api('api/layouts')).layouts, []);

    await page.fill('#layout-name', 'laptop');
    await page.click('#layout-save');
    await until('the layout listed', async () => (await page.textContent('#layout-list')).includes('laptop'));
    saved = (await api('api/layouts/laptop')).layout.items;
    assert.deepEqual(saved.map((i) => i.window), [MAIN, DME]);
    const dmeSaved = saved[1];
    const shown = await cardPlace(page, DME);
    assert.equal(dmeSaved.x, shown.x);
    assert.equal(dmeSaved.y, shown.y);
  } finally {
    await context.close();
  }

  // Opened by its address on a screen of its own, each window is where the
  // layout says, at its zoom, whatever windows the panel has open.
  await openOnly([MAIN]);
  const { context: other, page: laid } = await open(new URL('?layout=laptop', local.base).href, screen);
  try {
    await drawn(laid, DME);  // opened for it
    const info = (await api('api/state')).windows.find((w) => w.id === DME);
    const before = await cardPlace(laid, DME);
    assert.equal(before.x, saved[1].x);
    assert.equal(before.y, saved[1].y);
    assert.equal(before.width, Math.floor(info.width * saved[1].zoom));

    // The title bar moves it, the corner sizes it; Save keeps both.
    const bar = await centre(laid, `${card(DME)} .window-bar`);
    await drag(laid, bar, 120, 60);
    await drag(laid, await centre(laid, `${card(DME)} .window-grip`), 100, 0);
    const moved = await cardPlace(laid, DME);
    assert.equal(moved.x, before.x + 120);
    assert.equal(moved.y, before.y + 60);
    assert.ok(Math.abs(moved.width - (before.width + 100)) <= 2, `sized to ${moved.width}, from ${before.width}`);
    if (!(await laid.isVisible('#side'))) await laid.click('#side-toggle');
    assert.equal(await laid.inputValue('#layout-name'), 'laptop');
    await laid.click('#layout-save');
    await until('the moved layout saved', async () => (await api('api/layouts/laptop')).layout.items[1].x === moved.x);
    const resaved = (await api('api/layouts/laptop')).layout.items[1];
    assert.equal(resaved.y, moved.y);
    assert.ok(resaved.zoom > saved[1].zoom);
    // A click on the moved, enlarged DME lands on its own control.
    const power = (await api(`api/windows/${DME}/hitmap`)).areas.find((a) => a.gauge === 'RadioDME' && a.child >= 0);
    const [answer] = await Promise.all([
      laid.waitForResponse((r) => r.url().endsWith('/api/click')),
      press(laid, screen, await pagePoint(laid, DME, ...middle(power))),
    ]);
    const body = JSON.parse(answer.request().postData());
    assert.deepEqual([body.window, body.x, body.y], [DME, ...middle(power)]);

    // Reset puts the windows where Fit puts them (nothing saved).
    await laid.click('#layout-reset');
    await until('reset', async () => {
      const now = await cardPlace(laid, DME);
      return now.x !== moved.x && now.y !== moved.y;
    });
    assert.equal((await api('api/layouts/laptop')).layout.items[1].x, moved.x);

    // Deleted from the list, it is gone.
    await laid.click('#layout-list button[aria-label="Delete layout laptop"]');
    await until('deleted', async () => (await api('api/layouts')).layouts.length === 0);
  } finally {
    await other.close();
  }

  // A layout that is not there says so, and lists those that are.
  await api('api/layouts/tablet', { items: [{ window: RADIO_STACK, x: 0, y: 0, zoom: 1 }] });
  const { context: third, page: missing } = await open(new URL('?layout=laptop&kiosk', local.base).href, screen);
  try {
    await until('the note', () => missing.isVisible('#notice'));
    const text = await missing.textContent('#notice');
    assert.match(text, /no layout is saved as "laptop"/);
    assert.match(text, /Saved layouts: tablet/);
  } finally {
    await third.close();
    await api('api/layouts/tablet', undefined, 'DELETE');
  }
});

test('a gauge alone fills a kiosk screen and takes clicks where they land; an unknown gauge lists the names there are', async () => {
  await openOnly([MAIN]);
  const screen = screens.find(([name]) => name === 'a tablet')[1];
  for (const [name, kiosk] of screens.filter(([name]) => name === 'a tablet' || name === 'a phone')) {
    const { width, height } = kiosk.viewport;
    const { context, page } = await open(new URL('?gauge=vor2rpm&kiosk', local.base).href, kiosk);
    try {
      await drawn(page, MAIN);
      const gauge = (await api('api/state')).windows[0].gauges.find((g) => g.gauge === 'Vor2rpm');
      const box = await rectOf(page, `${card(MAIN)} .gauge-crop`);
      // As large as the screen allows (its height on a tablet, its width on
      // a phone held upright), in the middle, its shape kept.
      assert.ok(Math.abs(box.height - height) <= 2 || Math.abs(box.width - width) <= 2, `${name}: the gauge fills the screen: ${box.width} x ${box.height}`);
      assert.ok(box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height, `${name}: the gauge lies on the screen`);
      assert.ok(Math.abs(box.left + box.width / 2 - width / 2) <= 2 && Math.abs(box.top + box.height / 2 - height / 2) <= 2, `${name}: in the middle`);
      assert.ok(Math.abs(box.width / box.height - gauge.width / gauge.height) < 0.02, `${name}: and keeps its shape`);
      // Nothing of the window around the gauge shows.
      const around = await page.evaluate(({ x, y }) => document.elementFromPoint(x, y)?.id ?? '', { x: box.left - 5, y: box.top + 5 });
      assert.notEqual(around, `window-${MAIN}`);
      // Each of the gauge's areas takes its taps at the window pixel under the finger.
      const areas = (await api(`api/windows/${MAIN}/hitmap`)).areas.filter((a) => a.gauge === 'Vor2rpm' && a.child >= 0);
      assert.ok(areas.length > 0);
      for (const area of areas) {
        const [answer] = await Promise.all([
          page.waitForResponse((r) => r.url().endsWith('/api/click')),
          press(page, kiosk, await pagePoint(page, MAIN, ...middle(area))),
        ]);
        const sent = JSON.parse(answer.request().postData());
        assert.deepEqual([sent.window, sent.x, sent.y], [MAIN, ...middle(area)], `${name}: the tap's window pixel`);
        assert.equal((await answer.json()).gauge, 'Vor2rpm');
      }
    } finally {
      await context.close();
    }
  }
  // A layout places a gauge as it does a window.
  await api('api/layouts/hsi', { items: [{ window: MAIN, gauge: 'hsi', x: 10, y: 20, zoom: 1.5 }] });
  const { context: laid, page: hsi } = await open(new URL('?layout=hsi&kiosk', local.base).href, screen);
  try {
    await drawn(hsi, MAIN);
    const box = await rectOf(hsi, `${card(MAIN)} .gauge-crop`);
    const gauge = (await api('api/state')).windows[0].gauges.find((g) => g.gauge === 'hsi');
    assert.deepEqual([box.left, box.top, box.width, box.height],
      [10, 20, Math.floor(gauge.width * 1.5), Math.floor(gauge.height * 1.5)]);
  } finally {
    await laid.close();
    await api('api/layouts/hsi', undefined, 'DELETE');
  }
  const { context: wrong, page: unknown } = await open(new URL('?gauge=Vor3rpm&kiosk', local.base).href, screen);
  try {
    await until('the note', () => unknown.isVisible('#notice'));
    const text = await unknown.textContent('#notice');
    assert.match(text, /no gauge "Vor3rpm"/);
    for (const name of ['hsi', 'Vor2rpm', 'RadioDME']) assert.ok(text.includes(name), `${name} listed: ${text}`);
  } finally {
    await wrong.close();
  }
});

test('a watching kiosk link to a closed window says it is closed and how to open it, and shows it once it opens', async () => {
  const shared = await serve([...QUIET, '--bind', '0.0.0.0']);
  const origin = new URL(shared.base).origin;
  const control = new URL(shared.base).searchParams.get('token');
  const setOpen = (visible) => fetch(`${origin}/api/window?token=${control}`, {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ window: RADIO_STACK, visible }),
  });
  try {
    const watch = new URL(shared.watch);
    const link = `${origin}/?window=${RADIO_STACK}&kiosk&token=${watch.searchParams.get('token')}`;
    const { context, page } = await open(link, { viewport: { width: 1024, height: 768 } });
    try {
      await until('the note', () => page.isVisible('#notice'));
      assert.match(await page.textContent('#notice'), /Radio stack \(window 10\) is closed\. Open it with its window button/);
      assert.equal(await page.isVisible(card(RADIO_STACK)), false);
      await setOpen(true);
      await drawn(page, RADIO_STACK);
      assert.equal(await page.isVisible('#notice'), false);
      await setOpen(false);
      await until('the note again', () => page.isVisible('#notice'));
    } finally {
      await context.close();
    }
  } finally {
    shared.child.kill('SIGTERM');
  }
});
