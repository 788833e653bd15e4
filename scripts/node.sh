#!/usr/bin/env bash
# Prints the path of a Node.js of version 20 or later, the least that the
# browser tests' playwright-core and `node --test --test-concurrency` take.
# The machine's own node when it is recent enough; otherwise (Debian 12's
# own nodejs is 18) Node.js 20 from the npm registry's node-linux-<arch>
# package, installed once with npm into build/node.
set -euo pipefail
cd "$(dirname "$0")/.."
version=20.20.2
if command -v node >/dev/null && [ "$(node -p 'process.versions.node.split(".")[0]')" -ge 20 ]; then
  command -v node
  exit 0
fi
case "$(uname -m)" in
  x86_64) arch=x64 ;;
  aarch64) arch=arm64 ;;
  *) echo "scripts/node.sh: no Node.js $version package for $(uname -m); install Node.js 20 or later" >&2; exit 1 ;;
esac
node="$PWD/build/node/node_modules/node-linux-$arch/bin/node"
if [ ! -x "$node" ] || [ "$("$node" -p process.versions.node)" != "$version" ]; then
  mkdir -p build/node
  npm install --prefix build/node --no-save --no-audit --no-fund "node-linux-$arch@$version" >&2
fi
echo "$node"
