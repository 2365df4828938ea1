#!/usr/bin/env bash
# The local S3 server of the tests: a Ceph RADOS Gateway on 127.0.0.1, over a one-monitor,
# one-OSD micro cluster with the in-memory object store. Every file of it lives under DIR.
#
#   scripts/s3-server.sh start DIR   start it, write DIR/env and print it
#   scripts/s3-server.sh stop DIR    end the processes that start recorded, remove DIR
#
# Settings for start:
#   S3_SERVER_REGION       the zonegroup's api_name, the only bucket location it accepts (us-east-1)
#   S3_SERVER_MEMSTORE_MB  capacity of the in-memory store in MiB (1024); memory is only taken as
#                          objects arrive. A 1 GiB object needs about 2048.
#   S3_SERVER_MAX_PUT_MB   the largest single PutObject it accepts, in MiB (the service's 5 GiB when
#                          unset); a larger one is refused with EntityTooLarge
#   S3_SERVER_ACCESS_KEY, S3_SERVER_SECRET_KEY
#                          the test user's keys (fixed test keys by default)
#
# DIR/env holds, one VAR=VALUE a line: AWS_ENDPOINT_URL, AWS_ACCESS_KEY_ID, AWS_SECRET_ACCESS_KEY,
# S3_SERVER_REGION, VELKORA_S3_HTTPS_ENDPOINT, VELKORA_S3_CA_BUNDLE, and the keys of a second
# account (its own buckets) VELKORA_S3_OTHER_ACCESS_KEY, VELKORA_S3_OTHER_SECRET_KEY.
set -Eeuo pipefail

readonly SCRIPTS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$SCRIPTS/lib/packages.sh"

readonly PACKAGES=(ceph-mon ceph-osd radosgw ceph-common python3-boto3 openssl)
readonly ACCESS_KEY=${S3_SERVER_ACCESS_KEY:-VELKORATESTACCESSKEY}
readonly SECRET_KEY=${S3_SERVER_SECRET_KEY:-velkoraTestSecretKey0123456789abcdefghij}
readonly TEST_USER=velkora-test
readonly OTHER_USER=velkora-other
readonly OTHER_ACCESS_KEY=VELKORAOTHERACCESSKEY
readonly OTHER_SECRET_KEY=velkoraOtherSecretKey0123456789abcdefghi
readonly START_LIMIT_S=90
readonly MARKER=.velkora-s3-server

usage() {
    echo "usage: $0 start DIR | stop DIR" >&2
    exit 2
}

log() { echo "s3-server: $*" >&2; }

# Seconds left before the start limit; the cluster tools get at most that long.
remaining() {
    local left=$((DEADLINE - SECONDS))
    ((left > 0)) || {
        log "error: the gateway did not come up within ${START_LIMIT_S} s"
        return 1
    }
    echo "$left"
}

# A cluster tool bounded by the start limit, always on our own configuration.
ceph_tool() {
    local left status=0
    left=$(remaining) || return 1
    timeout "$left" "$@" --conf "$DIR/ceph.conf" || status=$?
    ((status != 124)) || log "error: $1 did not finish within the ${START_LIMIT_S} s of the start"
    return "$status"
}

# Free TCP ports on 127.0.0.1, below the ephemeral range so no outgoing connection takes them.
free_ports() {
    /usr/bin/python3 - "$1" <<'EOF'
import random, socket, sys
ports = []
while len(ports) < int(sys.argv[1]):
    port = random.randint(20000, 32000)
    if port in ports:
        continue
    with socket.socket() as s:
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            continue
    ports.append(port)
print(" ".join(map(str, ports)))
EOF
}

# Starts a daemon in its own session (so a terminal's Ctrl-C or the caller's exit leaves it alone)
# and records its pid; stop ends exactly these.
launch() {
    local name=$1
    shift
    setsid "$@" --conf "$DIR/ceph.conf" </dev/null >>"$DIR/log/$name.out" 2>&1 &
    echo "$! $name" >>"$DIR/pids"
    disown
}

make_certificates() {
    local tls=$DIR/tls
    mkdir -p "$tls"
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "/CN=Velkora test CA" \
        -keyout "$tls/ca.key" -out "$tls/ca.pem" 2>/dev/null
    openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=127.0.0.1" \
        -keyout "$tls/server.key" -out "$tls/server.csr" 2>/dev/null
    printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n' >"$tls/ext.cnf"
    openssl x509 -req -in "$tls/server.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca.key" \
        -CAcreateserial -days 2 -extfile "$tls/ext.cnf" -out "$tls/server.pem" 2>/dev/null
}

