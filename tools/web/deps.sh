#!/usr/bin/env bash
# Installs what the web build needs and builds its libraries for WebAssembly, once per machine.
#
# The libraries (SDL2, SDL2_ttf over FreeType, SDL2_mixer, Bullet, SQLite, GoogleTest) are built
# from Debian's own source packages with Debian's emscripten; emscripten's ports download from
# the internet and are not used. The built static libraries are kept outside the clone, keyed by
# the compiler's and the sources' versions and by this script, so a machine builds them once.
# Prints the prefix that holds them (include/, lib/, lib/pkgconfig/) on standard output.
set -euo pipefail

packages=(emscripten binaryen tcl fonttools nodejs dpkg-dev cmake pkg-config googletest python3)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "brakkon-web: these packages are missing: ${missing[*]}" >&2
    echo "run: sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "brakkon-web: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# --browser: what the browser journey needs instead: Debian's chromium and puppeteer-core.
if [ "${1:-}" = "--browser" ]; then
  if ! dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q 'install ok installed'; then
    [ "$(id -u)" -eq 0 ] || { echo "run: sudo apt-get install -y --no-install-recommends chromium" >&2; exit 1; }
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends chromium >&2
  fi
  here=$(dirname "$0")
  [ -d "$here/node_modules/puppeteer-core" ] || npm ci --prefix "$here" --no-audit --no-fund >&2
  exit 0
fi

# Debian's emscripten runs its JS optimiser with the system node, which finds acorn only here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

sources=(libsdl2=2.26.5+dfsg-1 libsdl2-ttf=2.20.1+dfsg-2 libsdl2-mixer=2.6.2+dfsg-2
  freetype=2.12.1+dfsg-5+deb12u4 bullet=3.24+dfsg-2 sqlite3=3.40.1-2+deb12u2)
emcc_version=$(emcc --version 2>/dev/null | head -1)
# The key: the compiler, the sources and how they are built (this script from its build part on).
key=$({
  echo "$emcc_version"
  printf '%s\n' "${sources[@]}"
  dpkg-query -W -f='${Version}\n' googletest
  sed -n '/^# ---- the build ----$/,$p' "$0"
} | sha256sum | cut -c1-16)
cache_root=${BRAKKON_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/brakkon/wasm}
prefix=$cache_root/$key
# A finished build names its own folder in its pkg-config files; one copied or moved from another
# folder names that one, and the build would reach for libraries that are not there: build anew.
if [ -f "$prefix/.complete" ] && grep -qxF "prefix=$prefix" "$prefix/lib/pkgconfig/sdl2.pc" 2>/dev/null; then
  echo "$prefix"
  exit 0
fi

jobs=${BRAKKON_JOBS:-$(nproc)}
work=$(mktemp -d "${TMPDIR:-/tmp}/brakkon-wasm-deps.XXXXXX")
src_list=/etc/apt/sources.list.d/brakkon-web-src.sources
cleanup() {
  rm -rf "$work"
  if [ -f "$src_list" ]; then
    rm -f "$src_list"
    apt-get update -qq >&2 || true
  fi
}
trap cleanup EXIT

echo "brakkon-web: building the WebAssembly libraries into $prefix (once per machine)" >&2
rm -rf "$prefix"
mkdir -p "$prefix"

# The sources: a deb-src entry only for as long as apt-get source needs it.
cd "$work"
if [ -n "${BRAKKON_WEB_SOURCES:-}" ]; then
  # A folder that already holds the unpacked source packages (no network needed).
  for s in "${sources[@]}"; do
    name=${s%%=*} version=${s#*=}
    upstream=${version%-*}
    cp -a "$BRAKKON_WEB_SOURCES/$name-$upstream" .
  done
else
  [ "$(id -u)" -eq 0 ] || { echo "brakkon-web: fetching the sources needs root (apt-get source)" >&2; exit 1; }
  cat >"$src_list" <<'LIST'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
LIST
  apt-get update -qq >&2
  apt-get source -qq "${sources[@]}" >&2 2>/dev/null
  rm -f "$src_list"
  apt-get update -qq >&2
fi

# ---- the build ----
opt=(-O2)
cmake_common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_POSITION_INDEPENDENT_CODE=OFF -DCMAKE_C_FLAGS="${opt[*]}" -DCMAKE_CXX_FLAGS="${opt[*]}"
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix")
build() { # folder, then its CMake options
  local dir=$1
  shift
  emcmake cmake -S "$dir" -B "$dir/build-wasm" "${cmake_common[@]}" "$@" >"$work/$(basename "$dir").log" 2>&1 ||
    { tail -40 "$work/$(basename "$dir").log" >&2; exit 1; }
  cmake --build "$dir/build-wasm" -j"$jobs" >>"$work/$(basename "$dir").log" 2>&1 ||
    { tail -40 "$work/$(basename "$dir").log" >&2; exit 1; }
  cmake --install "$dir/build-wasm" >>"$work/$(basename "$dir").log" 2>&1
}

# SDL2 with its emscripten back end (WebGL, Web Audio, touch), without threads: the default site
# must work on any static host, where SharedArrayBuffer is not offered.
build libsdl2-2.26.5+dfsg -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
  -DSDL_THREADS=OFF
# FreeType with only what TrueType text needs.
build freetype-2.12.1+dfsg -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build libsdl2-ttf-2.20.1+dfsg -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" -Dfreetype_DIR="$prefix/lib/cmake/freetype"
# The mixer plays the PCM the game synthesises: WAV only.
build libsdl2-mixer-2.6.2+dfsg -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS= -DSDL2MIXER_WAVE=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2"
build bullet-3.24+dfsg -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
  -DUSE_DOUBLE_PRECISION=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
  -DBUILD_BULLET3=OFF -DUSE_GLUT=OFF
# Bullet's CMake build puts its headers under include/bullet; so does Debian's.

# SQLite as the amalgamation, made by its own Tcl scripts with the host's compiler.
(
  cd sqlite3-3.40.1
  ./configure --disable-tcl >"$work/sqlite.log" 2>&1 && make -j"$jobs" sqlite3.c >>"$work/sqlite.log" 2>&1
) || { tail -40 "$work/sqlite.log" >&2; exit 1; }
# No threads, no extensions, and no write-ahead log: its shared-memory index has no home in a
# page's files, and the store then keeps a rollback journal with full syncs instead.
emcc "${opt[@]}" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL \
  -c sqlite3-3.40.1/sqlite3.c -o sqlite3.o
emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
cp sqlite3-3.40.1/sqlite3.h "$prefix/include/"

# GoogleTest for the logic test programs that run under node.
cp -a /usr/src/googletest googletest
build googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -DCMAKE_CXX_FLAGS="${opt[*]} -fexceptions"

touch "$prefix/.complete"
echo "$prefix"
