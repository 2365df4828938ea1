#!/usr/bin/env bash
# The main command: builds Velkora, starts the local S3 gateway and walks through the functions
# with the test host fmhost, printing each call beside its answer; the gateway stops at the end.
#
#   scripts/demo.sh
#
# Settings: BUILD_DIR (default: build in the repository), JOBS (parallel build jobs).
set -Eeuo pipefail

readonly SCRIPTS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
readonly ROOT="$(dirname "$SCRIPTS")"
readonly BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
readonly JOBS="${JOBS:-$(nproc)}"
# The call scripts name their files here.
readonly WORK=/tmp/velkora-demo
readonly BUCKET=velkora-demo
readonly PAGE_LIMIT=20
readonly FMHOST="$BUILD_DIR/host/fmhost"

GATEWAY=""
cleanup() {
    if [[ -n $GATEWAY ]]; then
        "$SCRIPTS/s3-server.sh" stop "$GATEWAY" || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

heading() { printf '\n== %s\n' "$*"; }
fail() {
    echo "demo: $*" >&2
    exit 1
}

# Prints the calls beside the answers (one line each, as fmhost --quote writes them); the "##"
# lines among them become headings.
show() {
    local -n show_lines=$1
    local -n show_answers=$2
    local line index=0
    for line in "${show_lines[@]}"; do
        if [[ $line == '## '* ]]; then
            heading "${line#\#\# }"
        elif [[ -n ${line//[[:space:]]/} && $line != '#'* ]]; then
            # The secret key is never shown, not even the local gateway's.
            printf '  %-72s -> %s\n' "${line//"$AWS_SECRET_ACCESS_KEY"/'{secret key}'}" \
                "${show_answers[index]}"
            index=$((index + 1))
        fi
    done
}

# The call scripts name the gateway's keys by placeholders, "{access key}" and "{secret key}";
# the keys are settings of s3-server.sh and reach fmhost through a pipe, never a file.
with_keys() {
    local line
    for line in "$@"; do
        line=${line//'{access key}'/$AWS_ACCESS_KEY_ID}
        printf '%s\n' "${line//'{secret key}'/$AWS_SECRET_ACCESS_KEY}"
    done
}

# Runs a call script in one fmhost session; its answers stay in ANSWERS.
walk_script() {
    local script=$1 lines=()
    mapfile -t lines <"$script"
    "$FMHOST" --quote --script <(with_keys "${lines[@]}") >"$WORK/answers"
    mapfile -t ANSWERS <"$WORK/answers"
    show lines ANSWERS
}

# Runs the given calls in one fmhost session; their answers stay in ANSWERS.
walk_calls() {
    local calls=("$@")
    "$FMHOST" --quote "${calls[@]}" >"$WORK/answers"
    mapfile -t ANSWERS <"$WORK/answers"
    show calls ANSWERS
}

# The answer (from ANSWERS) of the last call of the script lines that contains the text.
answer_of() {
    local -n script_lines=$1
    local pattern=$2 line index=0 found=""
    for line in "${script_lines[@]}"; do
        [[ -z ${line//[[:space:]]/} || $line == '#'* ]] && continue
        [[ $line == *"$pattern"* ]] && found=${ANSWERS[index]}
        index=$((index + 1))
    done
    echo "$found"
}

heading "Installing what is missing"
"$SCRIPTS/install-deps.sh"

heading "Building the module and the test host"
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target Velkora.fmx fmhost

heading "Starting the local S3 gateway"
rm -rf "$WORK"
mkdir -p "$WORK"
GATEWAY="$(mktemp -d /tmp/velkora-demo-gateway.XXXXXX)"
"$SCRIPTS/s3-server.sh" start "$GATEWAY" >/dev/null
set -a
source "$GATEWAY/env"
set +a
echo "  gateway at $AWS_ENDPOINT_URL"

head -c 300000 /dev/urandom >"$WORK/report.bin"
echo "first note" >"$WORK/a.txt"
echo "second note" >"$WORK/b.txt"

walk_script "$ROOT/examples/demo.calc"
mapfile -t DEMO_LINES <"$ROOT/examples/demo.calc"
token=$(answer_of DEMO_LINES '"continuationtoken"')

page=2
credentials="VELK_UseCredentials( \"s3\" ; \"$AWS_ACCESS_KEY_ID\" ; \"$AWS_SECRET_ACCESS_KEY\" ; \"region=$S3_SERVER_REGION\" )"
while [[ $token != '""' ]]; do
    ((page <= PAGE_LIMIT)) || fail "the listing did not end after $PAGE_LIMIT pages"
    heading "Page $page of the listing, from the continuation token of the page before"
    walk_calls "$credentials" \
        "VELK_FetchFolderContents( \"$BUCKET\" ; \"\" ; \"\" ; 2 ; $token )" \
        'VELK_GetPropertyForFolderContent( "keys" ; 0 )' \
        'VELK_GetPropertyForFolderContent( "istruncated" ; 0 )' \
        'VELK_GetPropertyForFolderContent( "continuationtoken" ; 0 )'
    token=${ANSWERS[4]}
    page=$((page + 1))
done

heading "The download compared with the original"
cmp "$WORK/report.bin" "$WORK/report.download" || fail "the download differs from the original"
echo "  report.download is identical to report.bin ($(stat -c %s "$WORK/report.bin") bytes)"
[[ -e $WORK/a.txt && ! -e $WORK/b.txt ]] || fail "the local notes are not as the uploads left them"
echo "  a.txt is kept, b.txt was removed after its upload"

walk_script "$ROOT/examples/demo-cleanup.calc"
heading "Done"
