#!/usr/bin/env bash
# Builds everything and runs every test through the CMake presets (CMakePresets.json). With
# --sanitize the build uses the address and undefined-behaviour sanitizers (preset asan, build/asan);
# with --werror warnings fail the build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

preset=test
werror=OFF
for arg in "$@"; do
  case "$arg" in
    --sanitize) preset=asan ;;
    --werror) werror=ON ;;
    *) echo "test: unknown option $arg (use --sanitize, --werror)" >&2; exit 2 ;;
  esac
done
jobs=$(nproc)
cmake --preset "$preset" -DCRASHGAME_WERROR="$werror" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
# Tests that open a window run under a virtual display when there is no real one.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset "$preset" -j "$jobs"
fi
exec ctest --preset "$preset" -j "$jobs"
