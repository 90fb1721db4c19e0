#!/usr/bin/env bash
# The Batch Network Setup dialog's static run over DEVICES simulated devices (default 200): wall time
# against the floor of 0.5 s a row, and the longest stall of the window thread. Runs in throw-away
# namespaces.
#   bench/batch_network.sh [BUILD_DIR]     (default: build/)
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib/bench_common.sh"

one_round() {
  local devices=$1 bench=$2
  start_devsim --bind 0.0.0.0 --devices "$devices" --first-ip 10.77.4.1 --lifetime 600
  "$bench" "$ZELTRA_CLIENT_ADDR"
}

run_round_if_asked "$@"
build_dir=${1:-$ZELTRA_BUILD_DIR}
bench=$build_dir/bench/batch_network_bench
[[ -x $bench ]] || fail "batch_network_bench is not built in $build_dir"
bench_programs "$build_dir"
in_namespaces -- "${DEVICES:-200}" "$bench"
