#!/usr/bin/env bash
# A search from three adapters at once against the same search from one: three networks of 1,000
# simulated devices each, all answering within 100 ms. The search over three must take at most one
# adapter's time + 0.2 s and list all 3,000; also its peak RSS. Runs in throw-away namespaces.
#   bench/all_adapters.sh [BUILD_DIR]     (default: build/)
# Environment: DEVICES per network (default 1000), ROUNDS (default 3).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib/bench_common.sh"

readonly SPREAD_MS=100
readonly ALLOWANCE_S=0.2
readonly LANS=(--lan 192.168.1.10/24 192.168.1.2 --lan 172.20.0.1/16 172.20.0.2)

# search ARG...: one short search; prints "seconds listed peak-RSS-KiB".
search() {
  local out=$bench_work/found.json timing=$bench_work/time start seconds
  start=$(clock_s)
  /usr/bin/time -f '%M' -o "$timing" "$cli" search --delay short --format json "$@" >"$out" 2>/dev/null || true
  seconds=$(seconds_since "$start")
  echo "$seconds $(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))))' "$out") $(cat "$timing")"
}

# One round: the devices of each network, then a search from the first adapter and one from all three.
one_round() {
  local devices=$1 namespace first=1
  for namespace in "$ZELTRA_DEVNS" "$ZELTRA_DEVNS2" "$ZELTRA_DEVNS3"; do
    start_devsim_in "$namespace" --bind 0.0.0.0 --devices "$devices" --first-ip "10.$((first + 80)).0.1" \
      --spread-ms "$SPREAD_MS" --lifetime 60
    first=$((first + 1))
  done
  echo "$(search --local "$ZELTRA_CLIENT_ADDR") $(search --local all)"
}

run_round_if_asked "$@"
bench_programs "${1:-$ZELTRA_BUILD_DIR}"

devices=${DEVICES:-1000}
verdict=0
printf '%-6s %-22s %-24s %s\n' round "one adapter s/listed" "three adapters s/listed" "peak RSS MiB one/three"
for ((round = 1; round <= ${ROUNDS:-3}; round++)); do
  read -r one_s one_listed one_kib all_s all_listed all_kib < <(in_namespaces "${LANS[@]}" -- "$devices")
  printf '%-6s %-22s %-24s %s\n' "$round" "$one_s / $one_listed" "$all_s / $all_listed" \
    "$(awk -v o="$one_kib" -v a="$all_kib" 'BEGIN { printf("%.1f / %.1f", o / 1024, a / 1024) }')"
  if ((all_listed != 3 * devices)) || awk -v a="$all_s" -v o="$one_s" -v d="$ALLOWANCE_S" \
    'BEGIN { exit !(a > o + d) }'; then
    verdict=1
  fi
done
if ((verdict)); then
  echo "FAIL: a round listed fewer than $((3 * devices)) or took more than one adapter's time + ${ALLOWANCE_S} s"
else
  echo "PASS: every round listed $((3 * devices)) within one adapter's time + ${ALLOWANCE_S} s"
fi
exit "$verdict"
