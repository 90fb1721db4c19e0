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
source "$(dirname "${BASH_SOURCE[0]}")/lib/bench_common.sh"

readonly FIRST_IP=10.77.7.1
readonly BOUNDARY=---------------------------7db2a13320374

seconds_of() { # seconds_of COMMAND...: wall seconds of the command
  local start
  start=$(clock_s)
  "$@" >/dev/null 2>&1
  seconds_since "$start"
}

one_round() {
  local mib=$1 devices=$2 rounds=$3 work=$bench_work
  head -c "$((mib << 20))" /dev/urandom >"$work/uImage"
  # The body zeltra-cli sends in its API form, for curl.
  {
    printf -- '--%s\r\nContent-Disposition: form-data; name="dummy"; filename="uImage"\r\n' "$BOUNDARY"
    printf 'Content-Type: application/octet-stream\r\n\r\n'
    cat "$work/uImage"
    printf '\r\n--%s--\r\n' "$BOUNDARY"
  } >"$work/body"
  start_devsim --bind 0.0.0.0 --http --devices "$devices" --first-ip "$FIRST_IP" --lifetime 3000
  mapfile -t addresses < <(device_addresses "$FIRST_IP" "$devices")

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

run_round_if_asked "$@"
bench_programs "${1:-$ZELTRA_BUILD_DIR}"
devices=${DEVICES:-10}
in_namespaces --device-addrs "$FIRST_IP" "$devices" -- "${IMAGE_MIB:-64}" "$devices" "${ROUNDS:-5}"
