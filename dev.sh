#!/usr/bin/env bash
# Set-up, build, run, test and benchmark Morvex on Debian 12.
#   ./dev.sh run     build and open the editor on a demo game directory
#   ./dev.sh test    build and run every test (plain, then ASan+UBSan, then Windows under Wine,
#                    then both packages, the Debian one installed and removed again)
#   ./dev.sh bench   build and run the benchmarks (the Windows start-up too when Wine is there)
#   ./dev.sh package build the Windows zip and the Debian package into dist/
#   ./dev.sh build   configure and build only
#   ./dev.sh pictures  renew the README's pictures (docs/*.png) under Xvfb
#   ./dev.sh fuzz [seconds]  build the libFuzzer targets with clang and run each that long (default 60)
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
JOBS=${MORVEX_JOBS:-$(nproc 2>/dev/null || echo 2)}

# qt6-base-private-dev: the headers of Qt's own ZIP reader and writer (face packs); libpng and libjpeg
# decode large pictures a row at a time (Qt's own readers decode them whole); qt6-l10n-tools: lupdate and
# lrelease for the editor's translations.
BASE_PACKAGES=(cmake g++ make libgtest-dev libgmock-dev qt6-base-dev qt6-base-private-dev qt6-translations-l10n
               qt6-l10n-tools qt6-image-formats-plugins libpng-dev libjpeg-dev libgl-dev xvfb xauth fonts-wqy-microhei)
# The picture benchmark's peers (ImageMagick, Pillow, libimagequant, GIMP) and its photographs: python3-skimage's,
# and portraits, an animal, flowers, dusk skies, misty water, a forest and fog from matplotlib's and scikit-learn's
# sample data, scipy and the Plasma and MATE wallpapers.
PICTURE_BENCH_PACKAGES=(imagemagick python3-pil python3-skimage python3-scipy libimagequant-dev gimp
                        python-matplotlib-data python3-sklearn plasma-workspace-wallpapers mate-backgrounds)
BENCH_PACKAGES=(libbenchmark-dev "${PICTURE_BENCH_PACKAGES[@]}")
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix googletest wine64 qt6-base-dev-tools ninja-build xz-utils dpkg-dev libz-mingw-w64-dev
                  xvfb xdotool imagemagick python3-pil fontconfig)
PACKAGE_PACKAGES=(dpkg-dev file unzip desktop-file-utils appstream)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

need_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}

