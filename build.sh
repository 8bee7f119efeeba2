#!/usr/bin/env bash
# One command for a fresh machine.
#   ./build.sh test   install what is missing, check the includes against the tree's plan,
#                     build both configurations, run every test (the bounded seeded run of the
#                     request fuzzer and the fault tables among them), the thread check under
#                     valgrind's DRD and the coverage-guided request fuzzer for a minute
#                     (ZOR_FUZZ_CI_SECONDS: another time, 0 leaves it out)
#   ./build.sh run    install what is missing, build the release configuration and run the
#                     device-tree enumerator on the simulated card: in a terminal its window,
#                     typed keys ('a' lists, 'q' quits); otherwise by script, then its log
set -euo pipefail
cd "$(dirname "$0")"

need_install() {
    # The 32-bit C++ runtime and sanitizers come with g++-multilib.
    echo 'int main(){}' | g++ -m32 -x c++ -fsanitize=address,undefined - -o /dev/null 2>/dev/null && return 1
    return 0
}

need_fuzzer_toolchain() {
    # libFuzzer and clang's sanitizer runtimes for i386 (clang's runtime package).
    echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
        clang++ -m32 -x c++ -fsanitize=fuzzer,address,undefined - -o /dev/null 2>/dev/null && return 1
    return 0
}

install_deps() {
    local pkgs=()
    need_install && pkgs+=(g++-multilib)
    command -v ninja >/dev/null || pkgs+=(ninja-build)
    # The format check pins the version the style was settled with.
    command -v clang-format-14 >/dev/null || pkgs+=(clang-format-14)
    command -v cmake >/dev/null || pkgs+=(cmake)
    command -v python3 >/dev/null || pkgs+=(python3)
    # A test runs a sample in a real terminal.
    command -v tmux >/dev/null || pkgs+=(tmux)
    [ -d /usr/src/googletest ] || pkgs+=(googletest)
    # Benchmarks link the 32-bit Google Benchmark.
    [ -f /usr/lib/i386-linux-gnu/cmake/benchmark/benchmarkConfig.cmake ] || pkgs+=(libbenchmark-dev:i386)
    # The outside judge of the DSP model's tone functions links the 32-bit spandsp (tests only).
    [ -f /usr/include/i386-linux-gnu/spandsp.h ] || pkgs+=(libspandsp-dev:i386)
    # The thread check runs the release tests under valgrind's DRD; the request fuzzer is built
    # with clang, whose libFuzzer and sanitizer runtimes come in their own package.
    command -v valgrind >/dev/null || pkgs+=(valgrind)
    need_fuzzer_toolchain && pkgs+=(clang libclang-rt-dev)
    if [ ${#pkgs[@]} -gt 0 ]; then
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo=sudo
        dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${pkgs[@]}"
    fi
}

build() {
    local preset=$1
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
}

# The request fuzzer for a short while on a copy of its seed corpus: a crash, a sanitizer report
# or one of the fuzzer's findings fails the run (the input lands in build/fuzz/).
fuzz_briefly() {
    local seconds=$1 run status=0
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz
    run=$(mktemp -d)
    cp tests/reliability/corpus/* "$run/"
    ZOR_LIB_DIR="$PWD/build/fuzz/lib" build/fuzz/bin/RequestFuzzer -max_total_time="$seconds" \
        -print_final_stats=1 -artifact_prefix=build/fuzz/ "$run" >build/fuzz/brief-run.log 2>&1 || status=$?
    rm -rf "$run"
    if [ "$status" -ne 0 ]; then
        tail -80 build/fuzz/brief-run.log >&2
    else
        tail -8 build/fuzz/brief-run.log
    fi
    return "$status"
}

case "${1:-test}" in
    test)
        install_deps
        # The includes keep the plan of the tree before anything is built.
        python3 tools/check_dependencies.py
        tools/check_format.sh
        for preset in diag release; do
            build "$preset"
            # Here tmux is installed: the terminal test must run, not skip.
            ZOR_REQUIRE_TMUX=1 ctest --preset "$preset"
        done
        tools/thread_check.sh build/release
        seconds=${ZOR_FUZZ_CI_SECONDS:-60}
        [ "$seconds" -eq 0 ] || fuzz_briefly "$seconds"
        ;;
    run)
        install_deps
        cmake --preset release >/dev/null
        cmake --build --preset release --target EnumZorDevices
        program=build/release/bin/EnumZorDevices
        if [ -t 0 ] && [ -t 1 ]; then
            "$program" /Za
        else
            # No terminal to show the window in: the keys come from the command string, and the
            # listing is the log the program writes beside itself.
            status=0
            "$program" /Zaq || status=$?
            cat "$program.log"
            exit "$status"
        fi
        ;;
    *)
        echo "usage: $0 [test|run]" >&2
        exit 2
        ;;
esac
