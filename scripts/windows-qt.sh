#!/usr/bin/env bash
# A static Qt 6 for 64-bit Windows, built with Debian's MinGW-w64 (posix
# threads) from Debian's own source packages, kept in a cache folder outside
# the tree and reused while its recipe stays the same: qtbase (unpacked from
# a prebuilt archive of the same recipe when there is one), and on top of it
# Qt's image format plugins for WebP and TIFF (scripts/windows-qt-formats.sh).
#   scripts/windows-qt.sh            prints the Qt prefix (building it when missing)
#   scripts/windows-qt.sh --source   ignores a prebuilt archive and builds from source
# Environment:
#   MORVEX_CACHE      cache folder (default ${XDG_CACHE_HOME:-~/.cache}/morvex)
#   MORVEX_QT_ARCHIVE a prebuilt archive of qtbase's recipe (default: the project's
#                     shared toolchains, ../shared/toolchains/ beside the tree, when present)
#   MORVEX_QT_JOBS    parallel jobs for the source builds (default: MORVEX_JOBS, else all cores)
# Progress goes to stderr; stdout carries only the prefix.
# Needs g++-mingw-w64-x86-64-posix, cmake, ninja-build, xz-utils, dpkg-dev,
# libz-mingw-w64-dev, the host Qt tools of the same version (qt6-base-dev-tools,
# qt6-base-dev) and the Linux image format plugins (qt6-image-formats-plugins),
# whose versions the Windows ones follow.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
CACHE=${MORVEX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morvex}
JOBS=${MORVEX_QT_JOBS:-${MORVEX_JOBS:-$(nproc 2>/dev/null || echo 2)}}
FROM_SOURCE=0
[ "${1:-}" = "--source" ] && FROM_SOURCE=1

say() { echo "windows-qt: $*" >&2; }
fail() { say "FAILED: $*"; exit 1; }

# --- qtbase's recipe ----------------------------------------------------------------------
# Debian's host tools (moc, rcc, uic) build the Windows Qt and every program
# linked to it, so the source package must be the very version they come from.
HOST_VERSION=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null) ||
  fail "qt6-base-dev-tools is not installed"
