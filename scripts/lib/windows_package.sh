# The Windows download: zeltra.exe with the Qt files it needs gathered beside it, zeltra-cli.exe, the
# README and the licence texts, every program and DLL stripped, as a zip and as an installer (.msi), each
# with its SHA-256 beside it; and their checks under wine.
# Needs common.sh, package.sh and windows_qt.sh.
# shellcheck shell=bash

readonly ZELTRA_WINDOWS_PACKAGE_DIR=${ZELTRA_WINDOWS_PACKAGE_DIR:-$ZELTRA_BUILD_DIR-windows-package}
readonly ZELTRA_MINGW_OBJDUMP=x86_64-w64-mingw32-objdump ZELTRA_MINGW_STRIP=x86_64-w64-mingw32-strip
# The Qt plugins the window loads on Windows: the platform itself and the native widget style.
readonly ZELTRA_WINDOWS_QT_PLUGINS=(platforms/qwindows.dll styles/qwindowsvistastyle.dll)
# The licence texts every download holds: Zeltra's; pugixml's and nlohmann_json's, which both programs have
# inside; those of the GCC runtime (libstdc++, libgcc) and winpthreads, linked into both programs (and the
# DLLs Qt needs).
readonly ZELTRA_WINDOWS_LICENCES=(LICENSE.txt licenses/pugixml/LICENSE.txt licenses/nlohmann-json/COPYRIGHT.txt
  licenses/winpthreads/COPYRIGHT.txt licenses/GCC/COPYING3.txt licenses/GCC/RUNTIME-LIBRARY-EXCEPTION.txt)
# With the window: Qt's, where its source is, and the scripts that built it.
readonly ZELTRA_WINDOWS_QT_LICENCES=(licenses/Qt/LGPL-3.0-only.txt licenses/Qt/GPL-3.0-only.txt licenses/Qt/README.txt
  licenses/Qt/build-scripts/scripts/lib/windows_qt.sh licenses/Qt/build-scripts/scripts/lib/qt-wintab.h)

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

# stage_windows_files BUILD_DIR DIR [QT_PREFIX]: lays out in DIR what the download holds: zeltra-cli.exe of
# BUILD_DIR, with QT_PREFIX also zeltra.exe and the Qt files it needs; the README and the licences.
stage_windows_files() {
  local build=$1 dir=$2 qt=${3:-}
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$build/src/cli/zeltra-cli.exe" "$dir/"
  [[ -z $qt ]] || stage_windows_window "$build" "$dir" "$qt"
  # The C++ runtime's DLLs come with their symbols and debug sections: 23.7 MB for libstdc++ alone.
  find "$dir" -type f \( -iname '*.exe' -o -iname '*.dll' \) -exec "$ZELTRA_MINGW_STRIP" {} + ||
    fail "could not strip the programs in $dir"
  cp "$ZELTRA_ROOT/resources/windows/README.txt" "$dir/"
  stage_licences "$dir"
  # Windows' own tools read these as text: CR LF line ends.
  find "$dir" -type f \( -name '*.txt' -o -name qt.conf \) -exec sed -i 's/\r*$/\r/' {} +
}

# stage_windows_window BUILD_DIR DIR QT_PREFIX: zeltra.exe, the Qt DLLs and plugins, and the DLLs those need.
stage_windows_window() {
  local build=$1 dir=$2 qt=$3 plugin runtime
  cp "$build/src/gui/zeltra.exe" "$dir/"
  for plugin in "${ZELTRA_WINDOWS_QT_PLUGINS[@]}"; do
    mkdir -p "$dir/plugins/$(dirname "$plugin")"
    cp "$qt/plugins/$plugin" "$dir/plugins/$plugin"
  done
  runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
  gather_dlls "$dir" "$qt/bin" "$runtime" /usr/x86_64-w64-mingw32/lib
  # Qt reads its folders from qt.conf beside the program; the French texts of its own buttons and
  # dialogs are those the Linux package uses (the same Qt version).
  printf '[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n' >"$dir/qt.conf"
  mkdir -p "$dir/translations" "$dir/licenses/Qt"
  cp /usr/share/qt6/translations/qtbase_fr.qm "$dir/translations/"
  stage_qt_licences "$dir/licenses/Qt"
}

