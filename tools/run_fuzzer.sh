#!/usr/bin/env bash
# Builds the request fuzzer (the fuzz preset: clang, libFuzzer, ASan+UBSan) and runs it by hand.
#   tools/run_fuzzer.sh [--firmware] [seconds [workers]]    defaults: 600 seconds, half of the cores
# The workers run in libFuzzer's fork mode and share one corpus, which grows in
# build/fuzz/run/corpus from the seeds in tests/reliability/corpus; what they find (crashing
# inputs, sanitizer reports asan.<pid> and ubsan.<pid>, the fuzzer's own findings in
# findings.log) lands in build/fuzz/run/findings. With --firmware the inputs run beside the
# firmware on the first processor and also reach the devices it hosts (ZOR_FUZZ_FIRMWARE); such
# inputs grow a corpus of their own, kept with their findings in build/fuzz/run-firmware. An input is replayed with build/fuzz/bin/RequestFuzzer <file>, under
# ZOR_FUZZ_FIRMWARE=1 for one of the firmware session.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: $0 [--firmware] [seconds [workers]]" >&2
    exit 2
}

run=build/fuzz/run
firmware=0
if [ "${1:-}" = --firmware ]; then
    firmware=1
    run=build/fuzz/run-firmware
    shift
fi
case "${1:-}" in -*) usage ;; esac
[ $# -le 2 ] || usage

seconds=${1:-600}
cores=$(nproc)
workers=${2:-$(( cores > 1 ? cores / 2 : 1 ))}

command -v clang++ >/dev/null || { echo "clang++ is needed: apt-get install clang" >&2; exit 2; }
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

mkdir -p "$run/corpus" "$run/findings"
cp -n tests/reliability/corpus/* "$run/corpus/"
export ZOR_LIB_DIR=$PWD/build/fuzz/lib
# Set either way: a value left in the caller's environment would mix the sessions' corpora.
if [ "$firmware" -eq 1 ]; then
    export ZOR_FUZZ_FIRMWARE=1
else
    unset ZOR_FUZZ_FIRMWARE
fi
# The workers keep no log: their findings and sanitizer reports go to files beside the inputs.
export ZOR_FUZZ_FINDINGS_LOG=$PWD/$run/findings/findings.log
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$PWD/$run/findings/asan
export UBSAN_OPTIONS=${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=$PWD/$run/findings/ubsan
cd "$run"
exec ../bin/RequestFuzzer -fork="$workers" -ignore_crashes=1 -max_total_time="$seconds" \
    -artifact_prefix=findings/ -print_final_stats=1 corpus
