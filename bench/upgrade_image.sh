#!/usr/bin/env bash
# Firmware upgrade of one large image, in throw-away namespaces:
#  - peak resident memory of `zeltra-cli upgrade` sending the image to DEVICES simulated devices (target:
#    at most the image once plus 32 MiB), from /usr/bin/time -v;
#  - upload throughput of the image to one simulated device, zeltra-cli beside curl posting the same
#    multipart body to the same simulator, ROUNDS times in turn.
#   bench/upgrade_image.sh [BUILD_DIR]     (default: build/)
# Environment: IMAGE_MIB (default 64), DEVICES (default 10), ROUNDS (default 5).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"

readonly FIRST_IP=10.77.7.1
readonly BOUNDARY=---------------------------7db2a13320374

seconds_of() { # seconds_of COMMAND...: wall seconds of the command
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  python3 -c "print(f'{$end - $start:.3f}')"
}

in_namespace() {
  local cli=$1 devsim=$2 mib=$3 devices=$4 rounds=$5 work
  work=$(mktemp -d)
  # shellcheck disable=SC2064 # the folder is fixed now
  trap "rm -rf '$work'" EXIT
  head -c "$((mib << 20))" /dev/urandom >"$work/uImage"
  # The body zeltra-cli sends in its API form, for curl.
  {
    printf -- '--%s\r\nContent-Disposition: form-data; name="dummy"; filename="uImage"\r\n' "$BOUNDARY"
    printf 'Content-Type: application/octet-stream\r\n\r\n'
    cat "$work/uImage"
    printf '\r\n--%s--\r\n' "$BOUNDARY"
  } >"$work/body"
  ip netns exec "$ZELTRA_DEVNS" "$devsim" --bind 0.0.0.0 --http --devices "$devices" --first-ip "$FIRST_IP" \
    --lifetime 3000 >"$work/ready" 2>/dev/null &
  local devsim_pid=$!
  # shellcheck disable=SC2064
  trap "kill $devsim_pid 2>/dev/null; rm -rf '$work'" EXIT
  wait_for_devsim "$work/ready"
  mapfile -t addresses < <(python3 -c '
import ipaddress, sys
first = ipaddress.IPv4Address(sys.argv[1])
for i in range(int(sys.argv[2])): print(first + i)' "$FIRST_IP" "$devices")

  local peak_kib
  peak_kib=$(/usr/bin/time -v "$cli" upgrade --file "$work/uImage" "${addresses[@]}" 2>&1 >"$work/out" |
    awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}')
  printf 'peak RSS, %d MiB image to %d devices: %.1f MiB (%d of %d devices finished)\n' "$mib" "$devices" \
    "$(python3 -c "print($peak_kib / 1024)")" "$(grep -c 'Upload finished!' "$work/out" || true)" "$devices"

  local url="http://${addresses[0]}/cgi-bin/admin/firmwareupgrade.cgi?filename=uImage"
  printf '%-6s %-12s %-12s %s\n' round cli-MiB/s curl-MiB/s cli/curl
  for ((round = 1; round <= rounds; round++)); do
    local cli_s curl_s
    cli_s=$(seconds_of "$cli" upgrade --file "$work/uImage" "${addresses[0]}")
    curl_s=$(seconds_of curl -s -o /dev/null -u Admin:8642 -H "Content-Type: multipart/form-data; boundary=$BOUNDARY" \
      -H "Expect:" --data-binary "@$work/body" "$url")
    python3 -c "
mib, c, u = $mib, $cli_s, $curl_s
print(f'{$round:<6} {mib / c:<12.1f} {mib / u:<12.1f} {u / c:.2f}')"
  done
}

if [[ ${1:-} == --in-namespace ]]; then
  shift
  in_namespace "$@"
  exit
fi

build_dir=${1:-$ZELTRA_BUILD_DIR}
devices=${DEVICES:-10}
"$ZELTRA_ROOT/scripts/netns-run" --device-addrs "$FIRST_IP" "$devices" -- \
  "$(readlink -f "${BASH_SOURCE[0]}")" --in-namespace "$(program_path "$build_dir" zeltra-cli)" \
  "$(program_path "$build_dir" zeltra-devsim)" "${IMAGE_MIB:-64}" "$devices" "${ROUNDS:-5}"
