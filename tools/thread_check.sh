#!/usr/bin/env bash
# The thread check: the concurrency tests of a build without sanitizers (valgrind does not run
# with them) under valgrind's DRD. A report fails the check, except the stand-ins' documented
# notification after the unlock (tests/reliability/drd.supp).
#   tools/thread_check.sh [build folder, default build/release]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
suppressions=tests/reliability/drd.supp
command -v valgrind >/dev/null || { echo "valgrind is needed: apt-get install valgrind" >&2; exit 2; }

# Program and the cases to run: the tests where several threads meet in the driver, the OS layer,
# the stream shell and the stand-ins.
checks=(
    "VdDriverConcurrencyTest *"
    "ZorDriverCoreTest *Concurrency*"
    "ZorDeviceCoreTest VdFsFifoConcurrency.OneInserterTwoReadersLoseAndCorruptNothing"
    "ZorStreamDriverTest *Close*:*Interrupt*"
    "OsaLockTest *"
    "OsaEventTest *"
    "WinceKernelTests *Thread*:*Sync*"
    "CardServicesTest *"
    "ZorHwDllUserEventNumbersTest *"
    "CardFaultTest *Removal*Threads*:*Storm*"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZOR_LIB_DIR=$PWD/$build/lib
export ZOR_CE_ROOT=$work/ce-%p
status=0
for check in "${checks[@]}"; do
    program=${check%% *}
    filter=${check#* }
    log=$work/$program.log
    started=$SECONDS
    if valgrind --tool=drd --error-exitcode=42 --suppressions="$suppressions" --num-callers=30 \
        "$build/bin/$program" --gtest_filter="$filter" >"$log" 2>&1; then
        echo "thread check: $program ($filter): clean, $((SECONDS - started)) s"
    else
        echo "thread check: $program ($filter): FAILED" >&2
        cat "$log" >&2
        status=1
    fi
done
exit $status
