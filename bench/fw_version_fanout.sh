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
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"

readonly ON_LINK_FIRST_IP=10.77.4.1
readonly ROUTED_FIRST_IP=10.78.0.1 ROUTED_NET=10.78.0.0/16
readonly MOST_ON_LINK=1000

first_ip() {
  if (($1 > MOST_ON_LINK)); then echo "$ROUTED_FIRST_IP"; else echo "$ON_LINK_FIRST_IP"; fi
}

# The routed devices' addresses on the device side's loopback, and the client's one route to them.
route_devices() {
  local devices=$1 first n
  first=$(python3 -c 'import ipaddress, sys; print(int(ipaddress.IPv4Address(sys.argv[1])))' "$ROUTED_FIRST_IP")
  for ((n = first; n < first + devices; n++)); do
    printf 'address add %d.%d.%d.%d/32 dev lo\n' $((n >> 24 & 255)) $((n >> 16 & 255)) $((n >> 8 & 255)) \
      $((n & 255))
  done | ip -n "$ZELTRA_DEVNS" -batch -
  ip route add "$ROUTED_NET" via "$ZELTRA_DEVICE_ADDR"
}

# One query in the namespace; prints "seconds|versions|peak-threads|peak-rss-kib".
one_round() {
  local devices=$1 slow_ms=$2 cli=$3 devsim=$4 ready out peak=0 rss=0 first
  first=$(first_ip "$devices")
  ((devices <= MOST_ON_LINK)) || route_devices "$devices"
  ready=$(mktemp)
  out=$(mktemp)
  ip netns exec "$ZELTRA_DEVNS" "$devsim" --bind 0.0.0.0 --http --http-slow-ms "$slow_ms" \
    --devices "$devices" --first-ip "$first" --lifetime 120 >"$ready" 2>/dev/null &
  local devsim_pid=$!
  # shellcheck disable=SC2064 # the PID and files are fixed now
  trap "kill $devsim_pid 2>/dev/null; rm -f '$ready' '$out'" EXIT
  wait_for_devsim "$ready"
  mapfile -t addresses < <(python3 -c '
import ipaddress, sys
first = ipaddress.IPv4Address(sys.argv[1])
for i in range(int(sys.argv[2])): print(first + i)' "$first" "$devices")
  local start end
  start=$(date +%s.%N)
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
  end=$(date +%s.%N)
  local versions
  versions=$(grep -c $'\tV' "$out" || true)
  echo "$(python3 -c "print(f'{$end - $start:.3f}')")|$versions|$peak|$rss"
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
devices=${DEVICES:-1000}
slow_ms=${SLOW_MS:-200}

on_link=()
((devices > MOST_ON_LINK)) || on_link=(--device-addrs "$ON_LINK_FIRST_IP" "$devices")

printf '%-8s %-6s %-10s %-14s %-12s %-13s %s\n' devices round wall-s over-slowest-s versions peak-threads \
  peak-rss-MiB
for ((round = 1; round <= ${ROUNDS:-3}; round++)); do
  ((round == 1)) || sleep "${PAUSE_S:-15}"
  IFS='|' read -r seconds versions peak rss < <(
    "$ZELTRA_ROOT/scripts/netns-run" "${on_link[@]}" -- \
      "$self" --round "$devices" "$slow_ms" "$cli" "$devsim"
  )
  over=$(python3 -c "print(f'{$seconds - $slow_ms / 1000:.3f}')")
  printf '%-8s %-6s %-10s %-14s %-12s %-13s %s\n' "$devices" "$round" "$seconds" "$over" "$versions/$devices" \
    "$peak" "$(python3 -c "print(f'{$rss / 1024:.1f}')")"
done