configure() {  # dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

configure_build() {  # dir, extra cmake args...
  configure "$@"
  cmake --build "$1" -j "$JOBS"
}

demo_dir() {  # build dir
  local demo="$1/demo-game"
  if [ ! -f "$demo/G_FaceL.S9" ]; then
    "$1/tools/morvex-tool" demo "$demo" >/dev/null
  fi
  echo "$demo"
}

cmd_build() {
  need_packages "${BASE_PACKAGES[@]}"
  configure_build "$ROOT/build"
}

# Builds only what it runs (the editor, and morvex-tool for the demo), and
# opens the demo whatever game folder the settings remember.
cmd_run() {
  need_packages "${BASE_PACKAGES[@]}"
  configure "$ROOT/build"
  cmake --build "$ROOT/build" -j "$JOBS" --target Morvex morvex-tool
  local demo; demo=$(demo_dir "$ROOT/build")
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found. Run the editor under a virtual display instead:"
    echo "  xvfb-run -a '$ROOT/build/app/Morvex' '$demo'"
    exit 1
  fi
  exec "$ROOT/build/app/Morvex" "$demo"
}

cmd_test() {
  # The three builds and the packages take some 4.5 GB; a build that runs out of room fails in the linker.
  echo "Free space for the builds: $(df -h --output=avail "$ROOT" | tail -1 | tr -d ' ')"
  need_packages "${BASE_PACKAGES[@]}"
  configure_build "$ROOT/build"
  (cd "$ROOT/build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$JOBS")
  echo "== AddressSanitizer and UndefinedBehaviorSanitizer build =="
  # Line tables only (-g1): the sanitizers' reports keep their files and lines, the build a third less room.
  configure_build "$ROOT/build-asan" -DMORVEX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1
  (cd "$ROOT/build-asan" && QT_QPA_PLATFORM=offscreen \
     ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     ctest --output-on-failure -j "$JOBS")
  echo "== Windows build under Wine =="
  need_packages "${WINDOWS_PACKAGES[@]}"
  "$ROOT/scripts/windows-test.sh"
  echo "== Packages =="
  need_packages "${PACKAGE_PACKAGES[@]}"
  "$ROOT/scripts/package.sh" "$ROOT/build" "$ROOT/build-windows" --install-check
}

cmd_package() {
  need_packages "${BASE_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
  configure_build "$ROOT/build-release" -DCMAKE_BUILD_TYPE=Release -DMORVEX_TESTS=OFF
  "$ROOT/scripts/package.sh" "$ROOT/build-release" "$ROOT/build-windows-release"
}

cmd_bench() {
  need_packages "${BASE_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
  configure_build "$ROOT/build-bench" -DMORVEX_BENCH=ON -DMORVEX_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
  local failed=0
  for b in "$ROOT"/build-bench/bench/*_bench; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b") =="
    (cd "$ROOT/build-bench" && QT_QPA_PLATFORM=offscreen "$b") || { echo "$(basename "$b"): a ratio missed its goal"; failed=1; }
  done
  echo "== picture_quality =="
  /usr/bin/python3 "$ROOT/bench/pictures/picture_quality.py" "$ROOT/build-bench/tools/morvex-tool" ||
    { echo "picture_quality: a ratio missed its goal"; failed=1; }
  if [ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null || command -v wine >/dev/null; then
    echo "== windows-startup =="
    need_packages "${WINDOWS_PACKAGES[@]}"
    "$ROOT/bench/windows-startup.sh" || failed=1
  fi
  return $failed
}

cmd_pictures() {
  need_packages "${BASE_PACKAGES[@]}"
  configure_build "$ROOT/build"
  demo_dir "$ROOT/build" >/dev/null
  "$ROOT/scripts/screenshot.sh"
  "$ROOT/scripts/editing-picture.sh" build
  "$ROOT/scripts/pack-pictures.sh"
  "$ROOT/scripts/restore-picture.sh"
  # The picture mapping beside GIMP's, ImageMagick's and Pillow's, from morvex-tool.
  need_packages "${PICTURE_BENCH_PACKAGES[@]}"
  cmake --build "$ROOT/build" -j "$JOBS" --target morvex-tool
  /usr/bin/python3 "$ROOT/bench/pictures/picture_quality.py" "$ROOT/build/tools/morvex-tool" \
    --comparison "$ROOT/docs/mapping-comparison.png"
}

# Each fuzz target in turn, in FUZZ_WORKERS processes (default: up to 4),
# with room for the largest picture the decoder takes (about 2 GB),
# starting from the corpus in fuzz/corpus/<target>/; new inputs gather in
# build-fuzz/corpus/<target>/, failures in build-fuzz/artifacts/<target>/.
cmd_fuzz() {
  local seconds=${1:-60}
  local workers=${FUZZ_WORKERS:-$(( JOBS < 4 ? JOBS : 4 ))}
  need_packages "${BASE_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
  configure_build "$ROOT/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DMORVEX_FUZZ=ON -DMORVEX_GUI=OFF \
    -DMORVEX_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
  local failed=0
  for fuzzer in "$ROOT"/build-fuzz/fuzz/fuzz_*; do
    [ -x "$fuzzer" ] || continue
    local name=${fuzzer##*/fuzz_}
    local corpus="$ROOT/build-fuzz/corpus/$name" artifacts="$ROOT/build-fuzz/artifacts/$name"
    local log="$ROOT/build-fuzz/fuzz-$name.log"
    mkdir -p "$corpus" "$artifacts"
    echo "== fuzz_$name: ${seconds}s in $workers processes =="
    if (cd "$ROOT/build-fuzz" && ASAN_OPTIONS=detect_leaks=1 "$fuzzer" -fork="$workers" -max_len=65536 -rss_limit_mb=4096 \
          -max_total_time="$seconds" -artifact_prefix="$artifacts/" "$corpus" "$ROOT/fuzz/corpus/$name") >"$log" 2>&1; then
      grep -E '^#[0-9]+' "$log" | tail -1 || true
    else
      echo "fuzz_$name failed: see $log and $artifacts"; failed=1
    fi
  done
  return $failed
}

case "${1:-}" in
  run) cmd_run ;;
  test) cmd_test ;;
  bench) cmd_bench ;;
  build) cmd_build ;;
  package) cmd_package ;;
  pictures) cmd_pictures ;;
  fuzz) cmd_fuzz "${2:-60}" ;;
  *) echo "usage: ./dev.sh run|test|bench|build|package|pictures|fuzz [seconds]" >&2; exit 2 ;;
esac
