#!/usr/bin/env bash
# Runs every benchmark in full: installs what is missing, builds in release mode, starts its own
# gateway (with room for the 1 GiB objects), measures Velkora beside boto3, a bare libcurl floor
# and curl's command, on loopback and, for the large objects, also over a network-like link (the
# shaped relay: 25 MB/s and 10 ms each way per connection), stops the gateway and prints one
# table. The figures also go, as JSON lines, to the file named on the command line.
#
#   scripts/bench.sh RESULTS.jsonl [--smoke]
set -Eeuo pipefail

readonly ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
readonly BUILD="${VELKORA_BENCH_BUILD_DIR:-$ROOT/build-bench}"
readonly SERVER="$BUILD/s3-server"

if (($# < 1)); then
    echo "usage: scripts/bench.sh RESULTS.jsonl [--smoke]" >&2
    exit 2
fi
readonly OUT="$(realpath -m "$1")"
shift

"$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target Velkora.fmx velkora_driver floor_driver shaped_relay

trap '"$ROOT/scripts/s3-server.sh" stop "$SERVER" >/dev/null 2>&1 || true' EXIT
S3_SERVER_MEMSTORE_MB=6144 "$ROOT/scripts/s3-server.sh" start "$SERVER" >/dev/null
/usr/bin/python3 "$ROOT/bench/run.py" --env "$SERVER/env" --build "$BUILD" --out "$OUT" "$@"
