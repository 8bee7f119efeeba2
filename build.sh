#!/usr/bin/env bash
# One command for a fresh machine.
#   ./build.sh test   install what is missing, check the includes against the tree's plan,
#                     build both configurations, run every test
set -euo pipefail
cd "$(dirname "$0")"

need_install() {
    # The 32-bit C++ runtime and sanitizers come with g++-multilib.
    echo 'int main(){}' | g++ -m32 -x c++ -fsanitize=address,undefined - -o /dev/null 2>/dev/null && return 1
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
    [ -d /usr/src/googletest ] || pkgs+=(googletest)
    # Benchmarks link the 32-bit Google Benchmark.
    [ -f /usr/lib/i386-linux-gnu/cmake/benchmark/benchmarkConfig.cmake ] || pkgs+=(libbenchmark-dev:i386)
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

case "${1:-test}" in
    test)
        install_deps
        # The includes keep the plan of the tree before anything is built.
        python3 tools/check_dependencies.py
        tools/check_format.sh
        for preset in diag release; do
            build "$preset"
            ctest --preset "$preset"
        done
        ;;
    *)
        echo "usage: $0 [test]" >&2
        exit 2
        ;;
esac
