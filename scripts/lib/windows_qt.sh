# Qt for the Windows window: Debian ships Qt for Linux only, so Qt's base modules are cross-built with
# mingw-w64 from Debian's own source package at the installed version, once, into a cache outside the
# checkout that every later run and checkout reuses. Needs common.sh and package.sh.
#
#   where:      $ZELTRA_QT_CACHE (default ~/.cache/zeltra)/qt-VERSION-win64, built in qt-VERSION-build
#               from the sources in qt-VERSION-src, log in qt-VERSION-build.log
#   rebuild:    delete qt-VERSION-win64 (and qt-VERSION-build to start from nothing); the next
#               scripts/package --windows builds it again
#   cost:       long (figures in the README); it runs under nice -n 19, taking what others leave
# shellcheck shell=bash

ZELTRA_QT_CACHE=${ZELTRA_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zeltra}

# The Debian version of the installed Qt (6.4.2+dfsg-10) and Qt's own (6.4.2).
qt_debian_version() {
  dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || fail "qt6-base-dev is not installed"
}
qt_upstream_version() {
  local version
  version=$(qt_debian_version)
  version=${version#*:}
  echo "${version%%[+~-]*}"
}

# windows_qt_prefix: where the cross-built Qt is (or will be) installed.
windows_qt_prefix() {
  echo "$ZELTRA_QT_CACHE/qt-$(qt_upstream_version)-win64"
}

# What the cache's completion mark names: a Qt built with other options (older ones named the cache's
# folders in the DLLs) is built again.
readonly ZELTRA_QT_RECIPE="source paths relative to the cache"

# windows_qt_built: whether the cache holds a complete Qt built as build_windows_qt builds it now.
windows_qt_built() {
  grep -qxF "$ZELTRA_QT_RECIPE" "$(windows_qt_prefix)/.zeltra-complete" 2>/dev/null
}

# fetch_wintab_headers DIR: the tablet declarations Qt's Windows plugin includes, which Debian's Qt source
# leaves out (their licence forbids changes): wine's own (LGPL 2.1 or later), from the source package of
# the installed wine, under the small wintab.h of scripts/lib/qt-wintab.h, in the folder the plugin
# searches. Kept between runs.
fetch_wintab_headers() {
  local dir=$1 work version tarball
  [[ -f $dir/wine_wintab.h ]] && return 0
  version=$(dpkg-query -W -f='${Version}' wine64) || fail "wine64 is not installed"
  work=$(realpath -m "$dir.download")
  download_debian_source wine "$version" "$work"
  tarball=$(find "$work" -maxdepth 1 -name 'wine_*.orig.tar.*' -print -quit)
  [[ -n $tarball ]] || fail "the wine $version sources hold no upstream tarball"
  tar -xf "$tarball" -C "$work" --wildcards '*/include/wintab.h' '*/include/pktdef.h' ||
    fail "the wine $version sources hold no wintab.h and pktdef.h"
  mkdir -p "$dir"
  cp "$(find "$work" -path '*/include/pktdef.h' -print -quit)" "$dir/pktdef.h"
  cp "$(find "$work" -path '*/include/wintab.h' -print -quit)" "$dir/wine_wintab.h"
  cp "$ZELTRA_ROOT/scripts/lib/qt-wintab.h" "$dir/wintab.h"
  rm -rf "$work"
}

# build_windows_qt: builds and installs the Windows Qt unless the cache holds it already. Only Core, Gui,
# Widgets and the plugins the window needs on Windows: everything else is switched off (OpenGL through
# INPUT_opengl=no, as FEATURE_opengl alone leaves the dynamic OpenGL loader on, which the Windows plugin
# then fails to compile; Direct2D stays on, as the DirectWrite font database the plugin links is built
# only with it). The host's own Qt tools (moc, uic, rcc) do the code generation.
build_windows_qt() {
  local prefix version
  prefix=$(windows_qt_prefix)
  windows_qt_built && return 0
  version=$(qt_upstream_version)
  local source=$ZELTRA_QT_CACHE/qt-$version-src build=$ZELTRA_QT_CACHE/qt-$version-build
  local log=$ZELTRA_QT_CACHE/qt-$version-build.log
  mkdir -p "$ZELTRA_QT_CACHE"
  [[ -f $source/CMakeLists.txt ]] || fetch_debian_source qt6-base "$(qt_debian_version)" "$source"
  fetch_wintab_headers "$source/src/3rdparty/wintab"
  say "Cross-building Qt $version for Windows into $prefix (long; log in $log)"
  local launcher=() start=$SECONDS
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  {
    CCACHE_BASEDIR=$ZELTRA_QT_CACHE CCACHE_NOHASHDIR=true nice -n 19 cmake -S "$source" -B "$build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$ZELTRA_ROOT/cmake/toolchains/mingw-w64-x86_64.cmake" "${launcher[@]}" \
      -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -dumpmachine)/cmake" \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
      -DCMAKE_C_FLAGS="-ffile-prefix-map=$ZELTRA_QT_CACHE/=" -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$ZELTRA_QT_CACHE/=" \
      -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF \
      -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
      -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
      -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_testlib=OFF \
      -DFEATURE_zstd=OFF -DFEATURE_freetype=OFF -DFEATURE_jpeg=OFF \
      -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
      -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF &&
      CCACHE_BASEDIR=$ZELTRA_QT_CACHE CCACHE_NOHASHDIR=true nice -n 19 cmake --build "$build" -j "$ZELTRA_JOBS" &&
      cmake --install "$build" --strip
  } >"$log" 2>&1 || fail "the Windows Qt build failed; see $log"
  echo "Qt $version for Windows: $((SECONDS - start)) s, $(du -sh "$prefix" | cut -f1) in $prefix"
  printf '%s\n%s\n' "$(date -u)" "$ZELTRA_QT_RECIPE" >"$prefix/.zeltra-complete"
}
