#!/usr/bin/env bash
# Burst completeness: N simulated devices all answer a search within 100 ms;
# how many of them does one search list? Runs in throw-away namespaces.
#   bench/burst_completeness.sh [BUILD_DIR]     (default: build/)
# Environment: COUNTS (default "500 2000 4000"), ROUNDS per count (default 3).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"

readonly SPREAD_MS=100
readonly FIRST_IP=10.77.1.1

# One search in the namespace; prints "found granted-line store-full".
one_round() {
  local devices=$1 cli=$2 devsim=$3 out err found granted full
  out=$(mktemp)
  err=$(mktemp)
  ip netns exec "$ZELTRA_DEVNS" "$devsim" --bind 0.0.0.0 --devices "$devices" \
    --first-ip "$FIRST_IP" --spread-ms "$SPREAD_MS" --lifetime 30 >"$out" &
  local devsim_pid=$!
  # shellcheck disable=SC2064 # the PID and files are fixed now
  trap "kill $devsim_pid 2>/dev/null; rm -f '$out' '$err'" EXIT
  wait_for_devsim "$out"
  "$cli" search --local "$ZELTRA_CLIENT_ADDR" --delay short --format json --verbose \
    >"$out" 2>"$err" || true
  found=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))))' "$out")
  granted=$(grep -o 'Receive buffer granted: [0-9]* bytes (requested [0-9]*)' "$err" | head -n1)
  full=no
  grep -qx 'Receive buffer is full.' "$err" && full=yes
  echo "$found|${granted:-no grant line}|$full"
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

printf '%-8s %-6s %-14s %-10s %s\n' devices round found/present store-full "receive buffer"
for devices in ${COUNTS:-500 2000 4000}; do
  for ((round = 1; round <= ${ROUNDS:-3}; round++)); do
    IFS='|' read -r found granted full < <(
      "$ZELTRA_ROOT/scripts/netns-run" -- "$self" --round "$devices" "$cli" "$devsim"
    )
    printf '%-8s %-6s %-14s %-10s %s\n' "$devices" "$round" "$found/$devices" "$full" "$granted"
  done
done
