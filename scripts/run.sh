#!/usr/bin/env bash
# Installs what is missing, builds, starts the local server in development mode and runs the app against it.
# Closing the app stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset release
# Only what this command runs: the tests and benchmarks are the test command's business.
cmake --build --preset release --target orvo orvo-server

build=build/release
server="$build/server/orvo-server"
server_pid=""
stop_server() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
}
trap stop_server EXIT INT TERM

if [ -x "$server" ]; then
    data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/orvo"
    mkdir -p "$data_dir"
    "$server" --listen 127.0.0.1:8787 --db "$data_dir/accounts.sqlite" --dev &
    server_pid=$!
fi

"$build/app/orvo" "$@"
