#!/usr/bin/env bash
# Installs what is missing, builds a release and starts 墨笺锦匣.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j2

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  cat >&2 <<MSG
墨笺锦匣 needs a graphical display, and this session has none (DISPLAY is not set).
Start it from a desktop session, or inside a virtual display:
    xvfb-run -a "$build/mjjx.bin"
MSG
  exit 1
fi
exec "$build/mjjx.bin"
