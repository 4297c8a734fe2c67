# Qt's image format plugins for WebP and TIFF, built static for the Windows
# Qt on top of its qtbase. Sourced by scripts/windows-qt.sh, which provides
# say, fail, private_apt, finished, QT_VERSION, TOOLCHAIN, HOST_CMAKE_DIR,
# JOBS and CACHE; this file sets FORMATS_RECIPE and build_formats.
#
# The sources are Debian's own source packages with Debian's patches applied,
# in the versions the Linux build reads with (qt6-image-formats-plugins,
# libwebp7, libtiff6 as apt would install them). Qt's source carries copies
# of libwebp and libtiff too, but older ones without the fixes Debian has
# made since (its libwebp 1.2.4 lacks the fix of the lossless decoder's
# Huffman table overflow, CVE-2023-4863), and pictures are input from
# anywhere; so libwebp and libtiff are built from their own packages and the
# plugins are built on them. libtiff reads Deflate (zlib of the MinGW root,
# libz-mingw-w64-dev, linked static) and JPEG (Qt's own libjpeg) as well as
# its own codecs; the other plugins of the package are built but not used.

# The version apt would install of a binary package (else the installed one),
# without a binary rebuild's suffix: that of its source package.
debian_version() {  # binary package
  local v
  v=$(apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: //p')
  if [ -z "$v" ] || [ "$v" = "(none)" ]; then v=$(dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true); fi
  [ -n "$v" ] || fail "apt knows no version of $1 (run apt-get update)"
  echo "${v%+b[0-9]*}"
}
upstream_of() { local v=${1#*:}; echo "${v%-*}"; }

IMAGEFORMATS_VERSION=$(debian_version qt6-image-formats-plugins)
WEBP_VERSION=$(debian_version libwebp7)
TIFF_VERSION=$(debian_version libtiff6)
[ "$(upstream_of "$IMAGEFORMATS_VERSION")" = "$QT_VERSION" ] ||
  fail "qt6-image-formats-plugins $IMAGEFORMATS_VERSION is not of Qt $QT_VERSION"

WEBP_OPTIONS=(
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
  # Qt's reader decodes on one thread; without threads the package needs no
  # Threads target, which Qt 6.4 cannot take into its own scope.
  -DWEBP_USE_THREAD=OFF
  -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF
  -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF
  -DWEBP_BUILD_EXTRAS=OFF
)
TIFF_OPTIONS=(
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
  -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF -Dtiff-opengl=OFF -Dcxx=OFF
  -Dzlib=ON -DZLIB_USE_STATIC_LIBS=ON -Djpeg=ON -Dold-jpeg=ON
  -Djbig=OFF -Dlerc=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF -Dlibdeflate=OFF
)
IMAGEFORMATS_OPTIONS=(
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
  -DINPUT_webp=system -DINPUT_tiff=system -DFEATURE_jasper=OFF -DFEATURE_mng=OFF
)
FORMATS_FIND_TIFF=$ROOT/scripts/windows-qt-FindTIFF.cmake
FORMATS_RECIPE="qt6-imageformats $IMAGEFORMATS_VERSION ${IMAGEFORMATS_OPTIONS[*]}
libwebp $WEBP_VERSION ${WEBP_OPTIONS[*]}
tiff $TIFF_VERSION ${TIFF_OPTIONS[*]}
FindTIFF $(sha256sum "$FORMATS_FIND_TIFF" | cut -c1-12)"

# Fetches and unpacks a source package with Debian's patches into the work
# folder: the version asked for, else the newest of the same upstream version
# the archive still has (a security update may have replaced it). Prints the
# version unpacked.
fetch_source() {  # work source-package version
  local work=$1 package=$2 version=$3 have
  if ! (cd "$work" && "${APT[@]}" source "$package=$version" >>"$work/apt.log" 2>&1); then
    have=$("${APT_CACHE[@]}" showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' |
           while read -r v; do [ "$(upstream_of "$v")" = "$(upstream_of "$version")" ] && echo "$v"; done |
           sort -V | tail -1)
    [ -n "$have" ] || { tail -20 "$work/apt.log" >&2; fail "apt-get source $package=$version"; }
    say "$package $version is gone from the archive; taking $have"
    (cd "$work" && "${APT[@]}" source "$package=$have" >>"$work/apt.log" 2>&1) ||
      { tail -20 "$work/apt.log" >&2; fail "apt-get source $package=$have"; }
    version=$have
  fi
  echo "$version"
}

cmake_build() {  # name source-dir build-dir cmake-args...: configure, build and install, with logs
  local name=$1 src=$2 build=$3
  shift 3
  cmake -S "$src" -B "$build" -G Ninja "$@" >"$build.configure.log" 2>&1 ||
    { tail -40 "$build.configure.log" >&2; fail "$name configure"; }
  ninja -C "$build" -j "$JOBS" >"$build.build.log" 2>&1 || { tail -40 "$build.build.log" >&2; fail "$name build"; }
  ninja -C "$build" install >"$build.install.log" 2>&1 || { tail -20 "$build.install.log" >&2; fail "$name install"; }
}

# Builds the image formats into a copy of the qtbase prefix and moves it to out.
build_formats() {  # qtbase-prefix out
  local base=$1 out=$2 name
  name=$(basename "$out")
  local work=$CACHE/build-$name
  local into=$work/$name started
  started=$(date +%s)
  rm -rf "$work"
  mkdir -p "$work"
  private_apt "$work"
  say "fetching qt6-imageformats, libwebp and tiff (source packages)"
  local got_formats got_webp got_tiff
  got_formats=$(fetch_source "$work" qt6-imageformats "$IMAGEFORMATS_VERSION")
  got_webp=$(fetch_source "$work" libwebp "$WEBP_VERSION")
  got_tiff=$(fetch_source "$work" tiff "$TIFF_VERSION")

  say "building the WebP and TIFF image formats for Windows in $work"
  cp -a "$base" "$into"
  rm -f "$into/recipe.txt"
  local cross=(-DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$into")
  cmake_build libwebp "$work/libwebp-$(upstream_of "$got_webp")" "$work/build-webp" "${cross[@]}" "${WEBP_OPTIONS[@]}"
  cmake_build libtiff "$work/tiff-$(upstream_of "$got_tiff")" "$work/build-tiff" "${cross[@]}" "${TIFF_OPTIONS[@]}" \
    -DJPEG_INCLUDE_DIR="$into/include/QtJpeg" -DJPEG_LIBRARY="$into/lib/libQt6BundledLibjpeg.a"
  cp "$FORMATS_FIND_TIFF" "$into/lib/cmake/Qt6/FindTIFF.cmake"
  cmake_build qtimageformats "$work/qt6-imageformats-$QT_VERSION" "$work/build-imageformats" \
    -DCMAKE_TOOLCHAIN_FILE="$into/lib/cmake/Qt6/qt.toolchain.cmake" -DQT_CHAINLOAD_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_PREFIX_PATH="$into" -DCMAKE_FIND_ROOT_PATH="$into" -DCMAKE_INSTALL_PREFIX="$into" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$HOST_CMAKE_DIR" "${IMAGEFORMATS_OPTIONS[@]}"
  grep -Eq 'Using system libwebp \.+ yes' "$work/build-imageformats/config.summary" &&
    grep -Eq 'Using system libtiff \.+ yes' "$work/build-imageformats/config.summary" ||
    fail "qtimageformats did not take the libwebp and libtiff built for it (see $work/build-imageformats/config.summary)"
  local f
  for f in imageformats/libqwebp.a imageformats/libqtiff.a; do
    [ -f "$into/plugins/$f" ] || fail "the image formats' build made no $f"
  done
  printf '%s\n%s\nqtbase %s; qt6-imageformats %s, libwebp %s, tiff %s; the image formats built in %s s with %s jobs\n' \
    "$RECIPE" "$FORMATS_RECIPE" "$(tail -1 "$base/recipe.txt")" "$got_formats" "$got_webp" "$got_tiff" \
    "$(( $(date +%s) - started ))" "$JOBS" >"$into/recipe.txt"
  rm -rf "$out"
  mv "$into" "$out"
  rm -rf "$work"
  say "$(tail -1 "$out/recipe.txt")"
}
