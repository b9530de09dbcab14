#!/usr/bin/env bash
# Builds everything and runs every test. With --sanitize the build uses the address and
# undefined-behaviour sanitizers (build/asan); with --werror warnings fail the build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

dir=build/test
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
for arg in "$@"; do
  case "$arg" in
    --sanitize) dir=build/asan; flags+=(-DCRASHGAME_SANITIZE=ON -DCRASHGAME_BENCH=OFF) ;;
    --werror) flags+=(-DCRASHGAME_WERROR=ON) ;;
    *) echo "test: unknown option $arg (use --sanitize, --werror)" >&2; exit 2 ;;
  esac
done
jobs=$(nproc)
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
export ALSOFT_DRIVERS=null
# Tests that open a window run under a virtual display when there is no real one.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" ctest --test-dir "$dir" --output-on-failure -j "$jobs"
fi
exec ctest --test-dir "$dir" --output-on-failure -j "$jobs"
