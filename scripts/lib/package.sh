# Shared by scripts/package and scripts/test: the .deb, the Windows build, and their checks.
# Needs common.sh.
# shellcheck shell=bash

readonly ZELTRA_WINDOWS_DIR=${ZELTRA_WINDOWS_DIR:-$ZELTRA_BUILD_DIR-windows}
readonly ZELTRA_WINE64=/usr/lib/wine/wine64

# make_deb BUILD_DIR: packs what BUILD_DIR installs into a .deb under BUILD_DIR/packages and prints its path.
make_deb() {
  local dir=$1
  say "Packing the .deb from $dir" >&2
  rm -rf "$dir/packages"
  cpack --config "$dir/CPackConfig.cmake" -B "$dir/packages" >&2
  local deb
  deb=$(find "$dir/packages" -maxdepth 1 -name 'zeltra_*.deb' -print -quit)
  [[ -n $deb ]] || fail "cpack made no .deb in $dir/packages"
  echo "$deb"
}

# check_deb DEB: the package names its runtime libraries (no -dev package), holds the programs, the
# desktop entry, the icons and the man page, and its programs start from a throw-away root.
check_deb() {
  local deb=$1 root problems=()
  say "Checking $(basename "$deb")"
  dpkg-deb --info "$deb"
  local depends
  depends=$(dpkg-deb --field "$deb" Depends)
  [[ $depends == *libqt6widgets6* ]] || problems+=("Depends lacks libqt6widgets6: $depends")
  [[ $depends != *-dev* ]] || problems+=("Depends names a -dev package: $depends")

  local listing expected
  listing=$(dpkg-deb --contents "$deb")
  for expected in usr/bin/zeltra usr/bin/zeltra-cli usr/bin/zeltra-devsim \
    usr/share/applications/zeltra.desktop usr/share/icons/hicolor/scalable/apps/zeltra.svg \
    usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/zeltra.png \
    usr/share/man/man1/zeltra-cli.1.gz; do
    grep -q " \./$expected\$" <<<"$listing" || problems+=("missing $expected")
  done

  root=$(mktemp -d)
  dpkg -x "$deb" "$root"
  local entry=$root/usr/share/applications/zeltra.desktop
  desktop-file-validate "$entry" || problems+=("the desktop entry is not valid")
  grep -qx 'Exec=zeltra' "$entry" || problems+=("the desktop entry does not start zeltra")
  "$root/usr/bin/zeltra-cli" --help | grep -q '^usage: zeltra-cli' ||
    problems+=("zeltra-cli --help did not print its usage")
  QT_QPA_PLATFORM=offscreen "$root/usr/bin/zeltra" --version | grep -qx "zeltra [0-9.]*" ||
    problems+=("zeltra --version did not print its version")
  "$root/usr/bin/zeltra-devsim" --help >/dev/null || problems+=("zeltra-devsim --help failed")
  rm -rf "$root"

  if ((${#problems[@]})); then
    printf '  %s\n' "${problems[@]}" >&2
    return 1
  fi
  echo "$(basename "$deb"): contents, dependencies and programs ok"
}

# configure_windows_build [CMAKE ARGS...]: the cross build of the core, zeltra-cli and the core tests.
configure_windows_build() {
  configure_build "$ZELTRA_WINDOWS_DIR" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ZELTRA_ROOT/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DZELTRA_BUILD_GUI=OFF -DZELTRA_BUILD_BENCH=OFF "$@"
}

# with_wine COMMAND...: runs COMMAND with a throw-away wine prefix under the Windows build folder,
# made on first use, and without wine's debug chatter.
with_wine() {
  export WINEPREFIX=$ZELTRA_WINDOWS_DIR/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    say "Making the wine prefix $WINEPREFIX"
    timeout 300 "$ZELTRA_WINE64" wineboot --init >/dev/null 2>&1 || fail "wineboot failed"
  fi
  "$@"
}
