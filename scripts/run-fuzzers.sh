#!/usr/bin/env bash
# Runs each fuzz target of a fuzz build for a bounded time, starting from the seeds in fuzz/corpus.
#   scripts/run-fuzzers.sh BUILD_DIR SECONDS [TARGET...]
# New inputs are kept in BUILD_DIR/corpus/TARGET (the seeds in the repository stay as they are);
# a finding is written to BUILD_DIR/findings and ends the run with an error. Once fixed, its input
# belongs in fuzz/corpus/TARGET, where the tests replay it.
set -euo pipefail
build=$1
seconds=$2
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(gsm codec display settings)
root=$(cd "$(dirname "$0")/.." && pwd)

mkdir -p "$build/findings"
export QT_QPA_PLATFORM=offscreen
# Memory that libraries below Qt keep for the whole process (fontconfig) is not a finding.
export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:print_suppressions=0"
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  echo "== fuzz_$t for ${seconds} s"
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -max_len=4096 \
    -artifact_prefix="$build/findings/$t-" "$build/corpus/$t" "$root/fuzz/corpus/$t" 2>"$build/fuzz_$t.log" \
    || { tail -40 "$build/fuzz_$t.log"; echo "fuzz_$t found a failing input: see $build/findings" >&2; exit 1; }
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$build/fuzz_$t.log"
done
