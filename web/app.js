// The Vantor panel in a browser: loads the panel's state, then follows the
// server's event stream (pictures, open windows, live values).

import { get, listen } from './api.js';
import { Layout, pageOptions } from './layout.js';
import { Layouts } from './layouts.js';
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

// A gauge by the name the panel configuration gives it after its module's
// '!' (Vantorhsi!hsi is hsi), in any case: of the windows that have it, an open one, then the one that
// draws it largest. The window is shown cut down to the gauge.
function gaugeView(windows, name) {
  const found = windows.flatMap((w) => w.gauges.filter((g) => g.gauge.toLowerCase() === name.toLowerCase()).map((g) => ({ w, g })));
  if (!found.length) return null;
  found.sort((a, b) => Number(b.w.visible) - Number(a.w.visible) || b.g.width - a.g.width);
  return cropped(found[0].w, found[0].g);
}

function cropped(w, g) {
  return { ...w, title: `${g.gauge} · ${w.title}`, crop: { gauge: g.gauge, x: g.x, y: g.y, width: g.width, height: g.height } };
}

// The windows this page shows, each whole or cut down to a gauge, and
// where a layout puts them; `problem` says why it shows nothing.
async function chooseViews(options, state) {
  const byId = new Map(state.windows.map((w) => [w.id, w]));
  if (options.layout !== null) {
    let saved;
    try {
      saved = await get(`api/layouts/${encodeURIComponent(options.layout)}`);
    } catch (e) {
      const { layouts } = await get('api/layouts').catch(() => ({ layouts: [] }));
      return { views: [], problem: `Layout "${options.layout}": ${e.message}.\nSaved layouts: ${layouts.join(', ') || 'none yet'}.` };
    }
    const views = [], places = new Map(), missing = [];
    for (const item of saved.layout.items) {
      const w = byId.get(item.window);
      const g = item.gauge === undefined ? null : w?.gauges.find((x) => x.gauge === item.gauge);
      if (!w || g === undefined) {
        missing.push(item.gauge ? `gauge ${item.gauge} of window ${item.window}` : `window ${item.window}`);
        continue;
      }
      views.push(g ? cropped(w, g) : w);
      places.set(w.id, { x: item.x, y: item.y, zoom: item.zoom });
    }
    if (missing.length) toast(`This panel has no ${missing.join(', ')}`);
    return { views: state.windows.flatMap((w) => views.filter((v) => v.id === w.id)), places };
  }
  let views = options.only ? state.windows.filter((w) => options.only.includes(w.id)) : null;
  if (options.only && views.length < options.only.length) {
    const missing = options.only.filter((id) => !byId.has(id));
    toast(`The panel has no window ${missing.join(', ')}`);
  }
  if (options.gauge !== null) {
    const gauge = gaugeView(state.windows, options.gauge);
    if (!gauge) {
      const names = [...new Set(state.windows.flatMap((w) => w.gauges.map((g) => g.gauge)))].sort((a, b) => a.localeCompare(b));
      return { views: [], problem: `The panel has no gauge "${options.gauge}".\nGauges: ${names.join(', ')}.` };
    }
    views = [...(views ?? []).filter((w) => w.id !== gauge.id), gauge].sort((a, b) => state.windows.indexOf(byId.get(a.id)) - state.windows.indexOf(byId.get(b.id)));
  }
  return { views: views ?? state.windows, places: null };
}

// A page that shows chosen windows says which of them are closed, and
// how to open them, rather than showing nothing; they show as they open.
function showClosed(view) {
  const windows = [...view.windows.values()];
  const closed = windows.filter((w) => w.card.hidden);
  const note = $('notice');
  note.hidden = closed.length === 0;
  note.classList.toggle('aside', closed.length < windows.length);
  note.textContent = `${closed.map((w) => `${w.info.title} (window ${w.info.id})`).join(', ')} ${closed.length > 1 ? 'are' : 'is'} closed. ` +
    `Open ${closed.length > 1 ? 'them' : 'it'} with ${closed.length > 1 ? 'their window buttons' : 'its window button'} on the main panel, ` +
    `or from the Windows list of a page that flies the panel: ${closed.length > 1 ? 'they show' : 'it shows'} here as soon as ${closed.length > 1 ? 'they open' : 'it opens'}.`;
}

async function start() {
  const options = pageOptions(location.search);
  let layout = null;  // sizes the windows once they are there
  let restart = () => {};  // a new scale is a new stream
  const view = new PanelView($('windows'), $('tooltip'), { onError: toast, onLayout: () => layout?.apply(), onScale: () => restart() });
  const side = new SidePanel({ onError: toast, panelView: view });
  const state = await loadState();
  forgetKeyInAddress();
  const chosen = options.only !== null || options.gauge !== null || options.layout !== null;
  const { views: windows, places, problem } = await chooseViews(options, state);
  if (problem) {
    $('notice').textContent = problem;
    $('notice').hidden = false;
  }
  // The server draws a watcher's windows within a budget; a gauge alone
  // would ask for its whole window at a scale past it.
  if (windows.some((w) => w.crop)) {
    const pixels = windows.reduce((sum, w) => sum + w.width * w.height, 0);
    view.maxStreamScale = Math.min(4, Math.max(0.25, Math.floor(8 * Math.sqrt(7.5e6 / pixels)) / 8));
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
  layout = new Layout(view, { kiosk: options.kiosk, serverDpi: state.dpi, places });
  layout.apply();
  new Layouts(layout, { name: places ? options.layout : null, onError: toast, mayChange: state.access === 'control' });
  if (chosen && !problem) showClosed(view);
  document.title = options.kiosk && windows.length
    ? windows.map((w) => w.title).join(' · ')
    : `Vantor panel · ${state.panel.split('/').pop()}`;
  // A window shown on its own is opened for it: a tablet showing the radio
  // stack shows it whatever the main panel's buttons did before.
  if (chosen && state.access === 'control') {
    for (const w of windows) if (!w.visible) view.setOpen(w.id, true);
  }

  if (problem) return;  // nothing to show: nothing to stream

  // A server that comes back may be another one: another panel, another
  // scenario, a state restored from its file. The page starts over from
  // it as a whole, by itself.
  let lost = false;
  // Only the windows shown are streamed (ids the panel lacks are left out).
  const streamed = chosen && windows.length ? windows.map((w) => w.id) : null;
  const follow = () => listen({
    layout: (l) => {
      view.setLayout(l);
      side.setLayout(l);
      if (chosen) showClosed(view);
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
