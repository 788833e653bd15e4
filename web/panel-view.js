// The panel windows: one canvas each, painted from the pictures the server
// streams, and the mouse as the simulator has it: cursors and help texts
// from the window's hit map, clicks sent to the host's own mouse dispatch,
// drags for the levers and repeats for whatever repeats while held. A
// finger does the same, and the wheel turns a knob.

import { get, post, Sequence, streamScale } from './api.js';
import { cursorFor } from './cursors.js';
import { CURSORS, MOUSE_FLAGS } from './vocabulary.js';

const REPEAT_FLAG = MOUSE_FLAGS.REPEAT;  // the child acts again while the button is held
const DRAG_FLAG = MOUSE_FLAGS.DRAG;      // the child follows the pointer while the button is held
// The key switch springs back from START half a second after its last turn:
// a held button repeats well inside that.
const REPEAT_DELAY_MS = 300;
const REPEAT_EVERY_MS = 100;
const HELP_DELAY_MS = 450;
// A finger held this long on a button reads its help instead of pressing it.
const LONG_PRESS_MS = 500;
const TOUCH_HELP_SHOWN_MS = 4000;
const TOUCH_SLOP_PX = 10;  // a finger held "still" wanders this far
// Pixels of wheel travel per step of a knob. A mouse wheel's notch (100
// or 120 pixels) is one step; a touchpad's many small moves add up.
const WHEEL_STEP = 50;
const WHEEL_LINE = 40;  // pixels per line, for wheels that count lines

// A knob held down turns faster the longer it is held: one step a repeat
// for the first second (fine setting), then more (the course knob would
// need 18 s for half a turn one degree at a time).
export function repeatsFor(heldMs) {
  if (heldMs < 1000) return 1;
  return heldMs < 3000 ? 4 : 10;
}

// What resting on an area tells: the text the server wrote for a pilot
// (its help text, or which window a window button opens or closes).
export function areaText(area) {
  return area?.text ?? '';
}

// How far from a finger's touch a control still counts as touched: about
// 7 mm, about where a fingertip's pad ends, in CSS pixels (96 to the inch) on the
// page whatever the zoom.
export const FINGER_REACH_CSS_PX = 26;

// The click area a tap at window pixel (x, y) is meant for: the one under
// the finger, else the nearest within `reach` window pixels (the nearer of
// two a tap falls between), with the point in it nearest the finger,
// where the click goes. Null when no area is within reach.
export function touchTarget(areas, x, y, reach) {
  let best = null, bestDistance = Infinity;
  for (const a of areas) {
    if (a.child < 0) continue;
    const px = Math.min(Math.max(x, a.x), a.x + a.w - 1), py = Math.min(Math.max(y, a.y), a.y + a.h - 1);
    const distance = Math.hypot(px - x, py - y);
    if (distance < bestDistance) [best, bestDistance] = [{ area: a, x: px, y: py }, distance];
  }
  return bestDistance <= reach ? best : null;
}

// The area of the same knob (same gauge and help text) that raises or
// lowers, nearest to a point: the wheel's target. Null when the knob has
// no such half.
export function knobHalf(areas, from, cursor, x, y) {
  let best = null, bestDistance = Infinity;
  for (const a of areas) {
    if (a.cursor !== cursor || a.gauge_index !== from.gauge_index || a.help !== from.help || a.child < 0) continue;
    const dx = Math.max(a.x - x, 0, x - (a.x + a.w - 1));
    const dy = Math.max(a.y - y, 0, y - (a.y + a.h - 1));
    const distance = Math.hypot(dx, dy);
    if (distance < bestDistance) [best, bestDistance] = [a, distance];
  }
  // Another knob of the same gauge lies farther than the one under the pointer is wide.
  return bestDistance <= Math.max(from.w, from.h) ? best : null;
}

