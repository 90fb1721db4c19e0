# Shared by the bench scripts. A script measures inside throw-away network namespaces: it runs itself
# again under scripts/netns-run with --round, and that run starts zeltra-devsim on the device side,
# measures once and leaves nothing behind, however it ends.
#
#   one_round() { start_devsim ...; "$cli" ...; }   # the measuring, with the programs in cli and devsim
#   run_round_if_asked "$@"                          # the run inside the namespaces ends here
#   bench_programs "$build_dir"
#   in_namespaces [NETNS-RUN OPTIONS...] -- ARG...   # one_round ARG... in fresh namespaces
# shellcheck shell=bash
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/common.sh"

bench_self=$(readlink -f "$0")
# The files of this run; removed, after the simulators it started are stopped, when it ends.
bench_work=$(mktemp -d)
bench_pids=()
bench_cleanup() {
  ((${#bench_pids[@]} == 0)) || kill "${bench_pids[@]}" 2>/dev/null || true
  rm -rf "$bench_work"
}
trap bench_cleanup EXIT

# bench_programs BUILD_DIR: the built zeltra-cli and zeltra-devsim, in cli and devsim.
bench_programs() {
  cli=$(program_path "$1" zeltra-cli)
  devsim=$(program_path "$1" zeltra-devsim)
}

# in_namespaces [NETNS-RUN OPTIONS...] -- ARG...: runs this script's one_round ARG... in throw-away
# namespaces (scripts/netns-run), with the programs of bench_programs.
in_namespaces() {
  local options=()
  while [[ $1 != -- ]]; do
    options+=("$1")
    shift
  done
  shift
  "$ZELTRA_ROOT/scripts/netns-run" "${options[@]}" -- "$bench_self" --round "$cli" "$devsim" "$@"
}

# run_round_if_asked "$@": in the run that in_namespaces started, runs one_round and exits.
run_round_if_asked() {
  [[ ${1:-} == --round ]] || return 0
  cli=$2 devsim=$3
  shift 3
  one_round "$@"
  exit
}

# start_devsim ARG...: zeltra-devsim with ARG... in the device namespace, until this run ends; returns
# once it is ready (10 s at most), else shows what it said and fails.
start_devsim() {
  start_devsim_in "$ZELTRA_DEVNS" "$@"
}

# start_devsim_in NAMESPACE ARG...: the same in the device namespace named (another network's).
start_devsim_in() {
  local namespace=$1 log=$bench_work/devsim.${#bench_pids[@]}
  shift
  : >"$log.ready" # there before the wait reads it
  ip netns exec "$namespace" "$devsim" "$@" >"$log.ready" 2>"$log.err" &
  bench_pids+=($!)
  (wait_for_devsim "$log.ready") || {
    cat "$log.err" >&2
    exit 1
  }
}

# ip_after A.B.C.D N: the address N steps after A.B.C.D.
ip_after() {
  local a b c d n
  IFS=. read -r a b c d <<<"$1"
  n=$(((a << 24 | b << 16 | c << 8 | d) + $2))
  echo "$((n >> 24 & 255)).$((n >> 16 & 255)).$((n >> 8 & 255)).$((n & 255))"
}

# device_addresses FIRST N: N consecutive addresses from FIRST, one a line.
device_addresses() {
  local a b c d first n
  IFS=. read -r a b c d <<<"$1"
  first=$((a << 24 | b << 16 | c << 8 | d))
  for ((n = first; n < first + $2; n++)); do
    echo "$((n >> 24 & 255)).$((n >> 16 & 255)).$((n >> 8 & 255)).$((n & 255))"
  done
}

# clock_s: the time now, in seconds with nanoseconds.
clock_s() {
  date +%s.%N
}

# seconds_since START [PLACES]: the seconds from START (a clock_s) to now, with PLACES decimals (3).
seconds_since() {
  awk -v start="$1" -v end="$(clock_s)" -v places="${2:-3}" \
    'BEGIN { printf("%." places "f\n", end - start) }'
}
