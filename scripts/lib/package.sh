# Shared by scripts/package and scripts/test: the .deb, the Windows build, and their checks.
# Needs common.sh.
# shellcheck shell=bash

readonly ZELTRA_WINDOWS_DIR=${ZELTRA_WINDOWS_DIR:-$ZELTRA_BUILD_DIR-windows}
# The prefix every wine session copies: made once, then kept with the Windows build.
ZELTRA_WINE_TEMPLATE=$ZELTRA_WINDOWS_DIR/wineprefix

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
  [[ $depends == *qt6-translations-l10n* ]] || problems+=("Depends lacks qt6-translations-l10n: $depends")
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

# download_debian_source PACKAGE VERSION WORK: downloads into WORK the files of Debian's source package
# PACKAGE at VERSION (that of an installed package, whose binary packages hold the host's build only). apt
# reads a deb-src list of our own in WORK, naming the system's own mirror, so the system's apt sources and
# lists stay as they are. apt checks every file against the archive's signed index.
download_debian_source() {
  local package=$1 version=$2 work=$3
  local release uri
  release=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)
  # shellcheck disable=SC2016 # apt's own placeholder
  uri=$(apt-get indextargets --format '$(REPO_URI)' 'Identifier: Packages' "Release: $release" 'Component: main' |
    head -n 1)
  [[ -n $uri ]] || fail "no apt source for $release main to fetch the $package sources from"
  say "Fetching the $package $version sources"
  rm -rf "$work"
  mkdir -p "$work/sources.list.d" "$work/lists/partial"
  echo "deb-src $uri $release main" >"$work/sources.list"
  local apt=(apt-get -q -o Dir::Etc::SourceList="$work/sources.list" -o Dir::Etc::SourceParts="$work/sources.list.d"
    -o Dir::State::Lists="$work/lists" -o APT::Sandbox::User=root)
  "${apt[@]}" update >/dev/null || fail "apt-get could not read the $package source list"
  (cd "$work" && "${apt[@]}" source --download-only "$package=$version" >/dev/null) ||
    fail "apt-get could not fetch the $package $version sources"
}

# fetch_debian_source PACKAGE VERSION DIR: unpacks into DIR Debian's source package PACKAGE at VERSION.
fetch_debian_source() {
  local package=$1 version=$2 dir=$3 work
  work=$(realpath -m "$dir.download")
  download_debian_source "$package" "$version" "$work"
  rm -rf "$dir"
  # The uploader's key is not here; apt has checked the files already.
  dpkg-source --no-check --no-copy -x "$work/${package}_${version#*:}.dsc" "$dir" >/dev/null ||
    fail "dpkg-source could not unpack the $package sources"
  rm -rf "$work"
}

# fetch_pugixml_source DIR: pugixml's sources at the version of the installed libpugixml-dev, for the
# cross build to compile. Kept between runs.
fetch_pugixml_source() {
  local dir=$1
  [[ -f $dir/src/pugixml.cpp ]] && return 0
  local version
  version=$(dpkg-query -W -f='${Version}' libpugixml-dev) || fail "libpugixml-dev is not installed"
  fetch_debian_source pugixml "$version" "$dir"
}

# configure_windows_build [CMAKE ARGS...]: the cross build of the core, zeltra-cli and the core tests.
configure_windows_build() {
  local pugixml=$ZELTRA_WINDOWS_DIR/pugixml-source
  fetch_pugixml_source "$pugixml"
  configure_build "$ZELTRA_WINDOWS_DIR" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ZELTRA_ROOT/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DZELTRA_BUILD_GUI=OFF -DZELTRA_BUILD_BENCH=OFF -DZELTRA_PUGIXML_SOURCE_DIR="$pugixml" "$@"
}

# make_wine_template DIR: the wine prefix the Windows checks copy (scripts/lib/wine-template), made inside a
# throw-away network namespace unless DIR holds one made that way already.
make_wine_template() {
  local dir=$1
  [[ -f $dir/.zeltra-template ]] && return 0
  say "Making the wine prefix $dir"
  "$ZELTRA_ROOT/scripts/netns-run" -- "$ZELTRA_ROOT/scripts/lib/wine-template" "$dir" ||
    fail "could not make the wine prefix $dir"
}

# in_wine_session COMMAND...: COMMAND in a throw-away network namespace with a wine of its own, a copy of
# the template prefix (scripts/wine-session): its Windows programs start with "$ZELTRA_WINE".
in_wine_session() {
  ZELTRA_WINE_TEMPLATE=$ZELTRA_WINE_TEMPLATE "$ZELTRA_ROOT/scripts/netns-run" -- "$ZELTRA_ROOT/scripts/wine-session" "$@"
}
