#!/usr/bin/env bash
# Flies FlightGear's Cessna 172P with this panel as a second screen: starts
# fgfs with its property server on 127.0.0.1, then the panel's viewer
# linked to it, and prints the address to open. Ctrl+C stops both.
#
#   bash scripts/fly-flightgear.sh [--port N] [--fg-port N] [--airport ICAO] [--fgfs-only]
#                                  [--approach ICAO RUNWAY [--distance NM] [--altitude FT]] [--fps N]
#
# --port: the viewer's (8080); --fg-port: FlightGear's property server (5501);
# --fgfs-only: starts FlightGear alone, in the foreground (for the end-to-end test);
# --approach: in the air on the runway's extended centreline, --distance out
# (8 NM) at --altitude (2500 ft) and 90 kt, engine running, instead of
# parked at --airport. Fly it at once: left alone the c172p soon spirals
# (the panel's AP and HDG or ALT buttons engage FlightGear's KAP 140).
# --fps: FlightGear's frames a second without a display (60); it answers
# the property server once a frame.
# Without a display FlightGear runs headless under Xvfb; with one it opens
# its window. FlightGear 2020.3 listens on every interface whatever it is
# told, so a small bind() wrapper (loopback-bind.c) is preloaded into it
# to keep its sockets on 127.0.0.1. FG_HOME (default build/flightgear/home)
# is reused between runs, which makes the next start faster.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
port=8080
fg_port=5501
airport=BIKF
fgfs_only=false
approach=()
distance=8
altitude=2500
fps=60
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port=$2; shift 2 ;;
    --fg-port) fg_port=$2; shift 2 ;;
    --airport) airport=$2; shift 2 ;;
    --fgfs-only) fgfs_only=true; shift ;;
    --approach)
      [ $# -ge 3 ] || { echo "fly-flightgear.sh: --approach needs an airport and a runway, e.g. --approach KSFO 28R" >&2; exit 2; }
      airport=$2; approach=("--runway=$3"); shift 3 ;;
    --distance) distance=$2; shift 2 ;;
    --altitude) altitude=$2; shift 2 ;;
    --fps)
      [[ $2 =~ ^[1-9][0-9]?[0-9]?$ ]] || { echo "fly-flightgear.sh: --fps must be a whole number from 1 to 999, not '$2'" >&2; exit 2; }
      fps=$2; shift 2 ;;
    *) echo "fly-flightgear.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

if ! command -v /usr/games/fgfs >/dev/null || ! dpkg-query -W -f='${Status}' flightgear-data-all 2>/dev/null | grep -q 'install ok installed' ||
   { [ -z "${DISPLAY:-}" ] && ! command -v Xvfb >/dev/null; }; then
  echo "Installing FlightGear (about 1.8 GB)..."
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends flightgear flightgear-data-all xvfb
fi

work=$root/build/flightgear
mkdir -p "$work/home"
export FG_HOME=${FG_HOME:-$work/home}
if [ ! -e "$work/loopback-bind.so" ] || [ scripts/loopback-bind.c -nt "$work/loopback-bind.so" ]; then
  cc -shared -fPIC -O2 -o "$work/loopback-bind.so" scripts/loopback-bind.c -ldl
fi
if [ "$fgfs_only" = false ] && [ ! -x build/release/host/vantor-panel ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(nproc)" --target vantor-panel
fi

pids=()
stop() {
  trap - INT TERM EXIT
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop EXIT
trap 'exit 130' INT TERM

fgfs_options=(--aircraft=c172p "--airport=$airport" --timeofday=noon --disable-sound --disable-terrasync
              --disable-real-weather-fetch --disable-ai-traffic --ignore-autosave
              "--telnet=socket,bi,60,127.0.0.1,$fg_port,tcp")
if [ ${#approach[@]} -gt 0 ]; then
  [[ $distance =~ ^[0-9]+([.][0-9]+)?$ ]] || { echo "fly-flightgear.sh: --distance must be a number of NM, not '$distance'" >&2; exit 2; }
  [[ $altitude =~ ^[0-9]+$ ]] || { echo "fly-flightgear.sh: --altitude must be a whole number of feet, not '$altitude'" >&2; exit 2; }
  # In the air with the engine running; the damage model stays out of it.
  fgfs_options+=("${approach[@]}" "--offset-distance=$distance" "--altitude=$altitude" --vc=90 --in-air
                 --prop:/fdm/jsbsim/settings/damage=false)
fi
if [ -z "${DISPLAY:-}" ]; then
  # Headless: a virtual screen of its own, and nothing drawn that nobody sees.
  display=99
  while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
  export DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1
  fgfs_options+=("--max-fps=$fps" --geometry=320x240 --disable-clouds --disable-clouds3d --fog-disable
                 --prop:/sim/rendering/draw-mask/terrain=false --prop:/sim/rendering/draw-mask/models=false
                 --prop:/sim/rendering/draw-mask/aircraft=false --prop:/sim/rendering/draw-mask/clouds=false)
fi
export DBUS_FATAL_WARNINGS=0
LD_PRELOAD="$work/loopback-bind.so${LD_PRELOAD:+:$LD_PRELOAD}" /usr/games/fgfs "${fgfs_options[@]}" >"$work/fgfs.log" 2>&1 &
pids+=($!)
echo "FlightGear is starting (20 to 40 s; its log: $work/fgfs.log), property server on 127.0.0.1:$fg_port"
if [ "$fgfs_only" = false ]; then
  # FlightGear's values win at every connection: nothing of the panel's is worth keeping.
  build/release/host/vantor-panel serve --port "$port" --flightgear "$fg_port" --state none &
  pids+=($!)
  echo "Open the panel in a browser once it prints its address; the FlightGear badge turns to 'connected' when the aircraft is ready."
fi
# Either one ending ends both.
wait -n
