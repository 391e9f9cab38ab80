#!/usr/bin/env bash
# Builds the web site into build-web/site/ (BRAKKON_WEB_BUILD_DIR overrides the folder): the
# WebAssembly libraries once per machine (tools/web/deps.sh), then the page, its files, the
# manifest and the service worker. With --tests it also builds the logic's test programs for
# WebAssembly and runs them under node.
set -euo pipefail
cd "$(dirname "$0")/../.."
tests=OFF
[ "${1:-}" = "--tests" ] && tests=ON
prefix=$(tools/web/deps.sh)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
build_dir=${BRAKKON_WEB_BUILD_DIR:-build-web}
jobs=${BRAKKON_JOBS:-$(nproc)}
# A build folder configured on another folder of libraries (a new compiler or new sources make
# a new one) keeps that folder's header and library paths in its cache, found once: it is
# configured anew, else it would reach for libraries that are not there.
cache="$build_dir/CMakeCache.txt"
if [ -f "$cache" ] && [ "$(sed -n 's/^BRAKKON_WASM_PREFIX:[A-Z]*=//p' "$cache")" != "$prefix" ]; then
  echo "brakkon-web: $build_dir was configured on other libraries; configuring it anew" >&2
  rm -f "$cache"
fi
# emcmake's own emulator (node with a flag node 20 refuses) is replaced by plain node.
emcmake cmake -S . -B "$build_dir" -DBRAKKON_WASM_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
  -DBRAKKON_BENCH=OFF -DBRAKKON_TESTS="$tests" -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" >/dev/null
cmake --build "$build_dir" --target brakkon_site -j"$jobs"
if [ "$tests" = ON ]; then
  cmake --build "$build_dir" -j"$jobs"
  (cd "$build_dir" && ctest --output-on-failure -j"$jobs" --timeout 1200)
fi
echo "brakkon-web: the site is in $build_dir/site" >&2
