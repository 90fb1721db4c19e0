#!/usr/bin/env bash
# Firmware-version query over many simulated devices, each answering after SLOW_MS: the wall time from
# start to the last result, against that slowest device's own latency. Also reports the peak number of
# threads the query ran and whether any device went without a version. Runs in throw-away namespaces.
#   bench/fw_version_fanout.sh [BUILD_DIR]     (default: build/)
# Environment: DEVICES (default 1000), SLOW_MS (default 200), ROUNDS (default 3), PAUSE_S between
# rounds (default 15: the kernel dismantles the last round's namespaces and 1,000 addresses in the
# background, and a round started meanwhile measures that work too).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"

readonly FIRST_IP=10.77.4.1

# One query in the namespace; prints "seconds|versions|peak-threads".
one_round() {
  local devices=$1 slow_ms=$2 cli=$3 devsim=$4 ready out peak=0
  ready=$(mktemp)
  out=$(mktemp)
  ip netns exec "$ZELTRA_DEVNS" "$devsim" --bind 0.0.0.0 --http --http-slow-ms "$slow_ms" \
    --devices "$devices" --first-ip "$FIRST_IP" --lifetime 60 >"$ready" 2>/dev/null &
  local devsim_pid=$!
  # shellcheck disable=SC2064 # the PID and files are fixed now
  trap "kill $devsim_pid 2>/dev/null; rm -f '$ready' '$out'" EXIT
  wait_for_devsim "$ready"
  mapfile -t addresses < <(python3 -c '
import ipaddress, sys
first = ipaddress.IPv4Address(sys.argv[1])
for i in range(int(sys.argv[2])): print(first + i)' "$FIRST_IP" "$devices")
  local start end
  start=$(date +%s.%N)
  "$cli" fw-version "${addresses[@]}" >"$out" 2>/dev/null &
  local cli_pid=$!
  while kill -0 "$cli_pid" 2>/dev/null; do
    local threads
    threads=$(awk '/^Threads:/ {print $2}' "/proc/$cli_pid/status" 2>/dev/null || echo 0)
    ((threads > peak)) && peak=$threads
    sleep 0.02
  done
  wait "$cli_pid" || true
  end=$(date +%s.%N)
  local versions
  versions=$(grep -c $'\tV' "$out" || true)
  echo "$(python3 -c "print(f'{$end - $start:.3f}')")|$versions|$peak"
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

printf '%-8s %-6s %-10s %-14s %-10s %s\n' devices round wall-s over-slowest-s versions peak-threads
for ((round = 1; round <= ${ROUNDS:-3}; round++)); do
  ((round == 1)) || sleep "${PAUSE_S:-15}"
  IFS='|' read -r seconds versions peak < <(
    "$ZELTRA_ROOT/scripts/netns-run" --device-addrs "$FIRST_IP" "$devices" -- \
      "$self" --round "$devices" "$slow_ms" "$cli" "$devsim"
  )
  over=$(python3 -c "print(f'{$seconds - $slow_ms / 1000:.3f}')")
  printf '%-8s %-6s %-10s %-14s %-10s %s\n' "$devices" "$round" "$seconds" "$over" "$versions/$devices" "$peak"
done
