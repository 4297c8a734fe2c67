#!/usr/bin/env bash
# Set-up, build, run, test and benchmark Morvex on Debian 12.
#   ./dev.sh run     build and open the editor on a demo game directory
#   ./dev.sh test    build and run every test (plain, then ASan+UBSan, then Windows under Wine)
#   ./dev.sh bench   build and run the benchmarks
#   ./dev.sh build   configure and build only
#   ./dev.sh pictures  renew the README's pictures (docs/*.png) under Xvfb
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

BASE_PACKAGES=(cmake g++ make libgtest-dev libgmock-dev qt6-base-dev qt6-image-formats-plugins libgl-dev xvfb xauth fonts-wqy-microhei)
# The picture benchmark's peers and its photographs (python3-skimage ships them).
BENCH_PACKAGES=(libbenchmark-dev imagemagick python3-pil python3-skimage python3-scipy)
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix googletest wine64)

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

configure_build() {  # dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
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

cmd_run() {
  cmd_build
  local demo; demo=$(demo_dir "$ROOT/build")
  if [ -x "$ROOT/build/app/Morvex" ]; then
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display found. Run the editor under a virtual display instead:"
      echo "  cd '$demo' && xvfb-run -a '$ROOT/build/app/Morvex'"
      exit 1
    fi
    cd "$demo" && exec "$ROOT/build/app/Morvex"
  else
    "$ROOT/build/tools/morvex-tool" check "$demo"
  fi
}

cmd_test() {
  need_packages "${BASE_PACKAGES[@]}"
  configure_build "$ROOT/build"
  (cd "$ROOT/build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$JOBS")
  echo "== AddressSanitizer and UndefinedBehaviorSanitizer build =="
  configure_build "$ROOT/build-asan" -DMORVEX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
  (cd "$ROOT/build-asan" && QT_QPA_PLATFORM=offscreen \
     ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     ctest --output-on-failure -j "$JOBS")
  if [ -x "$ROOT/scripts/windows-test.sh" ]; then
    echo "== Windows build under Wine =="
    need_packages "${WINDOWS_PACKAGES[@]}"
    "$ROOT/scripts/windows-test.sh"
  fi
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
  return $failed
}

cmd_pictures() {
  need_packages "${BASE_PACKAGES[@]}"
  configure_build "$ROOT/build"
  demo_dir "$ROOT/build" >/dev/null
  "$ROOT/scripts/screenshot.sh"
  "$ROOT/scripts/editing-picture.sh" build
}

case "${1:-}" in
  run) cmd_run ;;
  test) cmd_test ;;
  bench) cmd_bench ;;
  build) cmd_build ;;
  pictures) cmd_pictures ;;
  *) echo "usage: ./dev.sh run|test|bench|build|pictures" >&2; exit 2 ;;
esac
