#!/usr/bin/env bash
# Builds the tree with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ (RelWithDebInfo, no benchmarks) and runs every test there.
# A memory error or undefined behaviour anywhere, in a test or in the kasa
# and fpsim a test starts, fails that test. Run scripts/setup.sh first for
# the packages. KASA_SANITIZE_BUILD names another build folder; KASA_CCACHE=OFF
# compiles without ccache; KASA_UNITY_BUILD=OFF compiles file by file.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KASA_SANITIZE_BUILD:-build-sanitize}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKASA_SANITIZE=ON \
  -DKASA_BENCHMARKS=OFF -DKASA_WERROR=ON -DKASA_UNITY_BUILD=${KASA_UNITY_BUILD:-ON} ${KASA_CCACHE:+-DKASA_CCACHE=$KASA_CCACHE}
cmake --build "$build" -j "$(nproc)"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Leak detection stays on, but not for fontconfig's lifetime caches (see the file).
# The terminal tests wait for screens by the clock; a sanitized kasa is slower.
export KASA_TEST_SLOW=${KASA_TEST_SLOW:-4}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
# Twice as many tests at once as there are cores, as scripts/test.sh runs them.
ctest --test-dir "$build" --output-on-failure -j "$(( $(nproc) * 2 ))" --timeout 600
