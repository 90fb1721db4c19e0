#!/usr/bin/env bash
# Burst completeness: N simulated devices all answer a search within 100 ms;
# how many of them does one search list? Runs in throw-away namespaces.
#   bench/burst_completeness.sh [BUILD_DIR]     (default: build/)
# Environment: COUNTS (default "500 2000 4000"), ROUNDS per count (default 3).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib/bench_common.sh"

readonly SPREAD_MS=100
readonly FIRST_IP=10.77.1.1

# One search; prints "found granted-line store-full".
one_round() {
  local devices=$1 out=$bench_work/found.json err=$bench_work/search.log found granted full
  start_devsim --bind 0.0.0.0 --devices "$devices" --first-ip "$FIRST_IP" --spread-ms "$SPREAD_MS" \
    --lifetime 30
  "$cli" search --local "$ZELTRA_CLIENT_ADDR" --delay short --format json --verbose \
    >"$out" 2>"$err" || true
  found=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))))' "$out")
  granted=$(grep -o 'Receive buffer granted: [0-9]* bytes (requested [0-9]*)' "$err" | head -n1)
  full=no
  grep -qx 'Receive buffer is full.' "$err" && full=yes
  echo "$found|${granted:-no grant line}|$full"
}

run_round_if_asked "$@"
bench_programs "${1:-$ZELTRA_BUILD_DIR}"

printf '%-8s %-6s %-14s %-10s %s\n' devices round found/present store-full "receive buffer"
for devices in ${COUNTS:-500 2000 4000}; do
  for ((round = 1; round <= ${ROUNDS:-3}; round++)); do
    IFS='|' read -r found granted full < <(in_namespaces -- "$devices")
    printf '%-8s %-6s %-14s %-10s %s\n' "$devices" "$round" "$found/$devices" "$full" "$granted"
  done
done
