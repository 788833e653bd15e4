// A home cockpit's screens: fingers that hit the small switches and the
// levers on a phone and a tablet, help in a pilot's words, play that asks
// before it takes back a hand start, and links that outlive a restart and
// can be revoked.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
  MAIN, RADIO_STACK, binary, launchChromium, openPage, serve as serveAt, stop, until,
} from './serve_and_browse.mjs';

const FINGER_CSS_PX = 26;  // the page's reach of a fingertip

// The printed links name this machine's network address: the tests reach
// the same server through loopback only.
const loopback = (link) => link?.replace(/^http:\/\/[^/]+:(\d+)\//, 'http://127.0.0.1:$1/') ?? null;

async function serve(args) {
  const server = await serveAt(args);
  return { ...server, base: loopback(server.base), watch: loopback(server.watch) };
}

let local, browser;

async function call(base, route, body, expectOk = true) {
  const response = await fetch(new URL(route, base), body === undefined ? {} : {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body),
  });
  const json = await response.json();
  if (expectOk) assert.ok(response.ok, `${route}: ${json.error}`);
  return { status: response.status, json };
}
const api = async (route, body) => (await call(local.base, route, body)).json;
const variable = async (name) => (await api('api/state')).variables.find((v) => v.name === name).value;

const open = (url, screen) => openPage(browser, url, screen);

async function drawn(page, id) {
  await until(`window ${id} drawn`, async () => Number(await page.getAttribute(`article.window[data-id="${id}"]`, 'data-frames')) > 0);
}

// The page point of a window point, and the CSS pixels per window pixel.
async function pagePoint(page, id, x, y) {
  const { width, height } = (await api('api/state')).windows.find((w) => w.id === id);
  return page.evaluate(({ id, x, y, width, height }) => {
    const canvas = document.getElementById(`window-${id}`);
    canvas.scrollIntoView({ block: 'center', inline: 'nearest' });
    const r = canvas.getBoundingClientRect();
    return { x: r.left + (x * r.width) / width, y: r.top + (y * r.height) / height, zoom: r.width / width };
  }, { id, x, y, width, height });
}

const areasOf = async (id) => (await api(`api/windows/${id}/hitmap`)).areas;
const clickable = (areas) => areas.filter((a) => a.child >= 0);

// The distance from a window point to an area, in window pixels.
const distance = (a, x, y) => Math.hypot(Math.max(a.x - x, 0, x - (a.x + a.w - 1)), Math.max(a.y - y, 0, y - (a.y + a.h - 1)));

// The click a tap (or a mouse click) at a page point sends, or null when it sends none.
async function clickSentBy(page, act) {
  const sent = page.waitForRequest((r) => r.url().endsWith('/api/click'), { timeout: 3000 }).catch(() => null);
  await act();
  const request = await sent;
  return request ? JSON.parse(request.postData()) : null;
}

const inside = (a, { x, y }) => x >= a.x && y >= a.y && x < a.x + a.w && y < a.y + a.h;

before(async () => {
  local = await serve(['--state', 'none']);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  if (local) await stop(local);
});

