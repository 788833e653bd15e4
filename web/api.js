// Talking to vantor-panel serve: JSON requests and the event stream.

export class ApiError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

async function answer(response) {
  let body = null;
  try {
    body = await response.json();
  } catch {
    // not JSON: fall through to the status
  }
  if (!response.ok) throw new ApiError(response.status, body?.error ?? `HTTP ${response.status}`);
  return body;
}

export async function get(path) {
  return answer(await fetch(path, { cache: 'no-store' }));
}

export async function post(path, body) {
  return answer(await fetch(path, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  }));
}

export async function remove(path) {
  return answer(await fetch(path, { method: 'DELETE' }));
}

// Requests that must reach the panel in the order they were made (a press,
// the drags that follow it, the release of a held key), one at a time.
export class Sequence {
  #tail = Promise.resolve();

  run(task) {
    const result = this.#tail.then(task);
    this.#tail = result.catch(() => {});
    return result;
  }
}

// The scale the server draws at for a window shown `zoom` CSS pixels per
// window pixel: one picture pixel per screen pixel, in eighths, as the
// server rounds it, from 1/4 to 4.
export function streamScale(zoom, devicePixelRatio = window.devicePixelRatio || 1) {
  const eighths = Math.round(zoom * devicePixelRatio * 8);
  return Math.min(Math.max(eighths, 2), 32) / 8;
}

// The server-sent events, with the handlers by event name, the windows
// drawn at `scale`, of `windows` only when given. The browser reconnects
// by itself after a network error; after an answer that ends the stream
// for good (the server refusing it), this tries again. onState hears
// 'live', 'reconnecting' or 'closed'. Returns what stops listening, tries
// to come included.
export function listen(handlers, onState, retryMs = 2000, scale = 1, windows = null) {
  let source = null, retry = 0, stopped = false;
  const query = windows ? `scale=${scale}&windows=${windows.join(',')}` : `scale=${scale}`;
  const open = () => {
    source = new EventSource(`api/events?${query}`);
    for (const [name, handler] of Object.entries(handlers)) {
      source.addEventListener(name, (e) => handler(JSON.parse(e.data)));
    }
    source.onopen = () => onState('live');
    source.onerror = () => {
      if (source.readyState !== EventSource.CLOSED) {
        onState('reconnecting');
        return;
      }
      onState('closed');
      retry = setTimeout(open, retryMs);
    };
  };
  open();
  return () => {
    if (stopped) return;
    stopped = true;
    clearTimeout(retry);
    source.close();
  };
}
