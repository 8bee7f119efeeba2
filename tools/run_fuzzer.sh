#!/usr/bin/env bash
# Builds the request fuzzer (the fuzz preset: clang, libFuzzer, ASan+UBSan) and runs it by hand.
#   tools/run_fuzzer.sh [seconds [workers]]    defaults: 600 seconds, half of the cores
# The workers run in libFuzzer's fork mode and share one corpus, which grows in
# build/fuzz/run/corpus from the seeds in tests/reliability/corpus; what they find (crashing
# inputs, sanitizer reports asan.<pid> and ubsan.<pid>, the fuzzer's own findings in
# findings.log) lands in build/fuzz/run/findings. An input is replayed with:
# build/fuzz/bin/RequestFuzzer <file>
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
cores=$(nproc)
workers=${2:-$(( cores > 1 ? cores / 2 : 1 ))}

command -v clang++ >/dev/null || { echo "clang++ is needed: apt-get install clang" >&2; exit 2; }
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

run=build/fuzz/run
mkdir -p "$run/corpus" "$run/findings"
cp -n tests/reliability/corpus/* "$run/corpus/"
export ZOR_LIB_DIR=$PWD/build/fuzz/lib
# The workers keep no log: their findings and sanitizer reports go to files beside the inputs.
export ZOR_FUZZ_FINDINGS_LOG=$PWD/$run/findings/findings.log
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$PWD/$run/findings/asan
export UBSAN_OPTIONS=${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=$PWD/$run/findings/ubsan
cd "$run"
exec ../bin/RequestFuzzer -fork="$workers" -ignore_crashes=1 -max_total_time="$seconds" \
    -artifact_prefix=findings/ -print_final_stats=1 corpus