write_config() {
    local mb=$1 mon_port=$2 http_port=$3 https_port=$4 max_put_mb=$5
    cat >"$DIR/ceph.conf" <<EOF
[global]
fsid = $(cat /proc/sys/kernel/random/uuid)
mon host = [v2:127.0.0.1:$mon_port]
mon initial members = a
public addr = 127.0.0.1
cluster addr = 127.0.0.1
ms bind msgr1 = false
auth cluster required = none
auth service required = none
auth client required = none
ms mon client mode = crc secure
ms client mode = crc secure
run dir = $DIR/run
admin socket = $DIR/run/\$name.asok
pid file = $DIR/run/\$name.pid
log file = $DIR/log/\$name.log
crash dir = $DIR/crash
keyring = $DIR/keyring
mon data = $DIR/mon/\$name
osd data = $DIR/osd/\$name
osd objectstore = memstore
memstore device bytes = $((mb * 1024 * 1024))
osd pool default size = 1
osd pool default min size = 1
mon allow pool size one = true
mon warn on pool no redundancy = false
osd pool default pg num = 8
osd pool default pgp num = 8
osd pool default pg autoscale mode = off
mon max pg per osd = 1000
osd crush chooseleaf type = 0
paxos propose interval = 0.05
paxos min wait = 0.01

[client.rgw]
# Replaced and deleted objects give their memory back at once, so the in-memory store holds
# only live data however often a benchmark overwrites its large objects.
rgw gc obj min wait = 0
rgw gc processor period = 2
rgw gc processor max time = 2
rgw frontends = beast tcp_nodelay=1 endpoint=127.0.0.1:$http_port ssl_endpoint=127.0.0.1:$https_port ssl_certificate=$DIR/tls/server.pem ssl_private_key=$DIR/tls/server.key
EOF
    if [[ -n $max_put_mb ]]; then
        echo "rgw max put size = $((max_put_mb * 1024 * 1024))" >>"$DIR/ceph.conf"
    fi
}

# The gateway answers when a request signed with the test keys lists the buckets.
wait_for_gateway() {
    local endpoint=$1
    until AWS_EC2_METADATA_DISABLED=true /usr/bin/python3 "$SCRIPTS/../tests/support/s3tool.py" \
        --endpoint "$endpoint" --access-key "$ACCESS_KEY" --secret-key "$SECRET_KEY" \
        --region "$REGION" ls >/dev/null 2>&1; do
        remaining >/dev/null
        sleep 0.25
    done
}

set_region() {
    local zonegroup=$DIR/zonegroup.json
    ceph_tool radosgw-admin zonegroup get --rgw-zonegroup=default >"$zonegroup"
    /usr/bin/python3 - "$zonegroup" "$REGION" <<'EOF'
import json, sys
path, region = sys.argv[1], sys.argv[2]
with open(path) as f:
    zonegroup = json.load(f)
zonegroup["api_name"] = region
with open(path, "w") as f:
    json.dump(zonegroup, f)
EOF
    ceph_tool radosgw-admin zonegroup set --rgw-zonegroup=default --infile "$zonegroup" >/dev/null
}

