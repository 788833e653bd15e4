// Where the windows go and how large they are: the controls beside the
// panel, folded away or under it on a narrow screen, never over it; the
// size mode; and one or a few windows filling a screen of their own (kiosk).

const $ = (id) => document.getElementById(id);

// Wide enough for the main panel at 1:1 beside the controls: narrower
// screens start with the controls folded away, so the panel comes first.
const ROOM_FOR_BOTH = 1680;

// What the address asks for: `?window=10,30` shows only those windows,
// `?gauge=hsi` one gauge alone, `?layout=tablet` a layout saved on the
// server, and `&kiosk` shows them without the page around them.
export function pageOptions(search) {
  const params = new URLSearchParams(search);
  const list = params.get('window');
  const only = list === null ? null : list.split(',').map((t) => t.trim()).filter((t) => /^\d+$/.test(t)).map(Number);
  return { kiosk: params.has('kiosk'), only, gauge: params.get('gauge'), layout: params.get('layout') };
}

// How tall the windows are when they flow in rows across `width` at this
// zoom, in the page's order, as the page lays them out: each window
// `bar` taller and `side` wider than its picture (its title bar and
// frame), `gap` between them.
export function flowHeight(sizes, zoom, width, gap = 0) {
  let x = 0, row = 0, height = 0;
  for (const s of sizes) {
    const w = Math.floor(s.width * zoom) + (s.side ?? 0), h = Math.floor(s.height * zoom) + (s.bar ?? 0);
    if (w > width) return Infinity;
    if (x > 0 && x + gap + w > width) {
      height += row + gap;
      x = 0;
      row = 0;
    }
    x += (x > 0 ? gap : 0) + w;
    row = Math.max(row, h);
  }
  return height + row;
}

const MIN_FIT_ZOOM = 1 / 32;

// The zoom that makes windows as large as the room allows, keeping their
// shape: side by side, all of them in one row (a kiosk); otherwise every
// window whole and all of them in the room together, flowing in rows with
// the main panel first, so that a window just opened is never out of sight.
export function fitZoom(sizes, room, sideBySide, gap = 0) {
  if (sizes.length === 0 || room.width <= 0 || room.height <= 0) return 1;
  if (sideBySide) {
    const width = sizes.reduce((sum, s) => sum + s.width, 0);
    const height = Math.max(...sizes.map((s) => s.height));
    return Math.min(room.width / width, room.height / height);
  }
  let zoom = Math.min(...sizes.map((s) => Math.min((room.width - (s.side ?? 0)) / s.width, (room.height - (s.bar ?? 0)) / s.height)));
  // A percent at a time: the rows change only where a window moves down.
  while (zoom > MIN_FIT_ZOOM && flowHeight(sizes, zoom, room.width, gap) > room.height) zoom *= 0.99;
  return zoom;
}

export class Layout {
  // `places`: where a layout puts each window (by id: x, y and zoom), or
  // null for windows that flow in rows at the size mode's zoom.
  constructor(view, { kiosk, serverDpi, places = null }) {
    this.view = view;
    this.kiosk = kiosk;
    this.places = places;
    document.body.classList.toggle('placed', places !== null);
    this.serverDpi = serverDpi;
    this.mode = kiosk ? 'fit' : localStorage.getItem('vantor.scale') ?? 'fit';
    const stored = Number(localStorage.getItem('vantor.dpi'));
    this.dpi = stored >= 30 && stored <= 1200 ? stored : serverDpi;
    document.body.classList.toggle('kiosk', kiosk);
    const side = localStorage.getItem('vantor.side');
    this.#foldSide(kiosk || (side === null ? window.innerWidth < ROOM_FOR_BOTH : side === 'folded'));
    new ResizeObserver(() => this.apply()).observe(view.container);
    window.addEventListener('resize', () => this.apply());
    this.#setupControls();
  }