const screens = [
  ['a phone', { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
  ['a tablet', { viewport: { width: 1180, height: 820 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true }],
];

for (const [name, screen] of screens) {
  test(`on ${name} a tap beside a small control reaches it, the nearer of two, and a lever is taken at idle`, async () => {
    await api('api/window', { window: RADIO_STACK, visible: true });
    const { context, page } = await open(local.base, screen);
    try {
      await drawn(page, MAIN);
      await drawn(page, RADIO_STACK);
      const main = await areasOf(MAIN), radios = await areasOf(RADIO_STACK);
      const battery = main.find((a) => a.gauge === 'Switch' && a.text.startsWith('Battery'));
      const com1 = radios.find((a) => a.gauge === 'RadioAudio' && a.text.startsWith('COM 1 audio'));
      const com2 = radios.find((a) => a.gauge === 'RadioAudio' && a.text.startsWith('COM 2 audio'));
      assert.ok(battery && com1 && com2, 'the battery rocker and the audio switches are in the hit maps');

      // Taps just beside a control, up to two thirds of a finger's reach
      // away, as far as nothing else is nearer: each reaches the control,
      // at its point nearest the finger.
      const cases = [
        [MAIN, battery, main, (a, gap) => [a.x - gap, a.y + (a.h >> 1)]],                  // left of the BAT half
        [RADIO_STACK, com1, radios, (a, gap) => [a.x + (a.w >> 1), a.y + a.h - 1 + gap]],  // below the COM 1 switch
      ];
      for (const [id, target, areas, beside] of cases) {
        const { zoom } = await pagePoint(page, id, 0, 0);
        const nearest = (x, y) => clickable(areas).reduce((best, a) => (distance(a, x, y) < distance(best, x, y) ? a : best));
        let gap = Math.floor((FINGER_CSS_PX * 2) / 3 / zoom);
        while (gap > 1 && nearest(...beside(target, gap)) !== target) --gap;
        const [x, y] = beside(target, gap);
        assert.equal(nearest(x, y), target, `${target.text}: another control lies nearer to ${x},${y}`);
        const p = await pagePoint(page, id, x + 0.5, y + 0.5);
        const click = await clickSentBy(page, () => page.touchscreen.tap(p.x, p.y));
        assert.ok(click && click.window === id && inside(target, click), `${name}: a tap ${gap} px from "${target.text}" sent ${JSON.stringify(click)}`);
      }

      // Between the COM 1 and COM 2 switches: a quarter of the way across
      // the gap goes to COM 1, three quarters to COM 2.
      const left = com1.x + com1.w - 1, right = com2.x, row = com1.y + (com1.h >> 1);
      for (const [at, target] of [[left + (right - left) / 4, com1], [right - (right - left) / 4, com2]]) {
        const p = await pagePoint(page, RADIO_STACK, at + 0.5, row + 0.5);
        const click = await clickSentBy(page, () => page.touchscreen.tap(p.x, p.y));
        assert.ok(click && inside(target, click), `${name}: a tap at ${at} between the switches sent ${JSON.stringify(click)}`);
      }

      // The mixture at cut-off: the red knob is taken where it is drawn
      // and dragged up its slot.
      await api('api/variable', { variable: 'MIXTURE_LEVER', value: 0 });
      const mixture = main.find((a) => a.gauge === 'Controls' && a.child === 2);
      const controls = (await api('api/state')).windows.find((w) => w.id === MAIN).gauges.find((g) => g.gauge === 'Controls');
      // The knob's top at cut-off: gauge y 220 of 326.
      const knobY = Math.round(controls.y + (controls.height * 230) / 326);
      assert.ok(inside(mixture, { x: mixture.x + (mixture.w >> 1), y: knobY }), 'the knob at cut-off lies in the lever\'s area');
      const cdp = await context.newCDPSession(page);
      const at = await pagePoint(page, MAIN, mixture.x + (mixture.w >> 1), knobY);
      const up = await pagePoint(page, MAIN, mixture.x + (mixture.w >> 1), mixture.y + 10);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.x, y: at.y }] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: up.x, y: up.y }] });
      await until('the mixture pushed in from cut-off', async () => (await variable('MIXTURE_LEVER')) > 15000);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    } finally {
      await context.close();
    }
  });
}