# stage_licences DIR: Zeltra's licence and those of the code linked into both programs, taken from the
# sources and Debian's copyright files of the packages the build used.
stage_licences() {
  local dir=$1
  cp "$ZELTRA_ROOT/LICENSE" "$dir/LICENSE.txt"
  mkdir -p "$dir/licenses/pugixml" "$dir/licenses/nlohmann-json" "$dir/licenses/winpthreads" "$dir/licenses/GCC"
  cp "$ZELTRA_WINDOWS_DIR/pugixml-source/LICENSE.md" "$dir/licenses/pugixml/LICENSE.txt" ||
    fail "pugixml's sources hold no LICENSE.md"
  # nlohmann_json (header-only, the site file's reader): the paragraphs on its headers and their licence.
  {
    echo "nlohmann_json $(dpkg-query -W -f='${Version}' nlohmann-json3-dev), compiled into zeltra.exe and zeltra-cli.exe."
    echo "From Debian's copyright file of its package."
    echo
    awk -v RS= -v ORS='\n\n' '/^Files: (\*|include\/)/ || /^License: Expat\n/' \
      /usr/share/doc/nlohmann-json3-dev/copyright
  } >"$dir/licenses/nlohmann-json/COPYRIGHT.txt"
  grep -q 'Niels Lohmann' "$dir/licenses/nlohmann-json/COPYRIGHT.txt" &&
    grep -q 'Permission is hereby granted' "$dir/licenses/nlohmann-json/COPYRIGHT.txt" ||
    fail "no nlohmann_json licence in /usr/share/doc/nlohmann-json3-dev/copyright"
  # winpthreads: the paragraphs on its files (but its tests, which are not shipped) and the licences they name.
  {
    echo "winpthreads, of mingw-w64 $(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev): libwinpthread-1.dll, and"
    echo "linked into zeltra.exe and zeltra-cli.exe. From Debian's copyright file of its mingw-w64 package."
    echo
    awk -v RS= -v ORS='\n\n' '(/^Files: mingw-w64-libraries\/winpthreads\// && !/tests_pthread/) ||
      /^License: (expat|BSD-3-clause|public-domain)\n/' /usr/share/doc/mingw-w64-x86-64-dev/copyright
  } >"$dir/licenses/winpthreads/COPYRIGHT.txt"
  grep -q 'Lockless' "$dir/licenses/winpthreads/COPYRIGHT.txt" ||
    fail "no winpthreads licence in /usr/share/doc/mingw-w64-x86-64-dev/copyright"
  # The GCC runtime (libstdc++-6.dll, libgcc_s_seh-1.dll, and linked into both programs): GPL 3 with the
  # GCC Runtime Library Exception 3.1, whose text Debian's copyright file of the compiler quotes.
  cp /usr/share/common-licenses/GPL-3 "$dir/licenses/GCC/COPYING3.txt"
  sed -n '/^GCC RUNTIME LIBRARY EXCEPTION$/,/requirements of the license of GCC\.$/p' \
    /usr/share/doc/gcc-mingw-w64-base/copyright >"$dir/licenses/GCC/RUNTIME-LIBRARY-EXCEPTION.txt"
  grep -q 'No Weakening of GCC Copyleft' "$dir/licenses/GCC/RUNTIME-LIBRARY-EXCEPTION.txt" ||
    fail "no GCC Runtime Library Exception in /usr/share/doc/gcc-mingw-w64-base/copyright"
}

# stage_qt_licences DIR: the LGPL v3 (and the GPL v3 it builds on) under which the Qt DLLs are shipped,
# the notices of the third-party code compiled into them, where their source is, and the scripts that
# built them, in the folders they have in Zeltra's sources.
stage_qt_licences() {
  local dir=$1 version upstream source part
  version=$(qt_debian_version)
  upstream=$(qt_upstream_version)
  source=$ZELTRA_QT_CACHE/qt-$upstream-src
  cp "$source/LICENSES/LGPL-3.0-only.txt" "$source/LICENSES/GPL-3.0-only.txt" "$dir/"
  for part in pcre2/LICENCE harfbuzz-ng/COPYING zlib/LICENSE libpng/LICENSE double-conversion/LICENSE \
    md4c/LICENSE.md tinycbor/LICENSE rfc6234/LICENSE easing/LICENSE blake2/COPYING sha3/CC0_LICENSE; do
    cp "$source/src/3rdparty/$part" "$dir/third-party-$(dirname "$part")-$(basename "$part" .md).txt"
  done
  mkdir -p "$dir/build-scripts/scripts/lib" "$dir/build-scripts/cmake/toolchains"
  cp "$ZELTRA_ROOT"/scripts/lib/{common.sh,package.sh,windows_qt.sh,qt-wintab.h} "$dir/build-scripts/scripts/lib/"
  cp "$ZELTRA_ROOT/cmake/toolchains/mingw-w64-x86_64.cmake" "$dir/build-scripts/cmake/toolchains/"
  cat >"$dir/README.txt" <<EOF_QT
The Qt DLLs and plugins in this folder are Qt $upstream (Qt Core, Qt Gui, Qt Widgets and the
Windows platform and style plugins), used under the GNU Lesser General Public License version 3
(LGPL-3.0-only.txt, which builds on GPL-3.0-only.txt). You may replace them with your own build of the
same Qt version.

Their source is Debian's source package qt6-base, version $version, kept with every other version at
https://snapshot.debian.org/package/qt6-base/$version/ (also "apt-get source qt6-base=$version" on
Debian 12). It is Qt's own release, kept at
https://download.qt.io/archive/qt/${upstream%.*}/$upstream/submodules/qtbase-everywhere-src-$upstream.tar.xz,
less files Debian leaves out and with Debian's patches. It was built with mingw-w64 by build_windows_qt
in build-scripts/scripts/lib/windows_qt.sh, which names every build option (on Debian 12, in the
build-scripts folder: bash -c 'for f in common package windows_qt; do source scripts/lib/\$f.sh; done;
build_windows_qt'). Debian's package leaves out the tablet (WinTab) declarations the Windows plugin
includes; wine's wintab.h and pktdef.h (LGPL 2.1 or later, from Debian's source package wine, version
$(dpkg-query -W -f='${Version}' wine64)), under build-scripts/scripts/lib/qt-wintab.h, stood in for them.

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

