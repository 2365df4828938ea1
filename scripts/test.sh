#!/usr/bin/env bash
# The test command: installs what is missing, builds everything with warnings as errors, runs every
# test (the local S3 gateway is started and stopped by the tests' own CTest fixture) and ends with
# ctest's summary. Exits non-zero when any step or test fails.
#
# VELKORA_BUILD_DIR chooses the build folder (default: build/ in the checkout).
set -Eeuo pipefail

readonly ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
readonly BUILD="${VELKORA_BUILD_DIR:-$ROOT/build}"

# The steps, in order; each is a function step_<name>. The first that fails ends the run.
readonly STEPS=(install configure build test)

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

step_test() {
    (cd "$BUILD" && ctest -j8 --output-on-failure --no-tests=error) 2>&1 | tee "$BUILD/ctest.log"
}

# The gateway belongs to the fixture, whose cleanup test stops it; this catches a run that was
# interrupted before the cleanup could run.
stop_services() {
    "$ROOT/scripts/s3-server.sh" stop "$BUILD/s3-server" || true
}

print_summary() {
    echo "== summary"
    sed -n '/tests passed, .* failed out of/,$p' "$BUILD/ctest.log"
}

on_exit() {
    local status=$?
    trap - EXIT
    stop_services
    if ((status != 0)); then
        echo "test.sh: step '$CURRENT_STEP' failed (exit $status)" >&2
    fi
    exit "$status"
}

CURRENT_STEP=
trap on_exit EXIT
for CURRENT_STEP in "${STEPS[@]}"; do
    echo "== $CURRENT_STEP"
    "step_$CURRENT_STEP"
done
print_summary
