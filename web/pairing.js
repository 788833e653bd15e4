// The links a shared panel hands out: the keys behind them, listed for the
// browser that holds the control key with a button to revoke each, and
// what a page does when its own key stops working.

import { ApiError, get, post } from './api.js';

const $ = (id) => document.getElementById(id);

const KIND_NAMES = { control: 'Flying link', watch: 'Watching link' };

// The QR codes show the links in force: asked for again after a revoke.
function refreshCodes() {
  const stamp = Date.now();
  for (const [figure, kind] of [['share-control', 'control'], ['share-watch', 'watch']]) {
    const img = $(figure).querySelector('img');
    if (!$(figure).hidden) img.src = `api/link.svg?for=${kind}&at=${stamp}`;
  }
}

function showKeys(list, onError) {
  const rows = $('keys');
  rows.replaceChildren();
  for (const k of list.keys) {
    const li = document.createElement('li');
    li.dataset.kind = k.kind;
    const text = document.createElement('span');
    text.textContent = `${KIND_NAMES[k.kind] ?? k.kind} · key ${k.starts}… · since ${k.created.replace('T', ' ').replace('Z', ' UTC')}`;
    const revoke = document.createElement('button');
    revoke.type = 'button';
    revoke.textContent = 'Revoke';
    revoke.title = k.kind === 'control'
      ? 'A new flying link: every other device that flies the panel is shut out and must scan the new code'
      : 'A new watching link: every device that watches is shut out and must scan the new code';
    revoke.addEventListener('click', async () => {
      try {
        showKeys(await post('api/keys', { revoke: k.kind }), onError);
        refreshCodes();
      } catch (e) {
        onError(e.message);
      }
    });
    li.append(text, revoke);
    rows.append(li);
  }
}

// The list of keys, for the browser that may fly the panel only.
export async function setupKeys(state, onError) {
  const rows = $('keys');
  rows.hidden = !(state.shared && state.access === 'control');
  if (rows.hidden) return;
  try {
    showKeys(await get('api/keys'), onError);
  } catch (e) {
    onError(`keys: ${e.message}`);
  }
}

// A stream the server ended for good: when the key was revoked (or the
// server restarted with other keys), the page says so in plain words,
// which the server's answer to the page itself holds.
export async function checkKey() {
  try {
    await get('api/state');
  } catch (e) {
    if (e instanceof ApiError && e.status === 401) location.reload();
  }
}
