#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in the
# optimised build and once under AddressSanitizer and UndefinedBehaviorSanitizer,
# the viewer's page in Chromium against the optimised build, the panel
# flying a real FlightGear (headless) after the optimised build's tests, and a minute of
# fuzzing for each of the host's readers. The Windows module files are
# cross-built after the optimised build (whose art they carry), checked by its
# tests; their 64-bit twins run under wine64 and the 32-bit files, as
# delivered, under wine32 with the 32-bit host's tests and the module probe.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
for preset in release sanitize; do
  echo "== $preset build"
  if [ "$preset" = release ]; then
    cmake --preset release -DVANTOR_CHECK_WINDOWS_FILES=ON >/dev/null
  else
    cmake --preset "$preset" >/dev/null
  fi
  cmake --build --preset "$preset" -j "$jobs"
  if [ "$preset" = release ]; then
    for target in windows-i686 windows-x86_64; do
      echo "== $target build"
      cmake --preset "$target" >/dev/null
      cmake --build --preset "$target" -j "$jobs"
    done
  fi
  echo "== $preset tests"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --preset "$preset" -j "$jobs" -LE flightgear
  if [ "$preset" = release ]; then
    echo "== FlightGear end-to-end (a real fgfs, headless, on the ground and on an approach: about five minutes)"
    ctest --preset release -L flightgear
    echo "== windows-x86_64 tests (wine64)"
    # The prefix is made once, before the two wine tests start in parallel.
    scripts/wine.sh "$PWD/build/windows-x86_64/wine" wineboot --init >/dev/null 2>&1
    (cd build/windows-x86_64 && ctest -j "$jobs" --output-on-failure)
    echo "== windows-i686 tests (wine32, the delivered files)"
    # The prefix (and qemu-i386's helper) is made once, before the tests start in parallel.
    scripts/wine32.sh "$PWD/build/windows-i686/wine" build/windows-i686/host/vantor-panel.exe list build/windows-i686/modules/Radios.gau >/dev/null
    (cd build/windows-i686 && ctest -j "$jobs" --output-on-failure)
    echo "== browser tests"
    node=$(bash scripts/node.sh)
    (cd tests/browser && npm ci --no-audit --no-fund && VANTOR_PANEL="$PWD/../../build/release/host/vantor-panel" "$node" --test --test-concurrency=1)
  fi
done
echo "== fuzzing"
bash scripts/fuzz.sh 60
