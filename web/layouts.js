// Layouts on the page: the saved ones listed in the side panel, what this
// screen shows saved under a name, and on a layout's page (`?layout=NAME`)
// a window moved by its title bar and sized by its corner.

import { get, post, remove } from './api.js';

const $ = (id) => document.getElementById(id);
const NAME = /^[A-Za-z0-9_-]{1,32}$/;

export class Layouts {
  // `name`: the layout this page shows, or null.
  constructor(layout, { name, onError, mayChange }) {
    this.layout = layout;
    this.name = name;
    this.onError = onError;
    this.mayChange = mayChange;
    $('layout-name').value = name ?? '';
    $('layout-reset').hidden = !layout.places;
    $('layout-form').addEventListener('submit', (e) => {
      e.preventDefault();
      this.save($('layout-name').value.trim());
    });
    $('layout-reset').addEventListener('click', () => layout.placeAsFit());
    if (layout.places && !layout.kiosk) for (const win of layout.view.windows.values()) this.#editable(win);
    this.list();
  }

  async list() {
    try {
      const { layouts } = await get('api/layouts');
      const list = $('layout-list');
      list.replaceChildren(...layouts.map((name) => this.#row(name)));
    } catch (e) {
      this.onError(`layouts: ${e.message}`);
    }
  }

  #row(name) {
    const li = document.createElement('li');
    const open = document.createElement('a');
    open.href = `?layout=${name}`;
    open.textContent = name;
    const kiosk = document.createElement('a');
    kiosk.href = `?layout=${name}&kiosk`;
    kiosk.className = 'dim';
    kiosk.textContent = 'kiosk';
    const drop = document.createElement('button');
    drop.type = 'button';
    drop.className = 'window-close';
    drop.textContent = '×';
    drop.title = `Delete layout ${name}`;
    drop.setAttribute('aria-label', drop.title);
    drop.disabled = !this.mayChange;
    drop.addEventListener('click', async () => {
      try {
        await remove(`api/layouts/${name}`);
      } catch (e) {
        this.onError(e.message);
      }
      this.list();
    });
    li.append(open, kiosk, drop);
    return li;
  }

  async save(name) {
    if (!NAME.test(name)) {
      this.onError('A layout name is 1 to 32 letters, digits, - or _');
      return;
    }
    try {
      await post(`api/layouts/${name}`, { items: this.layout.arrangement() });
    } catch (e) {
      this.onError(e.message);
    }
    this.list();
  }

  // The title bar moves the window, the corner grip sizes it, keeping its
  // shape; nothing is saved until Save.
  #editable(win) {
    const grip = document.createElement('span');
    grip.className = 'window-grip';
    grip.title = 'Drag to size the window';
    win.card.append(grip);
    const drag = (handle, moveTo) => {
      handle.addEventListener('pointerdown', (e) => {
        if (e.button !== 0 || e.target.closest('.window-close')) return;
        e.preventDefault();
        handle.setPointerCapture(e.pointerId);
        const from = this.layout.places.get(win.info.id);
        const move = (m) => moveTo(from, m.clientX - e.clientX, m.clientY - e.clientY);
        const end = () => {
          handle.removeEventListener('pointermove', move);
          handle.removeEventListener('pointerup', end);
          handle.removeEventListener('pointercancel', end);
        };
        handle.addEventListener('pointermove', move);
        handle.addEventListener('pointerup', end);
        handle.addEventListener('pointercancel', end);
      });
    };
    const place = (at) => this.layout.place(win.info.id, at);
    drag(win.card.querySelector('.window-bar'), (from, dx, dy) =>
      place({ ...from, x: Math.max(0, Math.round(from.x + dx)), y: Math.max(0, Math.round(from.y + dy)) }));
    const width = (win.info.crop ?? win.info).width;
    drag(grip, (from, dx) => {
      const zoom = Math.min(Math.max((width * from.zoom + dx) / width, 0.05), 16);
      place({ ...from, zoom: Math.round(zoom * 1000) / 1000 });
    });
  }
}