export class PanelView {
  // onScale(scale) hears when the windows should be streamed at another
  // scale: the page reconnects its stream with it.
  constructor(container, tooltip, { onError, onLayout = () => {}, onScale = () => {} }) {
    this.container = container;
    this.tooltip = tooltip;
    this.onError = onError;
    this.onLayout = onLayout;
    this.onScale = onScale;
    this.streamScale = streamScale(1);
    this.windows = new Map();
    this.zoom = 1;
    this.watchOnly = false;  // a link that may only watch: no clicks go out
    // A gauge shown alone needs its whole window drawn: the page holds the
    // scale down to what the server draws for a watcher.
    this.maxStreamScale = 4;
    this.mouse = new Sequence();
    this.pressed = null;
    this.help = { area: null, timer: 0 };
    this.touchHelp = { pointer: null, timer: 0, shown: false, at: null };
    // Moved to a screen of another density, or zoomed by the browser.
    const watchDensity = () => {
      matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
        this.#applyScales();
        watchDensity();
      }, { once: true });
    };
    watchDensity();
    window.addEventListener('pointerup', (e) => this.#release(e, false));
    window.addEventListener('pointercancel', (e) => this.#release(e, true));
  }

  // One card per window of the panel, in the configuration's order, so the
  // main panel comes first; closed windows stay in the page, hidden. A
  // window given a `crop` (a gauge's rectangle) shows that part alone: the
  // whole window is drawn behind a box of the gauge's size, so a click
  // lands on the window pixel under it as anywhere else.
  setup(windows) {
    this.container.replaceChildren();
    this.windows.clear();
    for (const w of windows) {
      const card = document.createElement('article');
      card.className = 'window';
      card.dataset.id = w.id;
      card.dataset.frames = '0';
      card.hidden = !w.visible;

      const bar = document.createElement('header');
      bar.className = 'window-bar';
      const title = document.createElement('span');
      title.className = 'window-title';
      title.textContent = w.title;
      const meta = document.createElement('span');
      meta.className = 'window-meta';
      meta.textContent = `#${w.id} · ${w.width}×${w.height}`;
      const close = document.createElement('button');
      close.type = 'button';
      close.className = 'window-close';
      close.title = `Close ${w.title}`;
      close.setAttribute('aria-label', `Close ${w.title}`);
      close.textContent = '×';
      close.addEventListener('click', () => this.setOpen(w.id, false));
      bar.append(title, meta, close);

      const canvas = document.createElement('canvas');
      canvas.id = `window-${w.id}`;
      canvas.width = w.width;
      canvas.height = w.height;
      canvas.setAttribute('aria-label', w.title);
      const win = {
        info: w, card, canvas, ctx: canvas.getContext('2d'), drawing: Promise.resolve(),
        frames: 0, areas: null, scale: 1, wheel: 0, picture: canvas,
      };
      canvas.addEventListener('pointermove', (e) => this.#move(win, e));
      canvas.addEventListener('pointerleave', () => { if (!this.pressed) this.#showHelp(null); });
      canvas.addEventListener('pointerdown', (e) => this.#press(win, e));
      canvas.addEventListener('wheel', (e) => this.#wheel(win, e), { passive: false });
      canvas.addEventListener('contextmenu', (e) => e.preventDefault());
      if (w.crop) {
        win.picture = document.createElement('div');
        win.picture.className = 'gauge-crop';
        win.picture.append(canvas);
      }
      card.append(bar, win.picture);
      this.container.append(card);
      this.windows.set(w.id, win);
      if (w.visible) this.#loadAreas(win);
    }
    this.#applyScales();
  }

  setLayout(layout) {
    for (const { id, visible } of layout.windows) {
      const win = this.windows.get(id);
      if (!win || win.card.hidden === !visible) continue;
      win.card.hidden = !visible;
      win.info.visible = visible;
      if (visible) this.#loadAreas(win);
    }
    this.#applyScales();
    this.onLayout();
  }

  // How large each shown window is on the page, in CSS pixels per window
  // pixel: one number for every window, or a function of the window's
  // description (for sizes that depend on the window, like true size).
  setZoom(zoom) {
    this.zoom = zoom;
    this.#applyScales();
  }

  async setOpen(id, visible) {
    try {
      this.setLayout(await post('api/window', { window: id, visible }));
    } catch (e) {
      this.onError(e.message);
    }
  }

  // Pictures are decoded as they come and painted in the order they were
  // sent, so a late decode never paints over a newer picture.
  // A window's canvas has the frame's scale times its size in pixels;
  // patches of another scale than the canvas's, left over from the stream
  // before, are dropped.
  drawFrame({ window: id, scale = 1, full, patches }) {
    const win = this.windows.get(id);
    if (!win) return;
    const images = patches.map((p) => {
      const img = new Image();
      img.src = `data:image/png;base64,${p.png}`;
      return img.decode().then(() => img);
    });
    win.drawing = win.drawing
      .then(() => Promise.all(images))
      .then((decoded) => {
        const width = Math.round(win.info.width * scale), height = Math.round(win.info.height * scale);
        if (win.canvas.width !== width || win.canvas.height !== height) {
          if (!full) return;
          win.canvas.width = width;
          win.canvas.height = height;
        }
        if (full) win.ctx.clearRect(0, 0, win.canvas.width, win.canvas.height);
        decoded.forEach((img, i) => {
          const p = patches[i];
          win.ctx.clearRect(p.x, p.y, p.w, p.h);
          win.ctx.drawImage(img, p.x, p.y);
        });
        win.frames += 1;
        win.card.dataset.frames = String(win.frames);
        win.card.classList.add('drawn');
      })
      .catch(() => {});
  }

  // The pictures are asked for at the screen's own resolution for the
  // largest window, so that they are drawn sharp by the server rather
  // than stretched by the browser.
  #applyScales() {
    let largest = 0;
    for (const win of this.windows.values()) {
      if (win.card.hidden) continue;
      win.scale = typeof this.zoom === 'function' ? this.zoom(win.info) : this.zoom;
      largest = Math.max(largest, win.scale);
      // Rounded down, so windows sized to fill a row together never overflow it.
      win.canvas.style.width = `${Math.floor(win.info.width * win.scale)}px`;
      win.canvas.style.height = `${Math.floor(win.info.height * win.scale)}px`;
      const crop = win.info.crop;
      if (crop) {
        win.picture.style.width = `${Math.floor(crop.width * win.scale)}px`;
        win.picture.style.height = `${Math.floor(crop.height * win.scale)}px`;
        win.canvas.style.left = `${-crop.x * win.scale}px`;
        win.canvas.style.top = `${-crop.y * win.scale}px`;
      }
      // Blown-up pixels stay crisp; shrunk ones are smoothed.
      win.canvas.classList.toggle('pixelated', win.scale * (window.devicePixelRatio || 1) > this.streamScale);
    }
    if (largest <= 0) return;
    const scale = Math.min(streamScale(largest), this.maxStreamScale);
    if (scale === this.streamScale) return;
    this.streamScale = scale;
    this.onScale(scale);
  }


  async #loadAreas(win) {
    if (win.areas) return;
    try {
      const map = await get(`api/windows/${win.info.id}/hitmap`);
      win.areas = map.areas;
    } catch (e) {
      this.onError(`hit map of ${win.info.title}: ${e.message}`);
    }
  }

  // The window pixel under the pointer, kept inside the window.
  // Clicks and hit maps are in window pixels whatever the canvas's scale.
  #point(win, e) {
    const r = win.canvas.getBoundingClientRect();
    const { width, height } = win.info;
    const x = Math.floor(((e.clientX - r.left) * width) / r.width);
    const y = Math.floor(((e.clientY - r.top) * height) / r.height);
    return {
      x: Math.min(Math.max(x, 0), width - 1),
      y: Math.min(Math.max(y, 0), height - 1),
    };
  }

  #areaAt(win, x, y) {
    for (const a of win.areas ?? []) {
      if (x >= a.x && y >= a.y && x < a.x + a.w && y < a.y + a.h) return a;
    }
    return null;
  }

  #move(win, e) {
    this.#movedFromHelp(e);
    if (this.pressed) {
      if (this.pressed.win === win) this.#drag(e);
      return;
    }
    const { x, y } = this.#point(win, e);
    const area = this.#areaAt(win, x, y);
    win.canvas.style.cursor = cursorFor(area);
    win.canvas.dataset.cursor = area && area.child >= 0 ? String(area.cursor) : '';
    if (e.pointerType === 'touch') return;  // a finger reads help by holding still, below
    const text = areaText(area);
    this.#showHelp(text ? { area, text, e } : null);
  }

  #showHelp(help) {
    const same = help && this.help.area === help.area;
    if (same) {
      this.#placeTooltip(help.e);
      return;
    }
    clearTimeout(this.help.timer);
    this.tooltip.hidden = true;
    this.help.area = help?.area ?? null;
    if (!help || !help.text) return;
    this.help.timer = setTimeout(() => {
      this.tooltip.textContent = help.text;
      this.tooltip.hidden = false;
      this.#placeTooltip(help.e);
    }, HELP_DELAY_MS);
  }

  #placeTooltip(e) {
    const t = this.tooltip;
    const x = Math.min(e.clientX + 14, window.innerWidth - t.offsetWidth - 8);
    const y = e.clientY + 20 + t.offsetHeight > window.innerHeight ? e.clientY - t.offsetHeight - 12 : e.clientY + 20;
    t.style.left = `${Math.max(4, x)}px`;
    t.style.top = `${Math.max(4, y)}px`;
  }

  #send(win, x, y, action, count = 1) {
    const body = count > 1 ? { window: win.info.id, x, y, action, count } : { window: win.info.id, x, y, action };
    return this.mouse.run(() => post('api/click', body)).catch((e) => this.onError(e.message));
  }

  #press(win, e) {
    if (e.button !== 0 || this.pressed) return;
    e.preventDefault();
    let { x, y } = this.#point(win, e);
    let area = this.#areaAt(win, x, y);
    const finger = e.pointerType === 'touch' || e.pointerType === 'pen';
    // A fingertip covers several of a small switch's pixels, or misses it
    // by a few: the tap goes to the nearest control it reaches.
    if (e.pointerType === 'touch' && win.areas && !(area?.child >= 0)) {
      const reach = (FINGER_REACH_CSS_PX * win.info.width) / win.canvas.getBoundingClientRect().width;
      const target = touchTarget(win.areas, x, y, reach);
      if (target) ({ area, x, y } = target);
    }
    if (finger) this.#holdForHelp(win, area, e);
    // Where the hit map knows of nothing to click, the host would do nothing.
    if (this.watchOnly || (win.areas && (!area || area.child < 0))) return;
    if (!finger) this.#showHelp(null);
    win.canvas.setPointerCapture(e.pointerId);
    const flags = area?.flags ?? 0;
    // A finger on a plain button presses it when it lifts, so that a long
    // press can read the help instead; what repeats or drags acts at once,
    // as under a mouse button.
    const deferred = finger && !(flags & (REPEAT_FLAG | DRAG_FLAG));
    // The host holds the lever that was pressed: the drags that follow move
    // it wherever the pointer goes, and its handler stops it at its ends.
    const pressed = {
      win, area, flags, x, y, pointer: e.pointerId, timer: 0, dragging: false, next: null, deferred, since: performance.now(),
    };
    this.pressed = pressed;
    if (!deferred) this.#send(win, x, y, 'click');
    if (flags & REPEAT_FLAG) {
      const repeat = () => {
        if (this.pressed !== pressed) return;
        this.#send(win, pressed.x, pressed.y, 'repeat', repeatsFor(performance.now() - pressed.since));
        pressed.timer = setTimeout(repeat, REPEAT_EVERY_MS);
      };
      pressed.timer = setTimeout(repeat, REPEAT_DELAY_MS);
    }
  }

  // A finger that stays on an area shows its help text for a while.
  #holdForHelp(win, area, e) {
    const h = this.touchHelp;
    clearTimeout(h.timer);
    this.tooltip.hidden = true;
    h.shown = false;
    h.pointer = e.pointerId;
    const at = { clientX: e.clientX, clientY: e.clientY };
    h.at = at;
    const text = areaText(area);
    if (!text) return;
    h.timer = setTimeout(() => {
      h.shown = true;
      this.tooltip.textContent = text;
      this.tooltip.hidden = false;
      this.#placeTooltip(at);
      h.timer = setTimeout(() => { this.tooltip.hidden = true; }, TOUCH_HELP_SHOWN_MS);
    }, LONG_PRESS_MS);
  }

  // A finger that moves on (a lever's drag) is not asking for help.
  #movedFromHelp(e) {
    const h = this.touchHelp;
    if (h.pointer !== e.pointerId || h.shown) return;
    if (Math.hypot(e.clientX - h.at.clientX, e.clientY - h.at.clientY) > TOUCH_SLOP_PX) clearTimeout(h.timer);
  }

  // The wheel over a knob turns it: up raises, down lowers, through the
  // knob's own raise and lower areas, one click a step.
  #wheel(win, e) {
    if (this.watchOnly || !win.areas || this.pressed) return;
    const { x, y } = this.#point(win, e);
    const area = this.#areaAt(win, x, y);
    if (!area || (area.cursor !== CURSORS.RAISE && area.cursor !== CURSORS.LOWER)) return;
    e.preventDefault();
    const delta = e.deltaMode === WheelEvent.DOM_DELTA_PIXEL ? e.deltaY : e.deltaY * WHEEL_LINE;
    let step = 0;
    if (Math.abs(delta) >= WHEEL_STEP) {
      step = Math.sign(delta);
      win.wheel = 0;
    } else {
      win.wheel += delta;
      step = Math.trunc(win.wheel / WHEEL_STEP);
      win.wheel -= step * WHEEL_STEP;
    }
    if (step === 0) return;
    const half = knobHalf(win.areas, area, step < 0 ? CURSORS.RAISE : CURSORS.LOWER, x, y);
    if (half) this.#send(win, half.x + (half.w >> 1), half.y + (half.h >> 1), 'click');
  }

  // Drags are sent one at a time; while one is on its way only the newest
  // point waits, so a fast pointer never queues up stale positions.
  #drag(e) {
    const p = this.pressed;
    if (!(p.flags & DRAG_FLAG)) return;
    const { x, y } = this.#point(p.win, e);
    if (x === p.x && y === p.y) return;
    p.x = x;
    p.y = y;
    p.next = { x, y };
    if (p.dragging) return;
    p.dragging = true;
    const pump = () => {
      if (!p.next) {
        p.dragging = false;
        return;
      }
      const { x: nx, y: ny } = p.next;
      p.next = null;
      this.#send(p.win, nx, ny, 'drag').then(pump);
    };
    pump();
  }

  #release(e, cancelled) {
    const h = this.touchHelp;
    const readHelp = h.pointer === e.pointerId && h.shown;
    if (h.pointer === e.pointerId && !h.shown) clearTimeout(h.timer);
    if (h.pointer === e.pointerId) h.pointer = null;
    const p = this.pressed;
    if (!p || e.pointerId !== p.pointer) return;
    clearTimeout(p.timer);
    this.pressed = null;
    if (p.win.canvas.hasPointerCapture(e.pointerId)) p.win.canvas.releasePointerCapture(e.pointerId);
    if (p.deferred && !cancelled && !readHelp) this.#send(p.win, p.x, p.y, 'click');
  }
}
