// Where the windows go and how large they are: the controls beside the
// panel, folded away or under it on a narrow screen, never over it; the
// size mode; and one or a few windows filling a screen of their own (kiosk).

const $ = (id) => document.getElementById(id);

// Wide enough for the main panel at 1:1 beside the controls: narrower
// screens start with the controls folded away, so the panel comes first.
const ROOM_FOR_BOTH = 1680;

// What the address asks for: `?window=10,30` shows only those windows,
// `&kiosk` shows them without the page around them.
export function pageOptions(search) {
  const params = new URLSearchParams(search);
  const list = params.get('window');
  const only = list === null ? null : list.split(',').map((t) => t.trim()).filter((t) => /^\d+$/.test(t)).map(Number);
  return { kiosk: params.has('kiosk'), only };
}

// The zoom that makes windows as large as the room allows, keeping their
// shape: every window whole in the room on its own, or (side by side)
// all of them in one row.
export function fitZoom(sizes, room, sideBySide) {
  if (sizes.length === 0 || room.width <= 0 || room.height <= 0) return 1;
  if (sideBySide) {
    const width = sizes.reduce((sum, s) => sum + s.width, 0);
    const height = Math.max(...sizes.map((s) => s.height));
    return Math.min(room.width / width, room.height / height);
  }
  return Math.min(...sizes.map((s) => Math.min(room.width / s.width, (room.height - (s.bar ?? 0)) / s.height)));
}

export class Layout {
  constructor(view, { kiosk, serverDpi }) {
    this.view = view;
    this.kiosk = kiosk;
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
    const sizes = shown.map((w) => ({
      width: w.info.width, height: w.info.height, bar: this.kiosk ? 0 : w.card.querySelector('.window-bar').offsetHeight,
    }));
    this.view.setZoom(fitZoom(sizes, this.#room(), this.kiosk));
  }
}
