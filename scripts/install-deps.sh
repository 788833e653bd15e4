#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the panel needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config binutils
  libcairo2-dev          # drawing: the art generators and the host renderer
  libstb-dev             # stb_image: BMP decoding in the host
  libpng-dev             # the PNG pictures the viewer streams
  zlib1g-dev             # gzip for the viewer's event stream
  fonts-dseg             # the seven/fourteen-segment face behind "Quartz"
  fonts-dejavu-core      # plain lettering on the art
  nlohmann-json3-dev     # JSON for dump, console and the viewer
  libcli11-dev           # command line parsing
  libcpp-httplib-dev     # the viewer's HTTP server
  libqrencode-dev        # QR codes of the links that let tablets into a shared viewer
  libgtest-dev libgmock-dev  # unit tests
  libbenchmark-dev       # frame benchmarks
  chromium               # the browser the viewer's page is tested in
  clang libclang-rt-14-dev  # libFuzzer and the sanitizer runtimes for the fuzz targets
  llvm                   # llvm-symbolizer: readable stacks in the fuzz targets' reports
  g++-mingw-w64-i686     # the Windows module files a simulator loads (32-bit DLLs)
  g++-mingw-w64-x86-64   # their 64-bit twins and the Windows host that runs them in the tests
  binutils-mingw-w64     # windres (bitmap and version resources) and the Windows linker
  wine64                 # runs the 64-bit Windows host and its tests here, headless
  wine32:i386            # runs the 32-bit host, its tests and the module probe against the delivered files
  qemu-user              # qemu-i386: starts 32-bit wine where the kernel cannot execute 32-bit programs
  gcc-multilib           # builds scripts/wine32/qemu_mmap.c, which wine32 needs under qemu-i386
  flightgear flightgear-data-all  # the simulator the panel links to (fly-flightgear.sh, the end-to-end test)
  xvfb                   # a screen for FlightGear where there is none
  iproute2               # ss: the end-to-end test checks FlightGear listens on this machine only
  curl                   # scripts/bench.sh: a browser's stream and requests to the server it measures
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node runs the browser tests; a machine may already have its own node and
# npm, which Debian's packages would clash with.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  # wine32 is a package of the i386 architecture.
  dpkg --print-foreign-architectures | grep -qx i386 || $SUDO dpkg --add-architecture i386
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Debian 12's own nodejs is 18; the browser tests need 20 or later.
bash "$(dirname "$0")/node.sh" >/dev/null
