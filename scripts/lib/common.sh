# Shared by scripts/run and scripts/test: where things are, what the build
# needs from the system, and how the main build is configured.
# shellcheck shell=bash

ZELTRA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
readonly ZELTRA_ROOT
# Developers and CI share build/; ZELTRA_BUILD_DIR points a run elsewhere.
ZELTRA_BUILD_DIR=${ZELTRA_BUILD_DIR:-$ZELTRA_ROOT/build}
ZELTRA_JOBS=${ZELTRA_JOBS:-$(nproc)}

# Debian 12 packages for building, testing and running everything. A Chinese font, so that the window
# tests measure the Chinese texts instead of skipping them.
readonly ZELTRA_PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libpugixml-dev qt6-base-dev clang-format clang-tidy
  iproute2 python3 xvfb fonts-dejavu-core fonts-wqy-microhei qt6-translations-l10n librsvg2-bin
)
# The lists below are for the scripts that source this file.
# shellcheck disable=SC2034
# Making the .deb: dpkg-shlibdeps finds its runtime dependencies, rsvg-convert renders the PNG icons,
# desktop-file-validate checks the desktop entry.
readonly ZELTRA_DEB_PACKAGES=(dpkg-dev librsvg2-bin desktop-file-utils)
# The Windows build of the core and zeltra-cli: the mingw-w64 cross compiler with POSIX threads (for
# std::thread). GoogleTest is built from the sources libgtest-dev ships; pugixml from its Debian source
# package, which dpkg-source (dpkg-dev) unpacks. The programs' icon is rendered with rsvg-convert (librsvg2-bin).
# shellcheck disable=SC2034
readonly ZELTRA_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix dpkg-dev librsvg2-bin)
# The Windows download: zip packs it, unzip unpacks it for its check, which watches for the window with
# xwininfo (x11-utils) on Xvfb; wixl makes the installer, whose check reads its version with msiinfo
# (msitools).
# shellcheck disable=SC2034
readonly ZELTRA_WINDOWS_ZIP_PACKAGES=(zip unzip x11-utils wixl msitools)
# Running the Windows programs here, with the fonts a Windows user has (Tahoma, Marlett for the title
# bar's buttons) and metric-compatible stand-ins for Arial, Times New Roman and Courier New.
# shellcheck disable=SC2034
readonly ZELTRA_WINE_PACKAGES=(wine64 fonts-wine fonts-liberation2)

say() {
  printf '\n==> %s\n' "$*"
}

fail() {
  echo "error: $*" >&2
  exit 1
}

# missing_packages PACKAGE...
missing_packages() {
  local pkg
  for pkg in "$@"; do
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null) == installed ]] ||
      echo "$pkg"
  done
}

# install_packages [PACKAGE...]: the given packages, by default ZELTRA_PACKAGES. Installs only what is
# missing, so a developer's reruns skip apt entirely.
install_packages() {
  (($#)) || set -- "${ZELTRA_PACKAGES[@]}"
  command -v dpkg-query >/dev/null ||
    fail "no dpkg here; install by hand the equivalents of: $*"
  local missing
  mapfile -t missing < <(missing_packages "$@")
  ((${#missing[@]})) || return 0
  say "Installing ${missing[*]}"
  local sudo=()
  if ((EUID != 0)); then
    command -v sudo >/dev/null || fail "not root and no sudo: install ${missing[*]}"
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
}

# configure_build DIR [CMAKE ARGS...]
configure_build() {
  local dir=$1
  shift
  local launcher=()
  # A developer's ccache, when there is one, is shared by every build folder and checkout.
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR=$ZELTRA_ROOT CCACHE_NOHASHDIR=true
  fi
  say "Configuring $dir"
  cmake -S "$ZELTRA_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@"
}

# build DIR [TARGET...]
build() {
  local dir=$1
  shift
  local targets=()
  (($#)) && targets=(--target "$@")
  say "Building in $dir"
  cmake --build "$dir" -j "$ZELTRA_JOBS" "${targets[@]}"
}

# program_path BUILD_DIR NAME: the built program NAME, wherever its folder put it.
program_path() {
  local path
  path=$(find "$1/src" -name "$2" -type f -perm -u+x -print -quit 2>/dev/null)
  [[ -n $path ]] || fail "$2 is not built in $1"
  echo "$path"
}

# wait_for_devsim FILE: waits (10 s at most) until zeltra-devsim has written its ready line to FILE.
wait_for_devsim() {
  local tries
  for ((tries = 0; tries < 200; tries++)); do
    grep -q 'zeltra-devsim ready' "$1" && return 0
    sleep 0.05
  done
  fail "zeltra-devsim did not get ready"
}
