#!/usr/bin/env bash
# Takes the picture of the viewer that README.md and docs/viewer.md show
# (docs/viewer.png, or the file named) in Debian's Chromium. Build the
# release preset first; the tests never write it.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/viewer.png}")
node=$(bash scripts/node.sh)
cd tests/browser
npm ci --no-audit --no-fund >/dev/null
VANTOR_PANEL="$PWD/../../build/release/host/vantor-panel" "$node" screenshot.mjs "$out"
