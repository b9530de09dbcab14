#!/usr/bin/env bash
# The house style: clang-tidy (.clang-tidy) over the engine core, the scene layer, the settings table
# and the economy, within a time limit, failing on a finding; clang-format (.clang-format) is only
# reported: the files it would change are listed, the run does not fail on them.
# Usage: scripts/check_style.sh [BUILD_DIR]   (a configured tree with compile_commands.json; default build/test)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
limit=${STYLE_TIME_LIMIT:-300}
[ -f "$build/compile_commands.json" ] || cmake --preset test >/dev/null

mapfile -t tidy_files < <(git ls-files 'platform/core/*.cpp' 'platform/scene/*.cpp' 'platform/device/settings_table.cpp' 'economy/*.cpp')
echo "check_style: clang-tidy over ${#tidy_files[@]} files (at most ${limit} s)"
status=0
printf '%s\n' "${tidy_files[@]}" |
  timeout "$limit" xargs -P 4 -n 4 clang-tidy -p "$build" --quiet 2>/dev/null || status=$?
if [ "$status" -eq 124 ]; then
  echo "check_style: clang-tidy did not finish within ${limit} s" >&2
  exit 1
elif [ "$status" -ne 0 ]; then
  echo "check_style: clang-tidy found the faults above" >&2
  exit 1
fi

mapfile -t sources < <(git ls-files '*.cpp' '*.hpp')
unformatted=()
for f in "${sources[@]}"; do
  clang-format --dry-run "$f" 2>&1 | grep -q . && unformatted+=("$f")
done
echo "check_style: clang-format would change ${#unformatted[@]} of ${#sources[@]} files (reported, not enforced)"
for f in "${unformatted[@]:0:20}"; do echo "  $f"; done
exit 0
