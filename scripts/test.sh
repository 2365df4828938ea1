#!/usr/bin/env bash
# The test command: installs what is missing, builds everything with warnings as errors, runs every
# test (the local S3 gateway is started and stopped by the tests' own CTest fixture), then runs the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, the concurrent-calls
# stress test under ThreadSanitizer and the fuzz targets for a bounded time, each in a build of its
# own. Ends with the time of each step and ctest's summaries. Exits non-zero when any step or test
# fails.
#
# VELKORA_BUILD_DIR chooses the build folder (default: build/ in the checkout); the sanitizer and
# fuzz builds sit beside it, with the suffixes -asan, -tsan and -fuzz.
set -Eeuo pipefail

readonly ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
readonly BUILD="${VELKORA_BUILD_DIR:-$ROOT/build}"
readonly ASAN_BUILD="$BUILD-asan"
readonly TSAN_BUILD="$BUILD-tsan"
readonly FUZZ_BUILD="$BUILD-fuzz"

# The steps, in order; each is a function step_<name>. The first that fails ends the run.
readonly STEPS=(install configure build test asan_build asan_test tsan_build tsan_test fuzz_build
                fuzz_test)

# GCC 12's sanitizer runtime takes some dynamic TLS blocks of the libraries that the loaded module
# brings in (curl, OpenSSL) for old glibc headers, and LeakSanitizer's tracer then crashes at exit
# ("Tracer caught signal 11"), a known runtime bug fixed in later releases. Not intercepting
# __tls_get_addr avoids it; threads' static TLS is still scanned for pointers.
readonly SANITIZER_ASAN_OPTIONS="intercept_tls_get_addr=0:detect_leaks=1"
readonly SANITIZER_UBSAN_OPTIONS="print_stacktrace=1"

# The project's one package list is in install-deps.sh (the demo uses it too).
step_install() {
    "$ROOT/scripts/install-deps.sh"
}

step_configure() {
    cmake -S "$ROOT" -B "$BUILD" -DVELKORA_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
}

step_build() {
    cmake --build "$BUILD" -j"$(nproc)"
}

# run_ctest BUILD_DIR [CTEST_ARGUMENTS...]: runs the build's tests, keeping the output in its
# ctest.log for the summary.
run_ctest() {
    local build="$1"
    shift
    (cd "$build" && ctest --output-on-failure --no-tests=error "$@") 2>&1 | tee "$build/ctest.log"
}

step_test() {
    run_ctest "$BUILD" -j8
}

# The sanitizer builds leave out -Werror: GCC warns falsely under sanitizer instrumentation (for
# example -Wmaybe-uninitialized inside <regex>), and the main build already holds the warning gate.
step_asan_build() {
    cmake -S "$ROOT" -B "$ASAN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVELKORA_SANITIZE=address,undefined
    cmake --build "$ASAN_BUILD" -j"$(nproc)"
}

step_asan_test() {
    ASAN_OPTIONS="$SANITIZER_ASAN_OPTIONS" UBSAN_OPTIONS="$SANITIZER_UBSAN_OPTIONS" \
        run_ctest "$ASAN_BUILD" -j8
}

# Only the stress test and what it needs: the module, the test host, the gateway fixture.
step_tsan_build() {
    cmake -S "$ROOT" -B "$TSAN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKORA_SANITIZE=thread
    cmake --build "$TSAN_BUILD" -j"$(nproc)" --target e2e_stress_concurrent_calls
}

step_tsan_test() {
    TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
        run_ctest "$TSAN_BUILD" -R '^ConcurrentCalls\.'
}

# libFuzzer needs clang; the fuzz targets carry address and undefined-behaviour checks.
step_fuzz_build() {
    CC=clang CXX=clang++ cmake -S "$ROOT" -B "$FUZZ_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVELKORA_WERROR=ON -DVELKORA_SANITIZE=address,undefined -DVELKORA_FUZZ=ON \
        -DVELKORA_FUZZ_SECONDS=60
    cmake --build "$FUZZ_BUILD" -j"$(nproc)" \
        --target velkora_sdk_parser_fuzzer velkora_plugin_callback_fuzzer
}

step_fuzz_test() {
    ASAN_OPTIONS="$SANITIZER_ASAN_OPTIONS" UBSAN_OPTIONS="$SANITIZER_UBSAN_OPTIONS" \
        run_ctest "$FUZZ_BUILD" -j4 -L fuzz
}

# Each gateway belongs to its build's fixture, whose cleanup test stops it; this catches a run
# that was interrupted before the cleanup could run.
stop_services() {
    local build
    for build in "$BUILD" "$ASAN_BUILD" "$TSAN_BUILD" "$FUZZ_BUILD"; do
        if [[ -d "$build/s3-server" ]]; then
            "$ROOT/scripts/s3-server.sh" stop "$build/s3-server" || true
        fi
    done
}

# The time of each step, the sanitizer and fuzz runs' results, then the main suite's summary.
print_summary() {
    echo "== summary"
    printf '%s\n' "${STEP_TIMES[@]}"
    local build
    for build in "$ASAN_BUILD" "$TSAN_BUILD" "$FUZZ_BUILD"; do
        echo "$(basename "$build"): $(grep -m1 'tests passed, .* failed out of' "$build/ctest.log")"
    done
    sed -n '/tests passed, .* failed out of/,$p' "$BUILD/ctest.log"
}

on_exit() {
    local status=$?
    trap - EXIT
    stop_services
    if ((status != 0)); then
        printf '%s\n' "${STEP_TIMES[@]}" >&2
        echo "test.sh: step '$CURRENT_STEP' failed (exit $status)" >&2
    fi
    exit "$status"
}

CURRENT_STEP=
STEP_TIMES=()
trap on_exit EXIT
for CURRENT_STEP in "${STEPS[@]}"; do
    echo "== $CURRENT_STEP"
    started=$SECONDS
    "step_$CURRENT_STEP"
    STEP_TIMES+=("$(printf '%-14s %4d s' "$CURRENT_STEP" $((SECONDS - started)))")
done
print_summary
