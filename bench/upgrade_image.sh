#!/usr/bin/env bash
# Firmware upgrade of one large image, in throw-away namespaces:
#  - peak resident memory of `zeltra-cli upgrade` sending the image to DEVICES simulated devices (target:
#    at most the image once plus 32 MiB), from /usr/bin/time -v;
#  - upload throughput of the image to one simulated device, zeltra-cli beside curl posting the same
#    multipart body to the same simulator, ROUNDS times in turn;
#  - upgrade --verify --report to DEVICES devices that reboot for 2 s and come back upgraded: the time from
#    the last device back (the simulator's log line, stamped as it comes) to the report written (its
#    modification time; target: under 1 s).
# zeltra-cli reports its progress (bytes and each device's state) in every run; it draws the line only on a
# terminal.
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
  verify_round "${addresses[@]}"
}

# Stamps each line read with the wall-clock time it came.
readonly STAMP='import sys, time
for line in sys.stdin:
    print(f"{time.time():.6f} {line}", end="", flush=True)'

verify_round() {
  local work=$bench_work
  # The first simulator holds the devices' addresses: it goes, and one whose devices reboot takes them.
  kill "${bench_pids[@]}"
  wait "${bench_pids[@]}" 2>/dev/null || true
  bench_pids=()
  python3 -c 'import json, sys
json.dump({"devices": [{"ip": ip, "firmware": "V1.0", "upgrade_reboot_s": 2, "upgrade_to": "V2.0"}
                       for ip in sys.argv[1:]]}, sys.stdout)' "$@" >"$work/site.json"
  ip netns exec "$ZELTRA_DEVNS" "$devsim" --bind 0.0.0.0 --http --verbose --config "$work/site.json" \
    --lifetime 300 >"$work/verify.ready" 2> >(python3 -u -c "$STAMP" >"$work/verify.log") &
  bench_pids+=($!)
  wait_for_devsim "$work/verify.ready"
  head -c $((1 << 20)) /dev/urandom >"$work/fw.bin"
  "$cli" upgrade --file "$work/fw.bin" --verify=60 --report "$work/report.json" "$@" >"$work/verify.out" 2>&1 ||
    true
  python3 - "$work/verify.log" "$work/report.json" "$work/verify.out" "$#" <<'EOF'
import json, os, sys
log, report, out, devices = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
back = [float(line.split()[0]) for line in open(log) if "back from its reboot" in line]
if not back:
    sys.exit("verify: no device came back\n" + open(out).read())
upgraded = sum(record["verified"] == "upgraded" for record in json.load(open(report)))
print(f"verify: {upgraded} of {devices} devices upgraded, {len(back)} back; last device back to report "
      f"written: {os.stat(report).st_mtime - max(back):.3f} s")
EOF
}

run_round_if_asked "$@"
bench_programs "${1:-$ZELTRA_BUILD_DIR}"
devices=${DEVICES:-10}
in_namespaces --device-addrs "$FIRST_IP" "$devices" -- "${IMAGE_MIB:-64}" "$devices" "${ROUNDS:-5}"