test('the mouse stays exact, and every area reads as a pilot would say it', async () => {
  await api('api/window', { window: RADIO_STACK, visible: true });
  const { context, page } = await open(local.base, { viewport: { width: 1720, height: 1200 } });
  try {
    await drawn(page, RADIO_STACK);
    const radios = await areasOf(RADIO_STACK);
    const com1 = radios.find((a) => a.gauge === 'RadioAudio' && a.text.startsWith('COM 1 audio'));
    // A click beside the switch sends nothing; the next on it is the first sent.
    const beside = await pagePoint(page, RADIO_STACK, com1.x + com1.w + 2, com1.y + (com1.h >> 1));
    const on = await pagePoint(page, RADIO_STACK, com1.x + (com1.w >> 1), com1.y + (com1.h >> 1));
    const click = await clickSentBy(page, async () => {
      await page.mouse.click(beside.x, beside.y);
      await page.mouse.click(on.x, on.y);
    });
    assert.ok(inside(com1, click), `the mouse click sent ${JSON.stringify(click)}`);

    // Every area of every window has words of its own, never a gauge's
    // code name; resting on the VOR 2 face tells what pressing it does.
    const state = await api('api/state');
    const codeNames = new Set(state.windows.flatMap((w) => w.gauges.map((g) => g.gauge)).filter((n) => /[0-9_]|[a-z][A-Z]|[A-Z][A-Z][a-z]/.test(n)));
    for (const w of state.windows) {
      for (const a of await areasOf(w.id)) {
        assert.ok(a.text, `${w.title}, ${a.gauge} at ${a.x},${a.y}: no text`);
        for (const n of codeNames) assert.ok(!a.text.includes(n), `${w.title}: "${a.text}" names ${n}`);
      }
    }
    const face = (await areasOf(MAIN)).find((a) => a.gauge === 'Vor2rpm' && a.cursor === 5);
    const p = await pagePoint(page, MAIN, face.x + (face.w >> 1), face.y + (face.h >> 1));
    await page.mouse.move(p.x - 3, p.y);
    await page.mouse.move(p.x, p.y);
    await until('the tooltip', () => page.isVisible('#tooltip'));
    assert.equal(await page.textContent('#tooltip'), 'Press to switch between VOR 2 and the tachometer (RPM)');
  } finally {
    await context.close();
  }
});

test('play after a hand start asks first: keep the settings, or play the flight', async () => {
  const state = await api('api/state');
  assert.ok(state.scenario.loaded, 'the built-in flight is loaded');
  const { context, page } = await open(local.base, { viewport: { width: 1720, height: 1200 } });
  try {
    await drawn(page, MAIN);
    const play = () => page.click('#play');
    const playing = async () => (await api('api/state')).scenario.playing;

    // Untouched since it last played: Play plays, and asks nothing.
    await api('api/scenario', { action: 'seek', value: 0 });
    await play();
    await until('playing', playing);
    assert.equal(await page.isVisible('#play-ask'), false);
    await api('api/scenario', { action: 'pause' });
    await until('paused', async () => (await page.getAttribute('#play', 'aria-label')) === 'Play');

    // A hand start: the battery switched on the panel itself.
    const battery = (await areasOf(MAIN)).find((a) => a.gauge === 'Switch' && a.text.startsWith('Battery'));
    const before = await variable('BATTERY_SWITCH');
    const p = await pagePoint(page, MAIN, battery.x + (battery.w >> 1), battery.y + (battery.h >> 1));
    await page.mouse.click(p.x, p.y);
    await until('the battery switched', async () => (await variable('BATTERY_SWITCH')) !== before);
    const refused = await call(local.base, 'api/scenario', { action: 'play' }, false);
    assert.equal(refused.status, 409, 'the server refuses a plain play');
    assert.match(refused.json.error, /set by hand/);

    // Asked; kept: nothing plays and the battery stays as set.
    await play();
    await until('the question', () => page.isVisible('#play-ask'));
    assert.match(await page.textContent('#play-ask'), /set the aircraft by hand/);
    await page.click('#play-ask button[value="cancel"]');
    assert.equal(await page.isVisible('#play-ask'), false);
    assert.equal(await playing(), false);
    assert.notEqual(await variable('BATTERY_SWITCH'), before);

    // Asked again; the flight plays.
    await play();
    await until('the question again', () => page.isVisible('#play-ask'));
    await page.click('#play-ask button[value="reset"]');
    await until('playing after the question', playing);
    assert.equal((await api('api/state')).scenario.hand_changed, false);
  } finally {
    await api('api/scenario', { action: 'pause' });
    await context.close();
  }
});

