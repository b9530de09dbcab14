#!/usr/bin/env bash
# Builds the game and starts it: in a window when there is a display, otherwise the headless demo run.
# Extra arguments go to crashgame (for example: scripts/play.sh --fullscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
cmake --preset release -DCRASHGAME_TESTS=OFF -DCRASHGAME_BENCH=OFF >/dev/null
cmake --build build/release --target crashgame -j "$jobs" >/dev/null
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/app/crashgame "$@"
fi
echo "play: no display found, playing the demo run headless" >&2
exec build/release/app/crashgame --headless --demo "$@"