  #setupControls() {
    const dpiInput = $('dpi');
    dpiInput.value = String(this.dpi);
    for (const b of document.querySelectorAll('[data-scale]')) {
      b.addEventListener('click', () => {
        this.mode = b.dataset.scale;
        localStorage.setItem('vantor.scale', this.mode);
        this.apply();
      });
    }
    dpiInput.addEventListener('change', () => {
      const dpi = Number(dpiInput.value);
      if (dpi >= 30 && dpi <= 1200) {
        this.dpi = dpi;
        localStorage.setItem('vantor.dpi', String(dpi));
      } else {
        dpiInput.value = String(this.dpi);
      }
      this.apply();
    });
    $('side-toggle').addEventListener('click', () => this.toggleSide());
    // S folds the controls away and brings them back, unless a field takes the key.
    document.addEventListener('keydown', (e) => {
      if (e.key.toLowerCase() !== 's' || e.ctrlKey || e.metaKey || e.altKey || this.kiosk) return;
      if (e.target.closest?.('input, select, textarea, [contenteditable]')) return;
      e.preventDefault();
      this.toggleSide();
    });
  }

  toggleSide() {
    const folded = !document.body.classList.contains('side-folded');
    localStorage.setItem('vantor.side', folded ? 'folded' : 'open');
    this.#foldSide(folded);
    this.apply();
  }

  #foldSide(folded) {
    document.body.classList.toggle('side-folded', folded);
    $('side-toggle').setAttribute('aria-expanded', String(!folded));
  }

  // The room the windows have: the page's width beside the controls, and
  // the screen's height under the top bar (the controls may sit below the
  // windows on a narrow screen, and the page scrolls to them).
  #room() {
    const area = this.view.container;
    const style = getComputedStyle(area);
    const padX = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
    const padY = parseFloat(style.paddingTop) + parseFloat(style.paddingBottom);
    const top = this.kiosk ? 0 : document.querySelector('.topbar').offsetHeight;
    return { width: area.clientWidth - padX, height: document.documentElement.clientHeight - top - padY };
  }

  apply() {
    for (const b of document.querySelectorAll('[data-scale]')) b.setAttribute('aria-pressed', String(b.dataset.scale === this.mode));
    $('dpi').closest('.dpi').hidden = this.mode !== 'true';
    if (this.places) {
      for (const win of this.view.windows.values()) {
        const at = this.places.get(win.info.id);
        win.card.style.left = `${at?.x ?? 0}px`;
        win.card.style.top = `${at?.y ?? 0}px`;
      }
      this.view.setZoom((info) => this.places.get(info.id)?.zoom ?? 1);
      // Placed windows take no room of their own: the area is made as tall
      // as they reach, so that the controls under it on a narrow screen
      // never lie over them.
      const reach = Math.max(0, ...[...this.view.windows.values()].filter((w) => !w.card.hidden).map((w) => w.card.offsetTop + w.card.offsetHeight));
      this.view.container.style.minHeight = `${reach}px`;
      return;
    }
    this.view.container.style.minHeight = '';
    if (this.mode === 'true') {
      const dpr = window.devicePixelRatio || 1;
      this.view.setZoom((info) => this.dpi / 25.4 / info.px_per_mm / dpr);
      return;
    }
    if (this.mode !== 'fit') {
      this.view.setZoom(1);
      return;
    }
    const shown = [...this.view.windows.values()].filter((w) => !w.card.hidden);
    const sizes = shown.map((w) => {
      const shape = w.info.crop ?? w.info;
      return {
        width: shape.width,
        height: shape.height,
        bar: this.kiosk ? 0 : w.card.offsetHeight - w.picture.offsetHeight,
        side: this.kiosk ? 0 : w.card.offsetWidth - w.picture.offsetWidth,
      };
    });
    const style = getComputedStyle(this.view.container);
    const gap = Math.max(parseFloat(style.rowGap) || 0, parseFloat(style.columnGap) || 0);
    this.view.setZoom(fitZoom(sizes, this.#room(), this.kiosk, gap));
  }

  // Moves or sizes one window of a layout.
  place(id, at) {
    this.places.set(id, at);
    this.apply();
  }

  // A layout's reset: every window it shows where Fit would put it (a
  // closed one keeps its place till it opens).
  placeAsFit() {
    const mode = this.mode;
    const places = this.places;
    this.mode = 'fit';
    this.places = null;
    document.body.classList.remove('placed');
    this.apply();
    for (const { window, x, y, zoom } of this.arrangement()) places.set(window, { x, y, zoom });
    this.mode = mode;
    this.places = places;
    document.body.classList.add('placed');
    this.apply();
  }

  // What a layout keeps of this screen: each window shown (with the gauge
  // it is cut down to), where it is and how large. A layout's windows
  // that are closed now keep their places.
  arrangement() {
    const items = [];
    for (const w of this.view.windows.values()) {
      const at = this.places?.get(w.info.id);
      if (!at && w.card.hidden) continue;
      const gauge = w.info.crop ? { gauge: w.info.crop.gauge } : {};
      const zoom = Math.min(Math.max(at?.zoom ?? w.scale, 0.05), 16);
      items.push({
        window: w.info.id, ...gauge, x: Math.max(0, Math.round(at?.x ?? w.card.offsetLeft)),
        y: Math.max(0, Math.round(at?.y ?? w.card.offsetTop)), zoom: Math.round(zoom * 1000) / 1000,
      });
    }
    return items;
  }
}