start_failed() {
    # A failing command substitution fires the trap in its subshell too; only the script reports.
    [[ $BASHPID == "$$" ]] || return 0
    log "error: start failed; the last lines of each log under $DIR/log:"
    local file
    for file in "$DIR"/log/*; do
        [[ -s $file ]] && { echo "--- $file" >&2; tail -n 15 "$file" >&2; }
    done
    end_recorded_processes
}

start() {
    ensure_packages "${PACKAGES[@]}"
    REGION=${S3_SERVER_REGION:-us-east-1}
    local mb=${S3_SERVER_MEMSTORE_MB:-1024}
    [[ $mb =~ ^[0-9]+$ ]] || { log "error: S3_SERVER_MEMSTORE_MB must be a number of MiB"; exit 2; }
    local max_put_mb=${S3_SERVER_MAX_PUT_MB:-}
    [[ -z $max_put_mb || $max_put_mb =~ ^[1-9][0-9]*$ ]] || {
        log "error: S3_SERVER_MAX_PUT_MB must be a number of MiB"
        exit 2
    }

    [[ $REGION =~ ^[a-z0-9-]+$ ]] || { log "error: S3_SERVER_REGION must be a region name"; exit 2; }
    [[ $DIR =~ ^[^[:space:]]+$ ]] || { log "error: the folder must not contain white space"; exit 2; }

    if [[ -e $DIR && ! -e $DIR/$MARKER && -n $(ls -A "$DIR") ]]; then
        log "error: $DIR holds other files; give an empty or new folder"
        exit 2
    fi
    stop
    mkdir -p "$DIR"
    touch "$DIR/$MARKER"
    mkdir -p "$DIR"/{run,log,crash,mon/mon.a,osd/osd.0}
    DEADLINE=$((SECONDS + START_LIMIT_S))
    local started_us=${EPOCHREALTIME/./}
    trap start_failed ERR

    local ports mon_port http_port https_port
    read -r mon_port http_port https_port <<<"$(free_ports 3)"
    write_config "$mb" "$mon_port" "$http_port" "$https_port" "$max_put_mb"
    make_certificates

    ceph_tool monmaptool --create --clobber --fsid "$(awk '/^fsid/ {print $3}' "$DIR/ceph.conf")" \
        --addv a "[v2:127.0.0.1:$mon_port]" "$DIR/monmap" >/dev/null
    ceph_tool ceph-mon --mkfs -i a --monmap "$DIR/monmap" >>"$DIR/log/mkfs.out" 2>&1
    launch mon ceph-mon -f -i a

    local osd_uuid osd_id
    osd_uuid=$(cat /proc/sys/kernel/random/uuid)
    osd_id=$(ceph_tool ceph osd new "$osd_uuid")
    ceph_tool ceph-osd -i "$osd_id" --mkfs --osd-uuid "$osd_uuid" >>"$DIR/log/mkfs.out" 2>&1
    launch osd ceph-osd -f -i "$osd_id"

    # The first radosgw-admin call makes the default zonegroup that set_region then changes.
    ceph_tool radosgw-admin user create --uid="$TEST_USER" --display-name="Velkora tests" \
        --access-key="$ACCESS_KEY" --secret-key="$SECRET_KEY" >/dev/null
    ceph_tool radosgw-admin user create --uid="$OTHER_USER" --display-name="Velkora other" \
        --access-key="$OTHER_ACCESS_KEY" --secret-key="$OTHER_SECRET_KEY" >/dev/null
    set_region
    launch rgw radosgw -f -n client.rgw

    local endpoint=http://127.0.0.1:$http_port
    wait_for_gateway "$endpoint"
    trap - ERR

    cat >"$DIR/env" <<EOF
AWS_ENDPOINT_URL=$endpoint
AWS_ACCESS_KEY_ID=$ACCESS_KEY
AWS_SECRET_ACCESS_KEY=$SECRET_KEY
S3_SERVER_REGION=$REGION
VELKORA_S3_HTTPS_ENDPOINT=https://127.0.0.1:$https_port
VELKORA_S3_CA_BUNDLE=$DIR/tls/ca.pem
VELKORA_S3_OTHER_ACCESS_KEY=$OTHER_ACCESS_KEY
VELKORA_S3_OTHER_SECRET_KEY=$OTHER_SECRET_KEY
EOF
    local took_ms=$(((${EPOCHREALTIME/./} - started_us) / 1000))
    log "gateway up in $((took_ms / 1000)).$(printf %03d $((took_ms % 1000))) s"
    cat "$DIR/env"
}

# A pid is ours only while its command line still names our configuration, so a reused pid is
# never touched. A daemon that has exited but is not yet reaped has no command line.
is_ours() {
    tr '\0' ' ' 2>/dev/null <"/proc/$1/cmdline" | grep -qF -- "$DIR/ceph.conf"
}

# Ends the recorded daemons and waits until they are gone. They are killed outright: the cluster
# keeps everything in memory and stop throws it away, so a clean shutdown would only cost time
# (the in-memory store writes itself out to disk when it shuts down).
end_recorded_processes() {
    [[ -e $DIR/pids ]] || return 0
    local pid name ours=()
    while read -r pid name; do
        is_ours "$pid" && ours+=("$pid")
    done <"$DIR/pids"
    for pid in "${ours[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    local tries left
    for ((tries = 0; tries < 100; tries++)); do
        left=()
        for pid in "${ours[@]}"; do is_ours "$pid" && left+=("$pid"); done
        ((${#left[@]} == 0)) && return 0
        sleep 0.1
    done
    log "error: processes still running after 10 s: ${left[*]}"
    return 1
}

# Removes only a folder that start made, whatever path it is given.
stop() {
    [[ -e $DIR/$MARKER ]] || return 0
    end_recorded_processes
    rm -rf "$DIR"
}

(($# == 2)) || usage
[[ -n $2 ]] || usage
mkdir -p "$(dirname "$2")"
DIR="$(cd "$(dirname "$2")" && pwd -P)/$(basename "$2")"
case $1 in
    start) start ;;
    stop) stop ;;
    *) usage ;;
esac
