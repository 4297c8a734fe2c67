#!/usr/bin/env bash
# Packs Morvex for Windows and for Debian into dist/:
#   Morvex-<version>-win64.zip   Morvex.exe, morvex-tool.exe and README.txt at its top level
#   morvex_<version>_<arch>.deb  the editor (morvex) and morvex-tool on PATH, menu entry,
#                                AppStream metadata, icons, man page
#   scripts/package.sh LINUX_BUILD WINDOWS_BUILD [--install-check]
# LINUX_BUILD is a built Linux build folder; WINDOWS_BUILD a Windows build
# folder, configured and built here when it is not yet. --install-check then
# installs the Debian package with apt-get, runs the installed morvex-tool
# (demo, then check) and removes the package again.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
LINUX_BUILD=$(realpath "${1:?usage: package.sh LINUX_BUILD WINDOWS_BUILD [--install-check]}")
WINDOWS_BUILD=$(realpath -m "${2:?usage: package.sh LINUX_BUILD WINDOWS_BUILD [--install-check]}")
INSTALL_CHECK=0
[ "${3:-}" = "--install-check" ] && INSTALL_CHECK=1
JOBS=${MORVEX_JOBS:-$(nproc 2>/dev/null || echo 2)}
DIST=$ROOT/dist
fail() { echo "package: FAILED: $*" >&2; exit 1; }
step() { echo "-- $*"; }
. "$ROOT/scripts/windows-env.sh"
mkdir -p "$DIST"
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$LINUX_BUILD/CMakeCache.txt")
[ -n "$VERSION" ] || fail "$LINUX_BUILD is not a configured build folder"

# --- Windows ------------------------------------------------------------------------------
if [ ! -f "$WINDOWS_BUILD/CPackConfig.cmake" ]; then
  windows_configure "$WINDOWS_BUILD" -DCMAKE_BUILD_TYPE=Release -DMORVEX_TESTS=OFF
fi
step "building the Windows programs in $WINDOWS_BUILD"
cmake --build "$WINDOWS_BUILD" -j "$JOBS" --target Morvex morvex-tool >/dev/null
ZIP=Morvex-$VERSION-win64.zip
(cd "$WINDOWS_BUILD" && cpack -G ZIP -B "$WINDOWS_BUILD/package" >"$WINDOWS_BUILD/cpack.log" 2>&1) ||
  { tail -20 "$WINDOWS_BUILD/cpack.log" >&2; fail "cpack ZIP"; }
cp "$WINDOWS_BUILD/package/$ZIP" "$DIST/$ZIP"
listing=$(unzip -Z1 "$DIST/$ZIP" | sort | tr '\n' ' ')
[ "$listing" = "Morvex.exe README.txt morvex-tool.exe " ] || fail "$ZIP holds: $listing"
# The read-me lists every command the README does.
readme_commands=$(awk '/^## /{in_tool = ($0 == "## morvex-tool")} in_tool && /^    morvex-tool /' "$ROOT/README.md" | sed 's/^ *//')
zip_commands=$(unzip -p "$DIST/$ZIP" README.txt | tr -d '\r' | grep -E '^ +morvex-tool ' | sed 's/^ *//')
[ "$readme_commands" = "$zip_commands" ] || fail "README.txt lists other morvex-tool commands than README.md"
echo "   dist/$ZIP ($(du -h "$DIST/$ZIP" | cut -f1))"

# --- Debian -------------------------------------------------------------------------------
step "the Debian package from $LINUX_BUILD"
cmake --build "$LINUX_BUILD" -j "$JOBS" --target Morvex morvex-tool morvex_package_files >/dev/null
desktop-file-validate "$ROOT/packaging/org.morvex.Morvex.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$LINUX_BUILD/packaging/org.morvex.Morvex.metainfo.xml" >"$LINUX_BUILD/appstream.log" 2>&1 ||
  { cat "$LINUX_BUILD/appstream.log" >&2; fail "appstreamcli validate"; }
(cd "$LINUX_BUILD" && cpack -G DEB -B "$LINUX_BUILD/package" >"$LINUX_BUILD/cpack.log" 2>&1) ||
  { tail -20 "$LINUX_BUILD/cpack.log" >&2; fail "cpack DEB"; }
DEB=$(cd "$LINUX_BUILD/package" && ls -t morvex_"$VERSION"_*.deb | head -1)
[ -n "$DEB" ] || fail "cpack wrote no .deb"
cp "$LINUX_BUILD/package/$DEB" "$DIST/$DEB"
contents=$(dpkg-deb -c "$DIST/$DEB" | awk '{print $6}')
for f in ./usr/bin/morvex ./usr/bin/morvex-tool ./usr/share/applications/org.morvex.Morvex.desktop \
         ./usr/share/metainfo/org.morvex.Morvex.metainfo.xml ./usr/share/man/man1/morvex-tool.1.gz \
         ./usr/share/icons/hicolor/48x48/apps/org.morvex.Morvex.png ./usr/share/icons/hicolor/256x256/apps/org.morvex.Morvex.png; do
  grep -qx "$f" <<<"$contents" || fail "$DEB lacks $f"
done
depends=$(dpkg-deb -f "$DIST/$DEB" Depends)
grep -q libqt6widgets6 <<<"$depends" || fail "$DEB does not depend on Qt Widgets (Depends: $depends)"
echo "   dist/$DEB ($(du -h "$DIST/$DEB" | cut -f1)), Depends: $depends"

# --- the Debian package installed ----------------------------------------------------------------
if [ "$INSTALL_CHECK" -eq 1 ]; then
  step "installing dist/$DEB with apt-get"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  apt_get() {  # args...: waits while another apt-get or dpkg holds the lock
    local n log=$LINUX_BUILD/apt.log
    for n in $(seq 30); do
      DEBIAN_FRONTEND=noninteractive $sudo apt-get "$@" >"$log" 2>&1 && return 0
      grep -q "Could not get lock\|Unable to acquire the dpkg" "$log" || { cat "$log" >&2; return 1; }
      sleep 10
    done
    return 1
  }
  apt_get install -y -qq "$DIST/$DEB" || fail "apt-get install $DEB"
  remove() { apt_get remove -y -qq morvex || echo "package: could not remove morvex" >&2; }
  trap remove EXIT
  [ "$(command -v morvex-tool)" = /usr/bin/morvex-tool ] || fail "morvex-tool is not on PATH from the package"
  [ -x /usr/bin/morvex ] || fail "/usr/bin/morvex missing"
  demo=$(mktemp -d)
  /usr/bin/morvex-tool demo "$demo/game" >/dev/null || fail "installed morvex-tool demo"
  out=$(/usr/bin/morvex-tool check "$demo/game") || fail "installed morvex-tool check"
  rm -rf "$demo"
  grep -q "Base faces: 786" <<<"$out" && grep -q "Expansion faces: 50" <<<"$out" || fail "installed morvex-tool check: $out"
  echo "   installed morvex-tool: demo, then check: $(tr '\n' ' ' <<<"$out")"
  remove
  trap - EXIT
  dpkg-query -W -f='${Status}' morvex 2>/dev/null | grep -q "install ok installed" && fail "morvex is still installed"
  echo "   package removed"
fi
echo "package: dist/$ZIP and dist/$DEB"
