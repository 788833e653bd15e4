#!/usr/bin/env bash
# The performance figures of docs/performance.md. First the frame benchmark
# (drawing, the 4x panel, the click path through the viewer's own server)
# and a click in Chromium (bench/browser_click.mjs, and bench/browser_floor.mjs:
# the least such a click takes in that browser); then `vantor-panel
# serve` measured from outside with the default flight playing: its CPU
# time and the bytes streamed over 10 s at cruise, and its memory after a
# minute, with one browser's stream on the main panel, one on every window,
# and four tablets' streams at scale 2 on every window. Ends with one line
# of JSON naming every figure. Build the release preset first.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
settle=${BENCH_SETTLE_SECONDS:-60}  # until the memory is read
tick=$(getconf CLK_TCK)

figures=$("$build/bench/frame_bench" --benchmark_min_time=0.5s | tail -n 1)
node=$(bash scripts/node.sh)
(cd tests/browser && npm ci --no-audit --no-fund >/dev/null)
browser=$(VANTOR_PANEL="$PWD/$build/host/vantor-panel" "$node" bench/browser_click.mjs 40 | tail -n 1)
floor=$("$node" bench/browser_floor.mjs 40 | tail -n 1)  # the same click on a page and a server that do nothing

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Serves the default panel, "main" or "all" its windows open, to STREAMS
# streams at SCALE, and prints "cpu_percent bytes_per_second_per_stream
# rss_mb".
measure_serve() {
  local windows=$1 streams=$2 scale=$3
  local log port pid readers=() files=()
  log=$(mktemp)
  "$build/host/vantor-panel" serve --port 0 --state none >"$log" 2>&1 &
  pid=$!
  until port=$(grep -oE '127\.0\.0\.1:[0-9]+' "$log" | head -n 1 | cut -d: -f2) && [ -n "$port" ]; do sleep 0.1; done
  local api="http://127.0.0.1:$port/api"
  post() { curl -s -o /dev/null -H 'Content-Type: application/json' -d "$2" "$api/$1"; }
  if [ "$windows" = all ]; then
    for id in $(curl -s "$api/state" | grep -oE '"id":[0-9]+,"px_per_mm"' | grep -oE '[0-9]+' | head -n 100); do
      post window "{\"window\": $id, \"visible\": true}"
    done
  fi
  post scenario '{"action": "seek", "value": 200}'
  post scenario '{"action": "play"}'
  for ((i = 0; i < streams; i++)); do
    files+=("$(mktemp)")
    # As a browser asks for it (gzipped), kept as it came: the bytes that crossed the wire.
    curl -s -N -H 'Accept-Encoding: gzip, deflate, br' "$api/events?scale=$scale" >"${files[i]}" &
    readers+=($!)
  done
  sleep 10  # the first whole pictures are out (at scale 2 that takes seconds), the needles have settled
  local ticks0 bytes0 ticks1 bytes1
  ticks0=$(cpu_ticks "$pid")
  bytes0=$(stat -c %s "${files[@]}" | awk '{ n += $1 } END { print n }')
  sleep 10
  ticks1=$(cpu_ticks "$pid")
  bytes1=$(stat -c %s "${files[@]}" | awk '{ n += $1 } END { print n }')
  sleep $((settle - 20))
  local kb
  kb=$(grep VmRSS "/proc/$pid/status" | grep -oE '[0-9]+')
  kill "${readers[@]}" "$pid"
  wait "$pid" 2>/dev/null || true
  rm -f "$log" "${files[@]}"
  awk -v t=$((ticks1 - ticks0)) -v hz="$tick" -v b=$((bytes1 - bytes0)) -v n="$streams" -v kb="$kb" \
    'BEGIN { printf "%.1f %.0f %.1f\n", 100 * t / hz / 10, b / 10 / n, kb / 1024 }'
}

read -r cpu bytes main < <(measure_serve main 1 1)
read -r _ _ all < <(measure_serve all 1 1)
read -r tablets_cpu tablets_bytes tablets_rss < <(measure_serve all 4 2)
browser=${browser#\{}
floor=${floor#\{}
echo "${figures%\}},${browser%\}},${floor%\}},\"cruise_cpu_percent\":$cpu,\"cruise_bytes_per_s\":$bytes,\"serve_rss_mb_main\":$main,\"serve_rss_mb_all\":$all,\"tablets_cpu_percent\":$tablets_cpu,\"tablets_bytes_per_s_each\":$tablets_bytes,\"tablets_serve_rss_mb\":$tablets_rss}"