# make_windows_msi DIR VERSION ICON MSI: the installer of everything in DIR (resources/windows/zeltra.wxs)
# at VERSION, with the program icon ICON, written to MSI.
make_windows_msi() {
  local dir=$1 version=$2 icon=$3 msi=$4 work major minor build window=no
  IFS=. read -r major minor build _ <<<"$version"
  [[ -f $dir/zeltra.exe ]] && window=yes
  work=$(mktemp -d)
  local status=0
  python3 "$ZELTRA_ROOT/scripts/lib/msi_files.py" "$dir" >"$work/files.wxs" || status=$?
  cp "$icon" "$work/zeltra.ico"
  # wixl finds the files it packs only by paths relative to where it runs.
  ((status)) || (cd "$work" && wixl --arch x64 -D Version="$version" -D SameVersionFloor="$major.$minor.$build" \
    -D SameVersionCeiling="$major.$minor.$((build + 1))" -D SourceDir="$(realpath --relative-to="$work" "$dir")" \
    -D Window=$window -D Icon=zeltra.ico -o "$msi" "$ZELTRA_ROOT/resources/windows/zeltra.wxs" files.wxs) ||
    status=$?
  rm -rf "$work"
  ((!status)) || fail "wixl could not make $msi"
}

# unstripped_binaries DIR: the programs and DLLs of DIR that still carry symbols or debug sections.
unstripped_binaries() {
  local file
  while IFS= read -r -d '' file; do
    if "$ZELTRA_MINGW_OBJDUMP" -f -h "$file" | grep -E 'HAS_SYMS| \.debug_' >/dev/null; then
      echo "${file#"$1"/}"
    fi
  done < <(find "$1" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
}

# files_naming_build_paths DIR: the files of DIR that name a folder of this machine's build (the checkout,
# the build folders, the Qt cache, the home, a temporary folder), in 8-bit or UTF-16 text.
files_naming_build_paths() {
  local file paths=("$ZELTRA_ROOT" "$ZELTRA_BUILD_DIR" "$ZELTRA_QT_CACHE" "$HOME/" /root/ /work/ /tmp/)
  while IFS= read -r -d '' file; do
    # grep reads to the end: with -q, strings could die of a closed pipe and hide the match.
    { strings -a "$file" && strings -a -e l "$file"; } | grep -F "${paths[@]/#/-e}" >/dev/null && echo "${file#"$1"/}"
  done < <(find "$1" -type f -print0)
}

# check_windows_files DIR: what a user unpacks or installs: the programs, the licences (Qt's with the
# window), every program and DLL stripped, and no path of the machine that built them. Prints the problems.
check_windows_files() {
  local dir=$1 file
  local expected=(zeltra-cli.exe README.txt "${ZELTRA_WINDOWS_LICENCES[@]}")
  [[ -f $dir/zeltra.exe ]] && expected+=(Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll qt.conf plugins/platforms/qwindows.dll
    plugins/styles/qwindowsvistastyle.dll translations/qtbase_fr.qm "${ZELTRA_WINDOWS_QT_LICENCES[@]}")
  for file in "${expected[@]}"; do
    [[ -s $dir/$file ]] || echo "missing $file"
  done
  while read -r file; do
    echo "not stripped: $file"
  done < <(unstripped_binaries "$dir")
  while read -r file; do
    echo "names a folder of this machine: $file"
  done < <(files_naming_build_paths "$dir")
}

# check_windows_zip ZIP [SCREENSHOT]: the zip unpacked holds what it should (check_windows_files); with a
# wine prefix of its own inside a throw-away network namespace, zeltra-cli.exe runs and zeltra.exe (when
# there) opens its main window on a virtual display.
check_windows_zip() {
  local zip=$1 screenshot=${2:-} root name window="" problems=()
  say "Checking $(basename "$zip")"
  (cd "$(dirname "$zip")" && sha256sum --quiet -c "$(basename "$zip").sha256") ||
    problems+=("the SHA-256 file does not match")
  name=$(basename "$zip" .zip)
  root=$(mktemp -d)
  unzip -q "$zip" -d "$root"
  mapfile -t -O ${#problems[@]} problems < <(check_windows_files "$root/$name")
  make_wine_template "$ZELTRA_WINE_TEMPLATE"
  # shellcheck disable=SC2016 # expanded by the inner shell, inside the session
  in_wine_session sh -c '"$ZELTRA_WINE" "$0/zeltra-cli.exe" --version' "$root/$name" | tr -d '\r' |
    grep -qx "zeltra-cli [0-9.]*" || problems+=("zeltra-cli.exe --version did not print its version")
  if [[ -f $root/$name/zeltra.exe ]]; then
    window=", zeltra.exe opens its window"
    ZELTRA_WINE_TEMPLATE=$ZELTRA_WINE_TEMPLATE "$ZELTRA_ROOT/scripts/netns-run" -- \
      "$ZELTRA_ROOT/scripts/lib/window-start-check" "$root/$name" "$screenshot" ||
      problems+=("zeltra.exe did not open its window")
  fi
  rm -rf "$root"
  if ((${#problems[@]})); then
    printf '  %s\n' "${problems[@]}" >&2
    return 1
  fi
  echo "$(basename "$zip"): $(du -h "$zip" | cut -f1), contents ok, zeltra-cli.exe runs$window"
}

# check_windows_msi DIR MSI ICON [SCREENSHOT]: MSI (made of DIR) installs, is replaced by a later version
# and leaves nothing once removed, under wine in a throw-away network namespace (scripts/lib/msi-check).
check_windows_msi() {
  local dir=$1 msi=$2 icon=$3 screenshot=${4:-} version work status=0
  say "Checking $(basename "$msi")"
  version=$(zeltra_version)
  work=$(mktemp -d)
  # The next build: the same files, the version's last part one higher.
  make_windows_msi "$dir" "${version%.*}.$((${version##*.} + 1))" "$icon" "$work/next.msi"
  make_wine_template "$ZELTRA_WINE_TEMPLATE"
  ZELTRA_WINE_TEMPLATE=$ZELTRA_WINE_TEMPLATE "$ZELTRA_ROOT/scripts/netns-run" -- \
    "$ZELTRA_ROOT/scripts/lib/msi-check" "$dir" "$msi" "$work/next.msi" "$screenshot" || status=$?
  rm -rf "$work"
  return "$status"
}

zeltra_version() {
  sed -n 's/^project(Zeltra VERSION \([0-9.]*\).*/\1/p' "$ZELTRA_ROOT/CMakeLists.txt"
}

# make_windows_download BUILD_DIR [QT_PREFIX]: the zip and the installer of BUILD_DIR's programs (the window
# too with QT_PREFIX), each with its SHA-256, in BUILD_DIR/dist, and their checks.
make_windows_download() {
  local build=$1 qt=${2:-} version dir zip msi
  version=$(zeltra_version)
  dir=$build/dist/zeltra-$version-win64
  stage_windows_files "$build" "$dir" "$qt"
  zip=$(make_windows_zip "$dir")
  msi=$dir.msi
  say "Making $(basename "$msi")"
  make_windows_msi "$dir" "$version" "$build/windows/zeltra.ico" "$msi"
  (cd "$(dirname "$msi")" && sha256sum "$(basename "$msi")" >"$(basename "$msi").sha256")
  check_windows_zip "$zip" "${ZELTRA_SCREENSHOT:-}" || return 1
  check_windows_msi "$dir" "$msi" "$build/windows/zeltra.ico" "${ZELTRA_MSI_SCREENSHOT:-}" || return 1
  say "Windows download: $zip ($(du -h "$zip" | cut -f1)), $msi ($(du -h "$msi" | cut -f1))"
}