QT_VERSION=${HOST_VERSION%%+*}
QT_VERSION=${QT_VERSION#*:}
MULTIARCH=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
HOST_CMAKE_DIR=/usr/lib/$MULTIARCH/cmake
[ -f "$HOST_CMAKE_DIR/Qt6CoreTools/Qt6CoreToolsConfig.cmake" ] ||
  fail "no host Qt tools in $HOST_CMAKE_DIR (install qt6-base-dev-tools)"
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake

# Everything that shapes the result. Notes:
# - Debian's source drops the wintab header, so tablet events are off.
# - The windows platform plugin of 6.4 does not compile without OpenGL, so it
#   stays on (loaded on demand; nothing binds to opengl32 at start).
# - Modules Morvex does not use are off; zlib, libpng and libjpeg are Qt's own
#   copies, so the result needs nothing from the MinGW root beyond its runtime.
QT_OPTIONS=(
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_tabletevent=OFF
  -DFEATURE_system_zlib=OFF -DINPUT_openssl=no
)
RECIPE="qt6-base $HOST_VERSION static for x86_64-w64-mingw32 (gcc $(x86_64-w64-mingw32-g++-posix -dumpversion 2>/dev/null || echo none)) ${QT_OPTIONS[*]}"
KEY=$(printf '%s' "$RECIPE" | sha256sum | cut -c1-12)
NAME=qt-$QT_VERSION-mingw-w64-static
# qtbase alone, as the prebuilt archive holds it (and as earlier versions of
# this script left it: the same recipe gives the same folder).
BASE_PREFIX=$CACHE/$NAME-$KEY

# --- the image formats' recipe, and the prefix of both -------------------------------------
. "$ROOT/scripts/windows-qt-formats.sh"
FULL_RECIPE="$RECIPE
$FORMATS_RECIPE"
PREFIX=$CACHE/$NAME-$(printf '%s' "$FULL_RECIPE" | sha256sum | cut -c1-12)

# The prebuilt archive holds qtbase of its recipe and this Qt version. The
# project's shared folder lies beside the clone (for a git worktree, beside
# its main clone).
find_archive() {
  local common d
  common=$(git -C "$ROOT" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
  for d in "$ROOT/.." ${common:+"$(dirname "$common")/.."}; do
    if [ -f "$d/shared/toolchains/$NAME.tar.xz" ]; then echo "$d/shared/toolchains/$NAME.tar.xz"; return; fi
  done
}
ARCHIVE=${MORVEX_QT_ARCHIVE:-$(find_archive)}

finished() {  # prefix
  [ -f "$1/recipe.txt" ] && [ -f "$1/lib/cmake/Qt6/Qt6Config.cmake" ]
}

# A qtbase prefix agrees with the recipe where it shows: tablet events off,
# OpenGL on, the platform and image-format plugins there.
check_base_prefix() {  # dir
  local d=$1 f
  grep -q 'define QT_FEATURE_tabletevent -1' "$d/include/QtGui/qtgui-config.h" || return 1
  grep -q 'define QT_FEATURE_opengl 1' "$d/include/QtGui/qtgui-config.h" || return 1
  for f in platforms/libqwindows.a platforms/libqoffscreen.a imageformats/libqico.a \
           imageformats/libqjpeg.a imageformats/libqgif.a; do
    [ -f "$d/plugins/$f" ] || return 1
  done
}

# A private apt state with deb-src entries made from the machine's own
# sources, so neither the system's lists nor its lock are touched. Sets APT
# and APT_CACHE (the commands), logging into $1/apt.log.
private_apt() {  # work folder
  local apt_dir=$1/apt f
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed -E 's/^Types:.*\bdeb\b.*$/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -nE 's/^deb([[:space:]])/deb-src\1/p' >"$apt_dir/sources.list" || true
  local options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
                 -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
  APT=(apt-get -q "${options[@]}" -o "APT::Sandbox::User=root")
  APT_CACHE=(apt-cache "${options[@]}")
  "${APT[@]}" update >"$1/apt.log" 2>&1 || say "apt-get update reported errors (see $1/apt.log)"
}

# --- qtbase: from the prebuilt archive, else from Debian's source package --------------------
provide_qtbase() {
  if [ "$FROM_SOURCE" -eq 0 ] && finished "$BASE_PREFIX"; then return; fi
  exec 8>"$CACHE/.$NAME-$KEY.lock"
  flock 8  # two builds at once share one result
  if [ "$FROM_SOURCE" -eq 0 ] && finished "$BASE_PREFIX"; then return; fi

  if [ "$FROM_SOURCE" -eq 0 ] && [ -n "$ARCHIVE" ] && [ -f "$ARCHIVE" ]; then
    say "unpacking $ARCHIVE"
    local unpack
    unpack=$(mktemp -d "$CACHE/.unpack.XXXXXX")
    if tar -C "$unpack" -xJf "$ARCHIVE" && [ -d "$unpack/$NAME" ] && check_base_prefix "$unpack/$NAME"; then
      rm -rf "$BASE_PREFIX"
      mv "$unpack/$NAME" "$BASE_PREFIX"
      rm -rf "$unpack"
      printf '%s\nfrom %s\n' "$RECIPE" "$(basename "$ARCHIVE")" >"$BASE_PREFIX/recipe.txt"
      return
    fi
    rm -rf "$unpack"
    say "$ARCHIVE does not hold this recipe's Qt; building from source"
  fi

  local work=$CACHE/build-$NAME-$KEY
  local src=$work/qtbase-everywhere-src-$QT_VERSION
  mkdir -p "$work"
  if [ ! -f "$src/CMakeLists.txt" ]; then
    private_apt "$work"
    say "fetching qt6-base=$HOST_VERSION (source package)"
    (cd "$work" && "${APT[@]}" source --download-only "qt6-base=$HOST_VERSION" >>"$work/apt.log" 2>&1) ||
      { tail -20 "$work/apt.log" >&2; fail "apt-get source qt6-base=$HOST_VERSION"; }
    local orig
    orig=$(ls "$work"/qt6-base_*.orig.tar.* | head -1)
    rm -rf "$src"
    tar -C "$work" -xf "$orig" || fail "unpacking $orig"
    [ -f "$src/CMakeLists.txt" ] || fail "$orig did not unpack to $src"
  fi

  say "building Qt $QT_VERSION for Windows in $work (log: $work/build.log)"
  local started
  started=$(date +%s)
  rm -rf "$work/build" "$work/$NAME"
  cmake -S "$src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$HOST_CMAKE_DIR" \
    -DCMAKE_INSTALL_PREFIX="$work/$NAME" "${QT_OPTIONS[@]}" >"$work/configure.log" 2>&1 ||
    { tail -40 "$work/configure.log" >&2; fail "Qt configure"; }
  ninja -C "$work/build" -j "$JOBS" >"$work/build.log" 2>&1 || { tail -40 "$work/build.log" >&2; fail "Qt build"; }
  ninja -C "$work/build" install >"$work/install.log" 2>&1 || { tail -20 "$work/install.log" >&2; fail "Qt install"; }
  check_base_prefix "$work/$NAME" || fail "the built Qt lacks a feature or plugin of the recipe"
  printf '%s\nbuilt from source in %s s with %s jobs\n' "$RECIPE" "$(( $(date +%s) - started ))" "$JOBS" >"$work/$NAME/recipe.txt"
  rm -rf "$BASE_PREFIX"
  mv "$work/$NAME" "$BASE_PREFIX"
  rm -rf "$work/build"
  say "$(tail -1 "$BASE_PREFIX/recipe.txt")"
}

# --- qtbase with the image formats -------------------------------------------------------------
if [ "$FROM_SOURCE" -eq 0 ] && finished "$PREFIX"; then
  echo "$PREFIX"; exit 0
fi
mkdir -p "$CACHE"
exec 9>"$CACHE/.$(basename "$PREFIX").lock"
flock 9  # two builds at once share one result
if [ "$FROM_SOURCE" -eq 0 ] && finished "$PREFIX"; then echo "$PREFIX"; exit 0; fi
provide_qtbase
build_formats "$BASE_PREFIX" "$PREFIX"
echo "$PREFIX"
