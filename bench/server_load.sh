#!/usr/bin/env bash
# Loads orvo-server on loopback with wrk and a few probes, first on a SQLite file, then as two servers on one
# PostgreSQL database that the script starts in a temporary folder. Bounded: about 6 minutes at the default length.
#
#   bench/server_load.sh [build dir (default build/release)] [seconds per wrk run (default 10)]
#
# Prints, per store: /v1/route requests per second and p99 at 16 and 64 connections (with wrk's socket errors),
# logins per second, /v1/route p99 during a login burst, the latency of a normal request while 64 connections
# trickle, resident memory every 10 s over 60 s of load, peak memory, and what 100 MB of headers get.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
seconds=${2:-10}
server="$build/server/orvo-server"
[ -x "$server" ] || { echo "no $server: build the release preset first" >&2; exit 1; }
command -v wrk >/dev/null || { echo "wrk is missing: run scripts/install-deps.sh" >&2; exit 1; }

work=$(mktemp -d /tmp/orvo-load-XXXXXX)
pids=()
pg_bin=""
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if [ -n "$pg_bin" ] && [ -d "$work/pg/data" ]; then as_postgres "$pg_bin/pg_ctl" -D "$work/pg/data" -m immediate -w stop >/dev/null 2>&1 || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# PostgreSQL refuses to run as root: as root, its programs run as "nobody".
as_postgres() {
    if [ "$(id -u)" -eq 0 ]; then setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; else "$@"; fi
}

