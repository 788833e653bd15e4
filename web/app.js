// The Vantor panel in a browser: loads the panel's state, then follows the
// server's event stream (pictures, open windows, live values).

import { get, listen } from './api.js';
import { Layout, pageOptions } from './layout.js';
import { checkKey, setupKeys } from './pairing.js';
import { PanelView } from './panel-view.js';
import { SidePanel } from './side-panel.js';

const $ = (id) => document.getElementById(id);

let toastTimer = 0;
function toast(message) {
  const t = $('toast');
  t.textContent = message;
  t.hidden = false;
  clearTimeout(toastTimer);
  toastTimer = setTimeout(() => { t.hidden = true; }, 4000);
}

function setConnection(state) {
  const c = $('connection');
  c.dataset.state = state;
  c.textContent = { live: 'live', reconnecting: 'reconnecting…', closed: 'disconnected', connecting: 'connecting' }[state];
  const lost = state === 'reconnecting' || state === 'closed';
  document.body.classList.toggle('lost', lost);
  $('lost').hidden = !lost;
}

// The link to FlightGear, when the server was started with one: connected,
// waiting (not yet) or lost (gone, being looked for again). A click on the
// badge lists what FlightGear feeds, what it does not answer and what the
// host keeps.
function showSimulator(link, onChange) {
  const s = $('simulator');
  s.hidden = !link;
  if (!link || s.dataset.state === link) return;
  s.dataset.state = link;
  s.textContent = `FlightGear: ${link}`;
  onChange();
}

function listRows(id, rows, describe) {
  const list = $(id);
  list.replaceChildren();
  for (const row of rows) {
    const li = document.createElement('li');
    const name = document.createElement('code');
    name.textContent = row.variable;
    li.append(name, ` ${describe(row)}`);
    list.append(li);
  }
  $(`${id}-count`).textContent = rows.length;
}

function showLinkRows(link) {
  if (!link) return;
  const unfed = link.not_answered.length;
  $('simulator').dataset.unfed = unfed;
  $('simulator').title = unfed ? `${unfed} gauges FlightGear does not feed: click for the list` : 'What FlightGear feeds: click for the list';
  listRows('link-not-answered', link.not_answered, (r) => `asks ${r.properties.join(', ')}: no answer`);
  listRows('link-fed', link.fed, (r) => `from ${r.properties.join(', ')}`);
  listRows('link-host', link.host, (r) => `by the ${r.driven_by}`);
}

const RETRY_MS = 2000;

// The panel's state, asked for until the server answers.
async function loadState() {
  for (;;) {
    try {
      return await get('api/state');
    } catch {
      setConnection('closed');
      await new Promise((r) => setTimeout(r, RETRY_MS));
    }
  }
}

// The screen stays on while the panel is shown, where the browser allows
// it (a secure context: localhost, or the page behind TLS).
async function keepAwake() {
  if (!('wakeLock' in navigator) || document.hidden) return;
  try {
    await navigator.wakeLock.request('screen');
  } catch {
    // refused (battery saver, no secure context): the screen may dim
  }
}

// Tablets: QR codes of the links that let one in, for whoever may pass them on.
function setupSharing(state, view) {
  $('sharing').hidden = !state.shared;
  $('share-control').hidden = state.access !== 'control';
  if (state.shared) {
    if (state.access === 'control') $('share-control').querySelector('img').src = 'api/link.svg?for=control';
    $('share-watch').querySelector('img').src = 'api/link.svg?for=watch';
  }
  setupKeys(state, toast);
  const watching = state.access === 'watch';
  $('watching').hidden = !watching;
  view.watchOnly = watching;
  if (watching) {
    for (const c of document.querySelectorAll('#side :is(button, input, select)')) if (c.id !== 'filter') c.disabled = true;
  }
}

// The key comes in the link once; from the first answer on the cookie
// carries it, so the address bar, the history and a bookmark need not
// show it to whoever looks at the screen.
function forgetKeyInAddress() {
  const url = new URL(location.href);
  if (!url.searchParams.has('token')) return;
  url.searchParams.delete('token');
  history.replaceState(history.state, '', url);
}

async function start() {
  const options = pageOptions(location.search);
  let layout = null;  // sizes the windows once they are there
  let restart = () => {};  // a new scale is a new stream
  const view = new PanelView($('windows'), $('tooltip'), { onError: toast, onLayout: () => layout?.apply(), onScale: () => restart() });
  const side = new SidePanel({ onError: toast, panelView: view });
  const state = await loadState();
  forgetKeyInAddress();
  const windows = options.only ? state.windows.filter((w) => options.only.includes(w.id)) : state.windows;
  if (options.only && windows.length < options.only.length) {
    const missing = options.only.filter((id) => !state.windows.some((w) => w.id === id));
    toast(`The panel has no window ${missing.join(', ')}`);
  }
  view.setup(windows);
  side.setup(state);
  showLinkRows(state.link);
  // A link that connects or goes changes who drives what: asked afresh.
  const refreshLink = async () => {
    try {
      const now = await get('api/state');
      showLinkRows(now.link);
      side.showDrivers(now.variables);
    } catch {
      // the server is gone: the stream says so
    }
  };
  $('simulator').addEventListener('click', () => {
    const rows = $('link-rows');
    rows.hidden = !rows.hidden;
    $('simulator').setAttribute('aria-expanded', String(!rows.hidden));
    if (!rows.hidden) refreshLink();
  });
  setupSharing(state, view);
  layout = new Layout(view, { kiosk: options.kiosk, serverDpi: state.dpi });
  layout.apply();
  document.title = options.kiosk && windows.length
    ? windows.map((w) => w.title).join(' · ')
    : `Vantor panel · ${state.panel.split('/').pop()}`;
  // A window shown on its own is opened for it: a tablet showing the radio
  // stack shows it whatever the main panel's buttons did before.
  if (options.only && state.access === 'control') {
    for (const w of windows) if (!w.visible) view.setOpen(w.id, true);
  }

  // A server that comes back may be another one: another panel, another
  // scenario, a state restored from its file. The page starts over from
  // it as a whole, by itself.
  let lost = false;
  // Only the windows shown are streamed (ids the panel lacks are left out).
  const streamed = options.only && windows.length ? windows.map((w) => w.id) : null;
  const follow = () => listen({
    layout: (l) => {
      view.setLayout(l);
      side.setLayout(l);
    },
    frame: (frame) => view.drawFrame(frame),
    live: (live) => {
      side.live(live);
      showSimulator(live.link, refreshLink);
    },
  }, (connection) => {
    if (connection === 'live' && lost) {
      location.reload();
      return;
    }
    lost ||= connection !== 'live';
    setConnection(connection);
    if (connection === 'closed') checkKey();
  }, RETRY_MS, view.streamScale, streamed);
  // Nobody sees a hidden page: it takes no pictures until it shows again,
  // and a stream that starts again starts with every window whole.
  let stop = document.hidden ? null : follow();
  // A stream at a new scale starts with whole pictures at that scale.
  restart = () => {
    if (!stop) return;
    stop();
    stop = follow();
  };
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      stop?.();
      stop = null;
      return;
    }
    stop ??= follow();
    keepAwake();
  });
  keepAwake();
}

start();
