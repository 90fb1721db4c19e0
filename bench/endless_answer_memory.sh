#!/usr/bin/env bash
# Peak resident memory of a firmware-version query over many simulated devices that each answer without
# end (the simulator's "flood" devices): what one run costs whatever its devices send. Target: under
# 200 MiB for 1,000 devices. Also reports how many devices got an answer judged ("unknown": a flood has
# no version in it) and the wall time. Runs in throw-away namespaces.
#   bench/endless_answer_memory.sh [BUILD_DIR]     (default: build/)
# Environment: DEVICES (default 1000), ROUNDS (default 1), PAUSE_S between rounds (default 15).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib/bench_common.sh"

readonly FIRST_IP=10.77.4.1
readonly TARGET_MIB=200

# One query; prints "seconds|peak-kib|answered".
one_round() {
  local devices=$1 config=$bench_work/site.json out=$bench_work/versions timing=$bench_work/timing
  python3 -c '
import ipaddress, json, sys
first = ipaddress.IPv4Address(sys.argv[1])
print(json.dumps({"devices": [{"ip": str(first + i), "flood": True} for i in range(int(sys.argv[2]))]}))
' "$FIRST_IP" "$devices" >"$config"
  start_devsim --bind 0.0.0.0 --http --config "$config" --lifetime 120
  mapfile -t addresses < <(device_addresses "$FIRST_IP" "$devices")
  local start seconds
  start=$(clock_s)
  /usr/bin/time -f '%M' -o "$timing" "$cli" fw-version "${addresses[@]}" >"$out" 2>/dev/null || true
  seconds=$(seconds_since "$start")
  local answered
  answered=$(grep -c $'\tunknown$' "$out" || true)
  echo "$seconds|$(tail -n 1 "$timing")|$answered"
}

run_round_if_asked "$@"
bench_programs "${1:-$ZELTRA_BUILD_DIR}"
devices=${DEVICES:-1000}

printf '%-8s %-6s %-10s %-14s %-8s %s\n' devices round wall-s peak-rss-mib target answered
for ((round = 1; round <= ${ROUNDS:-1}; round++)); do
  ((round == 1)) || sleep "${PAUSE_S:-15}"
  IFS='|' read -r seconds peak_kib answered < <(
    in_namespaces --device-addrs "$FIRST_IP" "$devices" -- "$devices"
  )
  peak_mib=$((peak_kib / 1024))
  verdict=met
  ((peak_mib < TARGET_MIB)) || verdict=MISSED
  printf '%-8s %-6s %-10s %-14s %-8s %s\n' "$devices" "$round" "$seconds" "$peak_mib" "$verdict" \
    "$answered/$devices"
done