# Starts a server with the limits out of the way; sets $port and appends its pid to pids.
start_server() {
    local name=$1; shift
    "$server" --listen 127.0.0.1:0 --quiet --attempts-per-account 1000000000 --attempts-per-peer 1000000000 "$@" \
        >"$work/$name.out" 2>"$work/$name.err" &
    pids+=($!)
    for _ in $(seq 1 200); do
        if grep -q '^listening on' "$work/$name.out" 2>/dev/null; then break; fi
        sleep 0.1
    done
    port=$(sed -n 's/^listening on http:\/\/127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/$name.out")
    [ -n "$port" ] || { cat "$work/$name.err" >&2; exit 1; }
}

# One POST with bash's own TCP; prints the status line.
post() {
    local port=$1 path=$2 body=$3
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    printf 'POST %s HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: %d\r\nConnection: close\r\n\r\n%s' \
        "$path" "${#body}" "$body" >&3
    timeout 60 head -n 1 <&3 | tr -d '\r'
    exec 3<&-
}

kib() { awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"; }

# "req/s, p99, errors" of one wrk run: run_wrk <connections> <port> <script> [seconds]. For logins, which may be
# refused with 429 at once, the replies that succeeded are counted apart and given per second.
run_wrk() {
    local connections=$1 port=$2 script=$3 length=${4:-$seconds}
    local out threads=$((connections < 2 ? connections : 2))
    out=$(wrk -t"$threads" -c"$connections" -d"${length}s" --timeout 10s --latency -s "bench/wrk/$script" \
        "http://127.0.0.1:$port/v1/route" 2>&1)
    local rate p99 errors statuses
    rate=$(awk '/^Requests\/sec/ { print $2 }' <<<"$out")
    p99=$(awk '$1 == "99%" { print $2 }' <<<"$out")
    errors=$(grep -o 'Socket errors:.*' <<<"$out" || echo "no socket errors")
    statuses=$(awk '/^statuses:/ { printf "%.0f succeeded/s (%d rate_limited, %d other)", $2 / $5, $7, $9 }' <<<"$out")
    echo "$rate req/s, p99 $p99, $errors${statuses:+; $statuses}"
}

# 64 connections that send one byte of a request a second, reconnecting when the server cuts them.
trickle() {
    local port=$1
    for _ in $(seq 1 64); do
        (
            request=$'POST /v1/route HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n'
            while true; do
                exec 3<>"/dev/tcp/127.0.0.1/$port" || exit 0
                for ((i = 0; i < ${#request}; i++)); do
                    printf '%s' "${request:i:1}" >&3 2>/dev/null || break
                    sleep 1
                done
                exec 3<&-
            done
        ) 2>/dev/null &
        pids+=($!)
    done
}

stop_trickle() {
    local keep=("${pids[@]:0:$1}")
    for pid in "${pids[@]:$1}"; do kill "$pid" 2>/dev/null || true; done
    pids=("${keep[@]}")
}

huge_headers() {
    local port=$1 pid=$2 before after reply
    before=$(kib "$pid" VmRSS)
    reply=$( (printf 'GET /v1/route HTTP/1.1\r\nHost: 127.0.0.1\r\n'
        yes "X-Padding: $(head -c 8000 /dev/zero | tr '\0' a)"$'\r' | head -c 100000000) 2>/dev/null \
        | timeout 60 bash -c "exec 3<>/dev/tcp/127.0.0.1/$port; cat >&3 2>/dev/null & head -n 1 <&3" | tr -d '\r' || true)
    after=$(kib "$pid" VmRSS)
    echo "100 MB of headers: '${reply:-connection closed}', resident $before -> $after KiB"
}

# route_during_burst <route port> <login port> <label>: route at 16 connections while 16 connections log in.
route_during_burst() {
    run_wrk 16 "$2" login.lua $((seconds + 4)) >"$work/burst" &
    local burst=$!
    sleep 2
    echo "$3: $(run_wrk 16 "$1" route.lua)"
    wait "$burst"
    echo "  (the burst: $(cat "$work/burst"))"
}

# on_both <connections per server> <script> <label>: the same load on both servers at once.
on_both() {
    run_wrk "$1" "$second" "$2" >"$work/half" &
    local other=$!
    echo "$3: first $(run_wrk "$1" "$first" "$2")"
    wait "$other"
    echo "  second $(cat "$work/half")"
}

measure() {
    local label=$1 first=$2 second=${3:-}
    shift 3 || true
    local pidlist=("${@}")
    echo "== $label"
    echo "register: $(post "$first" /v1/auth/email/register '{"email":"bench@example.com","password":"bench-password","name":"Bench"}')"
    if [ -z "$second" ]; then
        echo "route, 16 connections: $(run_wrk 16 "$first" route.lua)"
        echo "route, 64 connections: $(run_wrk 64 "$first" route.lua)"
        echo "logins, $slots connections (the hashing threads and their queue): $(run_wrk "$slots" "$first" login.lua)"
    else
        for connections in 16 64; do
            on_both $((connections / 2)) route.lua "route, $connections connections, half on each server"
        done
        on_both "$slots" login.lua "logins, $slots connections on each server"
        route_during_burst "$first" "$second" "route on the first during a login burst on the second"
    fi
    route_during_burst "$first" "$first" "route during a login burst on the same server"
    echo "a normal request, one connection, nothing else: $(run_wrk 1 "$first" route.lua)"
    local held=${#pids[@]}
    trickle "$first"
    sleep 5
    echo "a normal request while 64 connections trickle: $(run_wrk 1 "$first" route.lua)"
    stop_trickle "$held"

    run_wrk 64 "$first" route.lua 60 >"$work/long" &
    local long=$!
    run_wrk 8 "${second:-$first}" login.lua 60 >/dev/null &
    local logins=$!
    local samples=""
    for _ in $(seq 1 6); do
        samples+=" $(kib "${pidlist[0]}" VmRSS)"
        sleep 10
    done
    wait "$long" "$logins"
    echo "resident KiB every 10 s over 60 s of load (route at 64 + logins at 8):$samples"
    echo "  (the route load: $(cat "$work/long"))"
    for pid in "${pidlist[@]}"; do echo "peak resident of $pid: $(kib "$pid" VmHWM) KiB"; done
    huge_headers "$first" "${pidlist[0]}"
    echo "route still answers: $(post "$first" /v1/route '{"originLat":11.578,"originLng":104.9282,"destLat":11.5564,"destLng":104.9282}')"
}

echo "machine: $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg)"
# A login hashes on one of nproc threads, with twice as many waiting: this many connections are never refused.
slots=$((3 * $(nproc)))
start_server sqlite --db "$work/bench.db"
measure "SQLite, one server" "$port" "" "${pids[-1]}"

pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
mkdir -p "$work/pg"
[ "$(id -u)" -ne 0 ] || chown 65534:65534 "$work/pg"
chmod 755 "$work"
as_postgres "$pg_bin/initdb" -D "$work/pg/data" -U orvo -A trust -E UTF8 --no-locale >/dev/null
as_postgres "$pg_bin/pg_ctl" -D "$work/pg/data" -o "-c listen_addresses= -k $work/pg" -l "$work/pg/log" -w start >/dev/null
database="host=$work/pg port=5432 user=orvo dbname=postgres"
start_server pg1 --db "$database"
first=$port
first_pid=${pids[-1]}
start_server pg2 --db "$database"
measure "PostgreSQL, two servers" "$first" "$port" "$first_pid" "${pids[-1]}"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
