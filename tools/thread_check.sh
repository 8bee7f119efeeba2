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
    "CardFaultTest *Removal*Threads*"
    "CardFaultTest *Storm*"
    "ZorDeviceModelTest DeviceOpen.ConcurrentOpensLetExactlyOneWin:IrpPath.ACompletionFromAnotherThread*"
    "VdBrak2PcmciaIrqTest *AnotherThread*"
    "VdBrak2PcmciaStdTest *TwoThreads*"
    "VdNicPcmciaRegistersTest *UnderThreads*"
    "ZorDspTest *AnotherThread*"
    "MachineCardRemovalTest *MidTraffic*"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZOR_LIB_DIR=$PWD/$build/lib
export ZOR_CE_ROOT=$work/ce-%p

# One check: the program's cases under DRD; its log and its time in the work folder.
run_check() {
    local index=$1 program=$2 filter=$3 started=$SECONDS
    # Fair scheduling: a thread that waits by yielding gives the others their turn.
    if valgrind --tool=drd --fair-sched=yes --error-exitcode=42 --suppressions="$suppressions" --num-callers=30 \
        "$build/bin/$program" --gtest_filter="$filter" >"$work/$index.log" 2>&1; then
        echo "thread check: $program ($filter): clean, $((SECONDS - started)) s" >"$work/$index.result"
    else
        echo "thread check: $program ($filter): FAILED" >"$work/$index.result"
    fi
}

# Valgrind runs a program's threads one at a time: the programs run side by side, a core each
# (ZOR_THREAD_CHECK_JOBS: at most that many at once).
jobs=${ZOR_THREAD_CHECK_JOBS:-$(nproc)}
running=0
for index in "${!checks[@]}"; do
    check=${checks[$index]}
    run_check "$index" "${check%% *}" "${check#* }" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

status=0
for index in "${!checks[@]}"; do
    cat "$work/$index.result"
    if grep -q FAILED "$work/$index.result"; then
        cat "$work/$index.log" >&2
        status=1
    fi
done
exit $status
