#!/bin/sh
# run_all.sh FUZZ_BUILD JOBS LIMIT: runs every fuzz target of the build folder,
# JOBS at once, each on its corpus and its seeds, with the libFuzzer LIMIT
# (-runs=N or -max_total_time=S). Prints each target's runs, speed and new
# inputs; fails when a target found a crash.
set -u
build=$1 jobs=$2 limit=$3

run_one() {
  f=$1; name=$(basename "$f")
  mkdir -p "$build/corpus/$name" "$build/seeds/$name"
  if "$f" "$limit" -print_final_stats=1 -artifact_prefix="$build/$name-" \
       "$build/corpus/$name" "$build/seeds/$name" > "$build/$name.log" 2>&1; then
    stats=$(grep -E 'stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' "$build/$name.log" \
            | sed 's/stat:://' | tr -s ' \n' ' ')
    echo "== $name: $stats"
  else
    echo "== $name FAILED: see $build/$name.log"
    return 1
  fi
}

if [ "${1:-}" = "--one" ]; then shift; build=$1 limit=$2; run_one "$3"; exit; fi

status=0
xargs -P "$jobs" -n 1 "$0" --one "$build" "$limit" < "$build/fuzzers.txt" || status=1
exit $status
