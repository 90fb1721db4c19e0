#!/usr/bin/env bash
# The Batch Network Setup dialog's static run over DEVICES simulated devices (default 200): wall time
# against the floor of 0.5 s a row, and the longest stall of the window thread. Runs in throw-away
# namespaces.
#   bench/batch_network.sh [BUILD_DIR]     (default: build/)
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"

if [[ ${1:-} == --round ]]; then
  devices=$2 bench=$3 devsim=$4
  ready=$(mktemp)
  ip netns exec "$ZELTRA_DEVNS" "$devsim" --bind 0.0.0.0 --devices "$devices" --first-ip 10.77.4.1 \
    --lifetime 600 >"$ready" 2>/dev/null &
  devsim_pid=$!
  # shellcheck disable=SC2064 # the PID and file are fixed now
  trap "kill $devsim_pid 2>/dev/null; rm -f '$ready'" EXIT
  wait_for_devsim "$ready"
  "$bench" "$ZELTRA_CLIENT_ADDR"
  exit
fi

build_dir=${1:-$ZELTRA_BUILD_DIR}
bench=$build_dir/bench/batch_network_bench
[[ -x $bench ]] || fail "batch_network_bench is not built in $build_dir"
devsim=$(program_path "$build_dir" zeltra-devsim)
"$ZELTRA_ROOT/scripts/netns-run" -- "$(readlink -f "${BASH_SOURCE[0]}")" --round "${DEVICES:-200}" "$bench" "$devsim"
