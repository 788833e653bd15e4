#!/usr/bin/env bash
# Runs a 32-bit Windows program under Debian's wine32, headless and quiet,
# in a wine prefix of the build's own (first argument), never the user's.
#   scripts/wine32.sh PREFIX PROGRAM.exe [ARGS...]
# The prefix is a 64-bit one whose syswow64 holds wine's i386 DLLs. Where
# the kernel cannot execute 32-bit programs, wine's 32-bit loader runs under
# qemu-i386, started directly (WINELOADERNOEXEC: no re-exec through a
# preloader) with scripts/wine32/qemu_mmap.c preloaded.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
export WINEPREFIX="$1"
shift
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer prompts
unset DISPLAY
loader=/usr/lib/wine/wine
i386_dlls=/usr/lib/i386-linux-gnu/wine/i386-windows
if [ ! -x "$loader" ] || [ ! -d "$i386_dlls" ]; then
  echo "wine32.sh: Debian's wine32:i386 is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

mkdir -p "$WINEPREFIX"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$(command -v wine64 || echo /usr/lib/wine/wine64)" wineboot --init >/dev/null 2>&1 || true
fi
syswow64="$WINEPREFIX/drive_c/windows/syswow64"
if [ ! -f "$syswow64/kernel32.dll" ]; then
  mkdir -p "$syswow64"
  cp -n "$i386_dlls"/* "$syswow64/"
fi

if "$loader" --version >/dev/null 2>&1; then
  exec "$loader" "$@"
fi

# $LIB is expanded by each process's own dynamic loader, so wine's 64-bit
# helpers (wineserver, services) find an empty library of their class
# instead of complaining about the 32-bit one.
shim_dir="$WINEPREFIX/qemu_mmap"
shim_source="$here/wine32/qemu_mmap.c"
if [ ! -f "$shim_dir/lib/i386-linux-gnu/qemu_mmap.so" ] || [ "$shim_source" -nt "$shim_dir/lib/i386-linux-gnu/qemu_mmap.so" ]; then
  mkdir -p "$shim_dir/lib/i386-linux-gnu" "$shim_dir/lib/x86_64-linux-gnu"
  gcc -m32 -O2 -shared -fPIC -o "$shim_dir/lib/i386-linux-gnu/qemu_mmap.so" "$shim_source"
  echo > "$shim_dir/empty.c"
  gcc -O2 -shared -fPIC -o "$shim_dir/lib/x86_64-linux-gnu/qemu_mmap.so" "$shim_dir/empty.c"
fi
export WINELOADERNOEXEC=1
exec qemu-i386 -E "LD_PRELOAD=$shim_dir/\$LIB/qemu_mmap.so" "$loader" "$@"
