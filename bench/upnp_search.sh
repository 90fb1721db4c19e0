#!/usr/bin/env bash
# UPnP search with N simulated UPnP devices (all of a listed make): wall time of
# one search from the M-SEARCH to the last device listed, against the MX wait
# (target: within MX + 1 s), and how many were listed. Runs in throw-away
# namespaces; zeltra-cli upnp-info makes the search and prints every device.
#   bench/upnp_search.sh [BUILD_DIR]     (default: build/)
# Environment: COUNTS (default "100"), ROUNDS per count (default 3).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"

readonly MX_SECONDS=3
readonly FIRST_IP=10.78.0.1

# One search in the namespace; prints "listed|seconds".
one_round() {
  local devices=$1 cli=$2 devsim=$3 out start end listed
  out=$(mktemp)
  ip netns exec "$ZELTRA_DEVNS" "$devsim" --bind 0.0.0.0 --devices 1 --first-ip 10.77.0.2 \
    --upnp "$ZELTRA_DEVICE_ADDR" --upnp-devices "$devices" --upnp-first-ip "$FIRST_IP" \
    --upnp-makes AXIS --lifetime 30 >"$out" &
  local devsim_pid=$!
  # shellcheck disable=SC2064 # the PID and file are fixed now
  trap "kill $devsim_pid 2>/dev/null; rm -f '$out'" EXIT
  wait_for_devsim "$out"
  start=$(date +%s.%N)
  "$cli" upnp-info --local "$ZELTRA_CLIENT_ADDR" >"$out" 2>/dev/null || true
  end=$(date +%s.%N)
  listed=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))))' "$out")
  echo "$listed|$(python3 -c "print(f'{$end - $start:.2f}')")"
}

if [[ ${1:-} == --round ]]; then
  shift
  one_round "$@"
  exit
fi

build_dir=${1:-$ZELTRA_BUILD_DIR}
cli=$(program_path "$build_dir" zeltra-cli)
devsim=$(program_path "$build_dir" zeltra-devsim)
self=$(readlink -f "${BASH_SOURCE[0]}")

printf '%-8s %-6s %-14s %-10s %s\n' devices round listed/present seconds "target (MX + 1 s)"
for devices in ${COUNTS:-100}; do
  for ((round = 1; round <= ${ROUNDS:-3}; round++)); do
    IFS='|' read -r listed seconds < <("$ZELTRA_ROOT/scripts/netns-run" -- "$self" --round "$devices" "$cli" "$devsim")
    printf '%-8s %-6s %-14s %-10s %s\n' "$devices" "$round" "$listed/$devices" "$seconds" "$((MX_SECONDS + 1))"
  done
done
