#!/usr/bin/env bash
# Installs the built game into a temporary prefix and plays the installed program headless, then
# moves the prefix and plays again, then makes the Debian package and plays the program unpacked
# from it. Checks the files each holds, the icons' sizes, and validates the desktop entry, the
# AppStream metadata and the manual page.
#   install_test.sh BUILD_DIR VERSION APP_ID
set -euo pipefail
build=$1 version=$2 id=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/brakkon-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The player's own folders stay out of it.
export XDG_DATA_HOME=$work/xdg-data XDG_CONFIG_HOME=$work/xdg-config

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
need() { command -v "$1" >/dev/null || fail "$1 is missing (tools/deps.sh installs $2)"; }
need desktop-file-validate desktop-file-utils
need appstreamcli appstream
need dpkg-deb dpkg

sizes=(16 22 24 32 48 64 128 256 512)
expected_files() {
  {
    echo bin/brakkon
    echo "share/applications/$id.desktop"
    echo share/brakkon/brakkon.conf
    for s in "${sizes[@]}"; do echo "share/icons/hicolor/${s}x${s}/apps/$id.png"; done
    echo share/man/man6/brakkon.6
    echo "share/metainfo/$id.metainfo.xml"
  } | LC_ALL=C sort
}
files_in() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort); }

check_files() {  # PREFIX LABEL
  diff <(expected_files) <(files_in "$1") >"$work/files.diff" || fail "$2: installed files differ (< expected, > found):
$(cat "$work/files.diff")"
  for s in "${sizes[@]}"; do
    local png="$1/share/icons/hicolor/${s}x${s}/apps/$id.png"
    # PNG signature, then the header's width and height as 4-byte big-endian numbers.
    read -r -a b <<<"$(od -An -tu1 -v -w24 -N24 "$png")"
    [ "${b[1]} ${b[2]} ${b[3]}" = "80 78 71" ] || fail "$2: $png is not a PNG"
    local w=$(((b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19]))
    local h=$(((b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23]))
    [ "$w" = "$s" ] && [ "$h" = "$s" ] || fail "$2: $png is ${w}x${h}, not ${s}x${s}"
  done
  local desktop="$1/share/applications/$id.desktop"
  desktop-file-validate "$desktop" || fail "$2: desktop entry does not validate"
  local exec icon
  exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ -x "$1/bin/$exec" ] || fail "$2: the desktop entry starts $exec, which is not in bin/"
  [ "$icon" = "$id" ] || fail "$2: the desktop entry's icon is $icon, not $id"
  appstreamcli validate --no-net "$1/share/metainfo/$id.metainfo.xml" || fail "$2: AppStream metadata does not validate"
  grep -q "<release version=\"$version\"" "$1/share/metainfo/$id.metainfo.xml" || fail "$2: no AppStream release $version"
  if command -v groff >/dev/null; then
    local warnings
    warnings=$(groff -man -ww -z "$1/share/man/man6/brakkon.6" 2>&1)
    [ -z "$warnings" ] || fail "$2: the manual page has faults: $warnings"
  fi
  grep -q "Brakkon $version" "$1/share/man/man6/brakkon.6" || fail "$2: the manual page does not name version $version"
}

play() {  # PREFIX LABEL: the installed program answers and plays headless, with its settings found
  local exe=$1/bin/brakkon
  [ "$("$exe" --version)" = "brakkon $version" ] || fail "$2: --version says $("$exe" --version)"
  printf 'frames 3\nget frame\nget scene.name\n' >"$work/script.txt"
  local out
  out=$("$exe" --headless --data-dir "$work/data-$2" --script "$work/script.txt" 2>"$work/err.txt") ||
    fail "$2: the headless run failed: $(cat "$work/err.txt")"
  [ "$(sed -n 1,2p <<<"$out")" = "ok frame=3
ok 3" ] || fail "$2: the headless run answered: $out"
  if grep -q "no brakkon.conf" "$work/err.txt"; then fail "$2: the program did not find its settings: $(cat "$work/err.txt")"; fi
  "$exe" --demo --data-dir "$work/demo-$2" >"$work/demo.txt" 2>"$work/err.txt" || fail "$2: the demo failed: $(cat "$work/err.txt")"
  grep -q "^records stored" "$work/demo.txt" || fail "$2: the demo printed: $(cat "$work/demo.txt")"
  echo "$2: plays from $1"
}

# 1. cmake --install into a temporary prefix.
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install: $(cat "$work/install.log")"
check_files "$prefix" "install"
play "$prefix" "install"

# 2. The same prefix moved elsewhere still finds its files...
mv "$prefix" "$work/moved"
play "$work/moved" "moved"
# ...and the settings check can tell: without the settings file, the program says so.
mv "$work/moved/share/brakkon/brakkon.conf" "$work/brakkon.conf.away"
"$work/moved/bin/brakkon" --headless --data-dir "$work/data-none" --script "$work/script.txt" >/dev/null 2>"$work/err.txt" || true
grep -q "no brakkon.conf" "$work/err.txt" || fail "a missing settings file went unnoticed"
mv "$work/brakkon.conf.away" "$work/moved/share/brakkon/brakkon.conf"

# 3. The Debian package holds the same files under /usr, names its libraries and fonts, and the
# program unpacked from it plays.
cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 || fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/pkg/brakkon_"$version"_*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = brakkon ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "package section"
depends=$(dpkg-deb -f "$deb" Depends)
for d in libsdl2 libsdl2-ttf libsqlite3 libbullet fonts-dejavu-core fonts-ipaexfont-gothic libgl1 libegl1; do
  grep -q "$d" <<<"$depends" || fail "the package does not depend on $d: $depends"
done
dpkg-deb -x "$deb" "$work/root"
check_files "$work/root/usr" "package"
appstreamcli validate-tree --no-net "$work/root" || fail "the package's file tree does not validate"
play "$work/root/usr" "package"
echo "ok: installed, moved and packaged ($(basename "$deb"))"
