#!/usr/bin/env bash
# The performance figures of docs/performance.md. First the frame benchmark
# (drawing, the 4x panel, the click path through the viewer's own server);
# then `vantor-panel serve` measured from outside with one browser's stream
# open and the default flight playing: its CPU time and the bytes streamed
# over 10 s at cruise on the main panel, and its memory after a minute, on
# the main panel and with every window open. Ends with one line of JSON
# naming every figure. Build the release preset first.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
settle=${BENCH_SETTLE_SECONDS:-60}  # until the memory is read
tick=$(getconf CLK_TCK)

figures=$("$build/bench/frame_bench" --benchmark_min_time=0.5s | tail -n 1)

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Serves the default panel ("all": with every window open) and prints
# "cpu_percent bytes_per_second rss_mb".
measure_serve() {
  local log stream port pid reader
  log=$(mktemp)
  stream=$(mktemp)
  "$build/host/vantor-panel" serve --port 0 --state none >"$log" 2>&1 &
  pid=$!
  until port=$(grep -oE '127\.0\.0\.1:[0-9]+' "$log" | head -n 1 | cut -d: -f2) && [ -n "$port" ]; do sleep 0.1; done
  local api="http://127.0.0.1:$port/api"
  post() { curl -s -o /dev/null -H 'Content-Type: application/json' -d "$2" "$api/$1"; }
  if [ "$1" = all ]; then
    for id in $(curl -s "$api/state" | grep -oE '"id":[0-9]+,"px_per_mm"' | grep -oE '[0-9]+' | head -n 100); do
      post window "{\"window\": $id, \"visible\": true}"
    done
  fi
  post scenario '{"action": "seek", "value": 200}'
  post scenario '{"action": "play"}'
  curl -s -N "$api/events" >"$stream" &
  reader=$!
  sleep 3  # the first whole pictures are out, the needles have settled
  local ticks0 bytes0 ticks1 bytes1
  ticks0=$(cpu_ticks "$pid")
  bytes0=$(stat -c %s "$stream")
  sleep 10
  ticks1=$(cpu_ticks "$pid")
  bytes1=$(stat -c %s "$stream")
  sleep $((settle - 13))
  local kb
  kb=$(grep VmRSS "/proc/$pid/status" | grep -oE '[0-9]+')
  kill "$reader" "$pid"
  wait "$pid" 2>/dev/null || true
  rm -f "$log" "$stream"
  awk -v t=$((ticks1 - ticks0)) -v hz="$tick" -v b=$((bytes1 - bytes0)) -v kb="$kb" \
    'BEGIN { printf "%.1f %.0f %.1f\n", 100 * t / hz / 10, b / 10, kb / 1024 }'
}

read -r cpu bytes main < <(measure_serve main)
read -r _ _ all < <(measure_serve all)
echo "${figures%\}},\"cruise_cpu_percent\":$cpu,\"cruise_bytes_per_s\":$bytes,\"serve_rss_mb_main\":$main,\"serve_rss_mb_all\":$all}"
