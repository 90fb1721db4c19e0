#!/usr/bin/env bash
# Peak resident memory of a firmware-version query over many simulated devices that each answer without
# end (the simulator's "flood" devices): what one run costs whatever its devices send. Target: under
# 200 MiB for 1,000 devices. Also reports how many devices got an answer judged ("unknown": a flood has
# no version in it) and the wall time. Runs in throw-away namespaces.
#   bench/endless_answer_memory.sh [BUILD_DIR]     (default: build/)
# Environment: DEVICES (default 1000), ROUNDS (default 1), PAUSE_S between rounds (default 15).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"

readonly FIRST_IP=10.77.4.1
readonly TARGET_MIB=200

# One query in the namespace; prints "seconds|peak-kib|answered".
one_round() {
  local devices=$1 cli=$2 devsim=$3 config ready out timing
  config=$(mktemp)
  ready=$(mktemp)
  out=$(mktemp)
  timing=$(mktemp)
  python3 -c '
import ipaddress, json, sys
first = ipaddress.IPv4Address(sys.argv[1])
print(json.dumps({"devices": [{"ip": str(first + i), "flood": True} for i in range(int(sys.argv[2]))]}))
' "$FIRST_IP" "$devices" >"$config"
  ip netns exec "$ZELTRA_DEVNS" "$devsim" --bind 0.0.0.0 --http --config "$config" --lifetime 120 \
    >"$ready" 2>/dev/null &
  local devsim_pid=$!
  # shellcheck disable=SC2064 # the PID and files are fixed now
  trap "kill $devsim_pid 2>/dev/null; rm -f '$config' '$ready' '$out' '$timing'" EXIT
  wait_for_devsim "$ready"
  mapfile -t addresses < <(python3 -c '
import ipaddress, sys
first = ipaddress.IPv4Address(sys.argv[1])
for i in range(int(sys.argv[2])): print(first + i)' "$FIRST_IP" "$devices")
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f '%M' -o "$timing" "$cli" fw-version "${addresses[@]}" >"$out" 2>/dev/null || true
  end=$(date +%s.%N)
  local answered
  answered=$(grep -c $'\tunknown$' "$out" || true)
  echo "$(python3 -c "print(f'{$end - $start:.3f}')")|$(tail -n 1 "$timing")|$answered"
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

printf '%-8s %-6s %-10s %-14s %-8s %s\n' devices round wall-s peak-rss-mib target answered
for ((round = 1; round <= ${ROUNDS:-1}; round++)); do
  ((round == 1)) || sleep "${PAUSE_S:-15}"
  IFS='|' read -r seconds peak_kib answered < <(
    "$ZELTRA_ROOT/scripts/netns-run" --device-addrs "$FIRST_IP" "$devices" -- \
      "$self" --round "$devices" "$cli" "$devsim"
  )
  peak_mib=$((peak_kib / 1024))
  verdict=met
  ((peak_mib < TARGET_MIB)) || verdict=MISSED
  printf '%-8s %-6s %-10s %-14s %-8s %s\n' "$devices" "$round" "$seconds" "$peak_mib" "$verdict" \
    "$answered/$devices"
done
