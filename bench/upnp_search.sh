#!/usr/bin/env bash
# UPnP search with N simulated UPnP devices (all of a listed make): wall time of
# one search from the M-SEARCH to the last device listed, against the MX wait
# (target: within MX + 1 s), and how many were listed. Runs in throw-away
# namespaces; zeltra-cli upnp-info makes the search and prints every device.
# The program follows at most 8 LOCATIONs of one answering address, so the
# devices answer from addresses of their own, 8 per simulator.
#   bench/upnp_search.sh [BUILD_DIR]     (default: build/)
# Environment: COUNTS (default "100"), ROUNDS per count (default 3).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib/bench_common.sh"

readonly MX_SECONDS=3
readonly FIRST_IP=10.78.0.1
readonly PER_HOST=8
readonly FIRST_HOST=10.77.9.1

hosts_for() {
  echo $((($1 + PER_HOST - 1) / PER_HOST))
}

# One search; prints "listed|seconds".
one_round() {
  local devices=$1 out=$bench_work/descriptions.json start seconds listed host count address
  for ((host = 0; host < $(hosts_for "$devices"); host++)); do
    count=$((devices - host * PER_HOST < PER_HOST ? devices - host * PER_HOST : PER_HOST))
    address=$(ip_after "$FIRST_HOST" "$host")
    start_devsim --bind "$address" --devices 1 --first-ip "$address" --upnp "$address" --upnp-devices "$count" \
      --upnp-first-ip "$(ip_after "$FIRST_IP" $((host * PER_HOST)))" --upnp-makes AXIS --lifetime 30
  done
  start=$(clock_s)
  "$cli" upnp-info --local "$ZELTRA_CLIENT_ADDR" >"$out" 2>/dev/null || true
  seconds=$(seconds_since "$start" 2)
  listed=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))))' "$out")
  echo "$listed|$seconds"
}

run_round_if_asked "$@"
bench_programs "${1:-$ZELTRA_BUILD_DIR}"

printf '%-8s %-6s %-14s %-10s %s\n' devices round listed/present seconds "target (MX + 1 s)"
for devices in ${COUNTS:-100}; do
  for ((round = 1; round <= ${ROUNDS:-3}; round++)); do
    IFS='|' read -r listed seconds < <(in_namespaces --device-addrs "$FIRST_HOST" "$(hosts_for "$devices")" -- \
      "$devices")
    printf '%-8s %-6s %-14s %-10s %s\n' "$devices" "$round" "$listed/$devices" "$seconds" "$((MX_SECONDS + 1))"
  done
done
