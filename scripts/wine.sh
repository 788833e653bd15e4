#!/usr/bin/env bash
# Runs a 64-bit Windows program under wine64, headless and quiet, in a wine
# prefix of the build's own (first argument), never the user's.
#   scripts/wine.sh PREFIX PROGRAM.exe [ARGS...]
set -euo pipefail
export WINEPREFIX="$1"
shift
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer prompts
unset DISPLAY
mkdir -p "$WINEPREFIX"
# Debian's wine64 package alone puts its loader outside the PATH.
exec "$(command -v wine64 || echo /usr/lib/wine/wine64)" "$@"
