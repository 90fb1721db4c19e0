#!/usr/bin/env bash
# Firmware-version query over many simulated devices, each answering after SLOW_MS: the wall time from
# start to the last result, against that slowest device's own latency. Also reports the peak number of
# threads and the peak resident memory of the query, and whether any device went without a version.
# Runs in throw-away namespaces.
#   bench/fw_version_fanout.sh [BUILD_DIR]     (default: build/)
# Environment: DEVICES (default 1000), SLOW_MS (default 200), ROUNDS (default 3), PAUSE_S between
# rounds (default 15: the kernel dismantles the last round's namespaces and thousands of addresses in the
# background, and a round started meanwhile measures that work too).
#
# Up to 1,000 devices they sit on the client's own link, one neighbour (ARP) entry each. The kernel's
# neighbour table holds 1,024 entries for the whole machine, shared by every namespace, so beyond that
# the devices get addresses of their own network (from 10.78.0.1) on the device side's loopback, and the
# client reaches them through one route via the device side's address: one neighbour entry in all.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib/bench_common.sh"

readonly ON_LINK_FIRST_IP=10.77.4.1
readonly ROUTED_FIRST_IP=10.78.0.1 ROUTED_NET=10.78.0.0/16
readonly MOST_ON_LINK=1000

first_ip() {
  if (($1 > MOST_ON_LINK)); then echo "$ROUTED_FIRST_IP"; else echo "$ON_LINK_FIRST_IP"; fi
}

# The routed devices' addresses on the device side's loopback, and the client's one route to them.
route_devices() {
  device_addresses "$ROUTED_FIRST_IP" "$1" | sed 's|.*|address add &/32 dev lo|' | ip -n "$ZELTRA_DEVNS" -batch -
  ip route add "$ROUTED_NET" via "$ZELTRA_DEVICE_ADDR"
}

# One query; prints "seconds|versions|peak-threads|peak-rss-kib".
one_round() {
  local devices=$1 slow_ms=$2 out=$bench_work/versions peak=0 rss=0 first
  first=$(first_ip "$devices")
  ((devices <= MOST_ON_LINK)) || route_devices "$devices"
  start_devsim --bind 0.0.0.0 --http --http-slow-ms "$slow_ms" --devices "$devices" --first-ip "$first" \
    --lifetime 120
  mapfile -t addresses < <(device_addresses "$first" "$devices")
  local start seconds
  start=$(clock_s)
  "$cli" fw-version "${addresses[@]}" >"$out" 2>/dev/null &
  local cli_pid=$!
  while kill -0 "$cli_pid" 2>/dev/null; do
    local threads hwm
    read -r threads hwm < <(awk '/^Threads:/ {t = $2} /^VmHWM:/ {h = $2} END {print t + 0, h + 0}' \
      "/proc/$cli_pid/status" 2>/dev/null || echo 0 0)
    ((threads > peak)) && peak=$threads
    ((hwm > rss)) && rss=$hwm
    sleep 0.02
  done
  wait "$cli_pid" || true
  seconds=$(seconds_since "$start")
  local versions
  versions=$(grep -c $'\tV' "$out" || true)
  echo "$seconds|$versions|$peak|$rss"
}

run_round_if_asked "$@"
bench_programs "${1:-$ZELTRA_BUILD_DIR}"
devices=${DEVICES:-1000}
slow_ms=${SLOW_MS:-200}

on_link=()
((devices > MOST_ON_LINK)) || on_link=(--device-addrs "$ON_LINK_FIRST_IP" "$devices")

printf '%-8s %-6s %-10s %-14s %-12s %-13s %s\n' devices round wall-s over-slowest-s versions peak-threads \
  peak-rss-MiB
for ((round = 1; round <= ${ROUNDS:-3}; round++)); do
  ((round == 1)) || sleep "${PAUSE_S:-15}"
  IFS='|' read -r seconds versions peak rss < <(in_namespaces "${on_link[@]}" -- "$devices" "$slow_ms")
  over=$(python3 -c "print(f'{$seconds - $slow_ms / 1000:.3f}')")
  printf '%-8s %-6s %-10s %-14s %-12s %-13s %s\n' "$devices" "$round" "$seconds" "$over" "$versions/$devices" \
    "$peak" "$(python3 -c "print(f'{$rss / 1024:.1f}')")"
done
