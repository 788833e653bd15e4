#!/usr/bin/env bash
# The performance figures of docs/performance.md: the frame benchmark (drawing,
# the 4x panel, the click path and cruise through the viewer's own server),
# then the memory of `vantor-panel serve` after a minute with one browser's
# stream open, on the main panel and with every window open. Ends with one
# line of JSON naming every figure. Build the release preset first.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
seconds=${BENCH_SERVE_SECONDS:-60}

figures=$("$build/bench/frame_bench" --benchmark_min_time=0.5s | tail -n 1)

# Resident memory (MB) of a server after $seconds with a stream open; with
# "all", every window of the panel is opened first.
serve_rss() {
  local log port pid stream
  log=$(mktemp)
  "$build/host/vantor-panel" serve --port 0 --state none >"$log" 2>&1 &
  pid=$!
  until port=$(grep -oE '127\.0\.0\.1:[0-9]+' "$log" | head -n 1 | cut -d: -f2) && [ -n "$port" ]; do sleep 0.1; done
  if [ "$1" = all ]; then
    for id in $(curl -s "http://127.0.0.1:$port/api/state" | grep -oE '"id":[0-9]+' | cut -d: -f2 | sort -u); do
      curl -s -o /dev/null -H 'Content-Type: application/json' -d "{\"window\": $id, \"visible\": true}" \
        "http://127.0.0.1:$port/api/window"
    done
  fi
  curl -s -N "http://127.0.0.1:$port/api/events" >/dev/null &
  stream=$!
  sleep "$seconds"
  local kb
  kb=$(grep VmRSS "/proc/$pid/status" | grep -oE '[0-9]+')
  kill "$stream" "$pid"
  wait "$pid" 2>/dev/null || true
  rm -f "$log"
  awk -v kb="$kb" 'BEGIN { printf "%.1f", kb / 1024 }'
}

main=$(serve_rss main)
all=$(serve_rss all)
echo "${figures%\}},\"serve_rss_mb_main\":$main,\"serve_rss_mb_all\":$all}"
