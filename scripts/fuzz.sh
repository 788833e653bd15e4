#!/usr/bin/env bash
# Builds the fuzz targets and runs each one: its regression inputs first, each
# once, then fuzzing from its seeds for SECONDS (60 by default). Fails if any
# input crashes, hangs or draws a sanitizer report. See docs/fuzzing.md.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(module_file bitmap panel_config scenario console)
bash scripts/install-deps.sh
jobs=$(nproc)
# The console target runs the module files of the release build.
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target modules
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

# Everything a run writes stays in the build tree: the corpus it grows (the
# seeds are copied there, fuzz/corpus is only read), crashing inputs, logs
# and the targets' scratch files.
work=$PWD/build/fuzz/work
export TMPDIR=$work/tmp
export UBSAN_OPTIONS=print_stacktrace=1
mkdir -p "$TMPDIR"
# An input that takes half a minute hangs; no reader of a file of a few
# kilobytes has a reason to ask for 256 MiB at once.
limits=(-timeout=30 -malloc_limit_mb=256)
# Runs one target; prints its one-line verdict and fails if it failed.
fuzz_one() {
  local t=$1 bin=build/fuzz/fuzz/fuzz_$1
  [ -x "$bin" ] || { echo "fuzz $t: no such target"; return 1; }
  local corpus=$work/corpus/$t artifacts=$work/artifacts/$t log=$work/$t.log
  mkdir -p "$corpus" "$artifacts"
  cp -n fuzz/corpus/"$t"/* "$corpus"/
  : >"$log"
  local crashed=() input
  for input in fuzz/regressions/"$t"/*; do
    [ -f "$input" ] || continue
    "$bin" "${limits[@]}" "$input" >>"$log" 2>&1 || crashed+=("$input")
  done
  if [ ${#crashed[@]} -gt 0 ]; then
    echo "fuzz $t: FAIL, regression inputs crash: ${crashed[*]} (log: $log)"
    return 1
  fi
  local dict=()
  [ -f fuzz/dict/"$t".dict ] && dict=(-dict=fuzz/dict/"$t".dict)
  if "$bin" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 "${dict[@]}" \
       -artifact_prefix="$artifacts/" "$corpus" >>"$log" 2>&1; then
    local stats
    stats=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 |
      sed -E 's/^#([0-9]+)[[:space:]]+DONE[[:space:]]+cov: ([0-9]+).*corp: ([0-9]+).*exec\/s: ([0-9]+).*/\1 runs, \4 exec\/s, coverage \2, corpus \3/')
    echo "fuzz $t: ok (${seconds} s: $stats)"
  else
    echo "fuzz $t: FAIL, see $log; the input is in $artifacts/"
    return 1
  fi
}

# The targets run side by side, one per core.
failed=0
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  fuzz_one "$t" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
