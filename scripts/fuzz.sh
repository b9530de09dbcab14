#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/targets.txt with clang under the address and undefined-
# behaviour sanitizers (build/fuzz) and runs each of them for a bounded time.
#
#   scripts/fuzz.sh [SECONDS]        each target SECONDS (default 60)
#   scripts/fuzz.sh --budget TOTAL   TOTAL seconds shared by all targets (CI: .ci/run)
#   scripts/fuzz.sh ... --only NAME  one target
#
# Corpora grow in build/fuzz/corpus/NAME (seeded from the shipped assets; never committed). A fault
# found is printed with its input (base64) and the input is kept in build/fuzz/finds/NAME/: mend it
# and copy the input to fuzz/regressions/NAME/, where the test build replays it for good. A find
# does not fail this script (a bounded run finds things by chance); a build that fails does.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
budget=""
only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --budget) budget="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    [0-9]*) seconds="$1"; shift ;;
    *) echo "fuzz: unknown option $1 (use SECONDS, --budget TOTAL, --only NAME)" >&2; exit 2 ;;
  esac
done

bash scripts/setup.sh
dir=build/fuzz
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCRASHGAME_FUZZ=ON -DCRASHGAME_TESTS=OFF -DCRASHGAME_BENCH=OFF >/dev/null
cmake --build "$dir" --target fuzzers -j "${FUZZ_JOBS:-$(nproc)}"

mapfile -t targets < <(grep -E '^[a-z]' fuzz/targets.txt | awk -v only="$only" 'only == "" || $1 == only')
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no target named $only in fuzz/targets.txt" >&2; exit 2; }
if [ -n "$budget" ]; then
  seconds=$(( budget / ${#targets[@]} ))
  [ "$seconds" -ge 1 ] || seconds=1
fi

export ALSOFT_DRIVERS=null
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
finds=0
summary=()
for line in "${targets[@]}"; do
  read -r name seeds <<<"$line"
  corpus="$dir/corpus/$name"
  kept="$dir/finds/$name"
  mkdir -p "$corpus" "$kept"
  # libFuzzer mutates folders only: the seeds (files or folders) are copied in, flattened.
  for seed in $seeds; do
    [ -e "$seed" ] || { echo "fuzz: $name: no seeds at $seed" >&2; continue; }
    find "$seed" -type f -size -1024k -print0 2>/dev/null | while IFS= read -r -d '' file; do
      cp -n "$file" "$corpus/seed-$(echo "$file" | tr '/' '_')" 2>/dev/null || true
    done
  done
  dict=()
  [ -f "fuzz/$name.dict" ] && dict=("-dict=fuzz/$name.dict")
  log="$dir/$name.log"
  status=0
  "$dir/fuzz/fuzz_$name" "$corpus" "${dict[@]}" -max_total_time="$seconds" -max_len=65536 -timeout=20 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$kept/" >"$log" 2>&1 || status=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
  runs=${runs:-0}
  if [ "$status" -eq 0 ]; then
    summary+=("fuzz: $name: $runs runs in ${seconds}s, no fault")
  else
    finds=$((finds + 1))
    summary+=("fuzz: $name: FOUND A FAULT after $runs runs (exit $status)")
    echo "==== fuzz: $name found a fault; the report:" >&2
    grep -E 'ERROR|SUMMARY|runtime error|#[0-9]+ 0x|==[0-9]+==' "$log" | head -60 >&2 || tail -40 "$log" >&2
    for input in "$kept"/*; do
      [ -f "$input" ] || continue
      echo "==== fuzz: the input, kept at $input ($(stat -c %s "$input") bytes), as base64:" >&2
      head -c 4096 "$input" | base64 >&2
    done
    echo "==== fuzz: mend the fault, then copy the input to fuzz/regressions/$name/" >&2
  fi
done
printf '%s\n' "${summary[@]}"
if [ "$finds" -gt 0 ]; then
  echo "fuzz: $finds target(s) found a fault this run; the inputs are kept under $dir/finds/ (not a failure of this run)"
fi
