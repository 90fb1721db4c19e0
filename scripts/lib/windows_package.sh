# The Windows download: zeltra.exe with the Qt files it needs gathered beside it, zeltra-cli.exe, the
# README and the licence texts, zipped, with its SHA-256 beside it; and its check under wine.
# Needs common.sh, package.sh and windows_qt.sh.
# shellcheck shell=bash

readonly ZELTRA_WINDOWS_PACKAGE_DIR=${ZELTRA_WINDOWS_PACKAGE_DIR:-$ZELTRA_BUILD_DIR-windows-package}
readonly ZELTRA_MINGW_OBJDUMP=x86_64-w64-mingw32-objdump
# The Qt plugins the window loads on Windows: the platform itself and the native widget style.
readonly ZELTRA_WINDOWS_QT_PLUGINS=(platforms/qwindows.dll styles/qwindowsvistastyle.dll)

# configure_windows_gui_build QT_PREFIX: the Release cross build of both programs against the Windows Qt.
configure_windows_gui_build() {
  local qt=$1 pugixml=$ZELTRA_WINDOWS_DIR/pugixml-source
  fetch_pugixml_source "$pugixml"
  configure_build "$ZELTRA_WINDOWS_PACKAGE_DIR" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ZELTRA_ROOT/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DZELTRA_WINDOWS_QT="$qt" -DQt6_DIR="$qt/lib/cmake/Qt6" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -dumpmachine)/cmake" \
    -DZELTRA_BUILD_GUI=ON -DZELTRA_BUILD_TESTS=OFF -DZELTRA_BUILD_BENCH=OFF -DZELTRA_PUGIXML_SOURCE_DIR="$pugixml"
}

# dll_imports FILE: the DLLs a Windows program or DLL names in its import table.
dll_imports() {
  "$ZELTRA_MINGW_OBJDUMP" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'
}