test('shared links outlive a restart, can be listed and revoked, and a revoked one says so in words', async () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'vantor-keys-'));
  const stateFile = path.join(folder, 'state.json'), keyFile = path.join(folder, 'state.keys.json');
  const args = ['--bind', '0.0.0.0', '--scenario', 'none', '--state', stateFile];
  const token = (link) => new URL(link).searchParams.get('token');
  let shared = null;
  try {
    shared = await serve(args);
    assert.equal(statSync(keyFile).mode & 0o777, 0o600, 'only the owner reads the keys');
    const [control, watch] = [token(shared.base), token(shared.watch)];
    await stop(shared);
    shared = await serve(args);
    assert.deepEqual([token(shared.base), token(shared.watch)], [control, watch], 'the same keys after a restart');

    // Listed by their first characters only, by the terminal command and the page.
    const listed = spawnSync(binary, ['keys', '--state', stateFile], { encoding: 'utf8' });
    assert.equal(listed.status, 0, listed.stderr);
    assert.match(listed.stdout, new RegExp(`control +${control.slice(0, 4)}…`));
    assert.match(listed.stdout, new RegExp(`watch +${watch.slice(0, 4)}…`));
    assert.ok(!listed.stdout.includes(control) && !listed.stdout.includes(watch), listed.stdout);

    const flying = await open(shared.base, { viewport: { width: 1720, height: 1000 } });
    const watching = await open(shared.watch, { viewport: { width: 1180, height: 820 } });
    try {
      await drawn(watching.page, MAIN);
      await until('the keys in the flying page', () => flying.page.isVisible('#keys li[data-kind="watch"] button'));
      assert.equal(await watching.page.isVisible('#keys'), false, 'a watcher sees no keys');

      // Revoked by the terminal command: the open watching page says so.
      const revoked = spawnSync(binary, ['keys', '--state', stateFile, '--revoke', 'watch'], { encoding: 'utf8' });
      assert.equal(revoked.status, 0, revoked.stderr);
      const says = async (page, words) => words.test(await page.textContent('body').catch(() => ''));
      await until('the watching page told its link was revoked', () => says(watching.page, /expired or was revoked/), 15000);
      assert.match(await watching.page.textContent('body'), /new QR code/);
      const newWatch = JSON.parse(readFileSync(keyFile, 'utf8')).watch.key;
      assert.notEqual(newWatch, watch);

      // Revoked by the page: the list shows the new key's start, and the
      // link from before gets the plain page too.
      await until('the new watch key listed', async () => {
        await flying.page.reload();
        return (await flying.page.textContent('#keys li[data-kind="watch"]')).includes(`key ${newWatch.slice(0, 4)}`);
      });
      await flying.page.click('#keys li[data-kind="watch"] button');
      await until('another watch key', async () => JSON.parse(readFileSync(keyFile, 'utf8')).watch.key !== newWatch);
      const old = await fetch(shared.watch.replace(token(shared.watch), newWatch));
      assert.equal(old.status, 401);
      assert.match(await old.text(), /expired or was revoked/);
      assert.equal((await fetch(new URL(`api/state?token=${control}`, shared.base))).status, 200, 'the control key flies on');
    } finally {
      await flying.context.close();
      await watching.context.close();
    }
    assert.ok(![control, watch].some((k) => shared.told().includes(k)), 'no key on standard error');

    // A broken key file: named, set aside, and the server starts with new keys.
    await stop(shared);
    writeFileSync(keyFile, JSON.stringify({ format: 'vantor-panel keys', version: 1, control: { key: 'short' }, watch: { key: watch } }));
    shared = await serve(args);
    assert.match(shared.told(), new RegExp(`${keyFile.replace(/[.]/g, '\\.')}: the control key is not 48 hexadecimal digits; moved aside`));
    assert.notEqual(token(shared.base), control);
    assert.equal((await fetch(shared.base)).status, 200);
  } finally {
    if (shared) await stop(shared);
    rmSync(folder, { recursive: true, force: true });
  }
});