# gather_dlls DIR SEARCH_DIR...: copies into DIR every DLL the programs and DLLs under DIR import that one
# of the SEARCH_DIRs holds (Qt's, the C++ runtime's), and the ones those import in turn. A DLL found in
# none of them is Windows' own.
gather_dlls() {
  local dir=$1 file name found
  shift
  local -A seen=()
  local queue=()
  mapfile -t queue < <(find "$dir" -type f \( -iname '*.exe' -o -iname '*.dll' \))
  while ((${#queue[@]})); do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while read -r name; do
      [[ -z ${seen[${name,,}]:-} ]] || continue
      seen[${name,,}]=1
      found=$(find "$@" -maxdepth 1 -iname "$name" -print -quit 2>/dev/null)
      [[ -n $found ]] || continue
      cp "$found" "$dir/"
      queue+=("$dir/$(basename "$found")")
    done < <(dll_imports "$file")
  done
}

# stage_windows_files QT_PREFIX DIR: lays out in DIR what the zip holds.
stage_windows_files() {
  local qt=$1 dir=$2 plugin
  rm -rf "$dir"
  mkdir -p "$dir/translations" "$dir/licenses/Qt"
  cp "$ZELTRA_WINDOWS_PACKAGE_DIR/src/gui/zeltra.exe" "$ZELTRA_WINDOWS_PACKAGE_DIR/src/cli/zeltra-cli.exe" "$dir/"
  x86_64-w64-mingw32-strip "$dir/zeltra.exe" "$dir/zeltra-cli.exe"
  for plugin in "${ZELTRA_WINDOWS_QT_PLUGINS[@]}"; do
    mkdir -p "$dir/plugins/$(dirname "$plugin")"
    cp "$qt/plugins/$plugin" "$dir/plugins/$plugin"
  done
  local runtime
  runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
  gather_dlls "$dir" "$qt/bin" "$runtime" /usr/x86_64-w64-mingw32/lib
  # Qt reads its folders from qt.conf beside the program; the French texts of its own buttons and
  # dialogs are those the Linux package uses (the same Qt version).
  printf '[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n' >"$dir/qt.conf"
  cp /usr/share/qt6/translations/qtbase_fr.qm "$dir/translations/"
  cp "$ZELTRA_ROOT/resources/windows/README.txt" "$dir/"
  cp "$ZELTRA_ROOT/LICENSE" "$dir/LICENSE.txt"
  stage_qt_licences "$qt" "$dir/licenses/Qt"
  # Windows' own tools read these as text: CR LF line ends.
  sed -i 's/\r*$/\r/' "$dir"/*.txt "$dir"/licenses/Qt/*.txt "$dir/qt.conf"
}

# stage_qt_licences QT_PREFIX DIR: the LGPL v3 (and the GPL v3 it builds on) under which the Qt DLLs are
# shipped, the notices of the third-party code compiled into them, and where their source comes from.
stage_qt_licences() {
  local qt=$1 dir=$2 version source part
  version=$(qt_debian_version)
  source=$ZELTRA_QT_CACHE/qt-$(qt_upstream_version)-src
  cp "$source/LICENSES/LGPL-3.0-only.txt" "$source/LICENSES/GPL-3.0-only.txt" "$dir/"
  for part in pcre2/LICENCE harfbuzz-ng/COPYING zlib/LICENSE libpng/LICENSE double-conversion/LICENSE \
    md4c/LICENSE.md tinycbor/LICENSE rfc6234/LICENSE easing/LICENSE blake2/COPYING sha3/CC0_LICENSE; do
    cp "$source/src/3rdparty/$part" "$dir/third-party-$(dirname "$part")-$(basename "$part" .md).txt"
  done
  cat >"$dir/README.txt" <<EOF_QT
The Qt DLLs and plugins in this folder are Qt $(qt_upstream_version) (Qt Core, Qt Gui, Qt Widgets and the
Windows platform and style plugins), used under the GNU Lesser General Public License version 3
(LGPL-3.0-only.txt, which builds on GPL-3.0-only.txt). You may replace them with your own build of the
same Qt version.

Their source is Debian's source package qt6-base, version $version, as published at
https://deb.debian.org/debian/pool/main/q/qt6-base/ (also available with "apt-get source
qt6-base=$version" on Debian 12). It was built unchanged, with mingw-w64, by Zeltra's
scripts/lib/windows_qt.sh, which names every build option. Debian's package leaves out the tablet
(WinTab) declarations the Windows plugin includes; wine's wintab.h and pktdef.h (LGPL 2.1 or later,
from Debian's source package wine, version $(dpkg-query -W -f='${Version}' wine64)) stood in for them.

The third-party-*.txt files are the licences of code Qt carries inside these DLLs (PCRE2, HarfBuzz,
zlib, libpng, double-conversion, MD4C, TinyCBOR, the SHA and BLAKE2 hashes, the easing curves).
EOF_QT
}

# make_windows_zip DIR: zeltra-VERSION-win64.zip of DIR (one top folder of that name) and its .sha256,
# beside DIR; prints the zip's path.
make_windows_zip() {
  local dir=$1 name zip
  name=$(basename "$dir")
  zip=$(dirname "$dir")/$name.zip
  rm -f "$zip" "$zip.sha256"
  (cd "$(dirname "$dir")" && zip -qr -X "$name.zip" "$name") || fail "zip could not pack $dir"
  (cd "$(dirname "$zip")" && sha256sum "$name.zip" >"$name.zip.sha256")
  echo "$zip"
}

# check_windows_zip ZIP [SCREENSHOT]: the zip holds both programs, the Qt files and the texts; unpacked,
# with a wine prefix of its own inside a throw-away network namespace, zeltra-cli.exe runs and zeltra.exe
# opens its main window on a virtual display.
check_windows_zip() {
  local zip=$1 screenshot=${2:-} root name problems=()
  say "Checking $(basename "$zip")"
  (cd "$(dirname "$zip")" && sha256sum --quiet -c "$(basename "$zip").sha256") ||
    problems+=("the SHA-256 file does not match")
  name=$(basename "$zip" .zip)
  local listing expected
  listing=$(unzip -Z1 "$zip")
  for expected in zeltra.exe zeltra-cli.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll qt.conf \
    plugins/platforms/qwindows.dll plugins/styles/qwindowsvistastyle.dll translations/qtbase_fr.qm \
    README.txt LICENSE.txt licenses/Qt/LGPL-3.0-only.txt licenses/Qt/README.txt; do
    grep -qx "$name/$expected" <<<"$listing" || problems+=("missing $expected")
  done
  root=$(mktemp -d)
  unzip -q "$zip" -d "$root"
  with_wine "$ZELTRA_WINESERVER" -k || true # the template prefix is made, its own server gone
  local namespace=(env ZELTRA_WINE_TEMPLATE="$WINEPREFIX" "$ZELTRA_ROOT/scripts/netns-run" --)
  # shellcheck disable=SC2016 # expanded by the inner shell, inside the session
  "${namespace[@]}" "$ZELTRA_ROOT/scripts/wine-session" sh -c '"$ZELTRA_WINE" "$0/zeltra-cli.exe" --version' "$root/$name" | tr -d '\r' | grep -qx "zeltra-cli [0-9.]*" ||
    problems+=("zeltra-cli.exe --version did not print its version")
  "${namespace[@]}" "$ZELTRA_ROOT/scripts/lib/window-start-check" "$root/$name" "$screenshot" ||
    problems+=("zeltra.exe did not open its window")
  rm -rf "$root"
  if ((${#problems[@]})); then
    printf '  %s\n' "${problems[@]}" >&2
    return 1
  fi
  echo "$(basename "$zip"): $(du -h "$zip" | cut -f1), contents ok, zeltra-cli.exe runs, zeltra.exe opens its window"
}
