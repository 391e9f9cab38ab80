#!/usr/bin/env bash
# Every source, header and test file in the layer folders, tests/ and bench/ is listed in
# CMakeLists.txt: the build lists its files instead of globbing them, so a file left out would
# silently not be built or not be run. Prints each file that is missing and fails if any is.
set -euo pipefail
cd "$(dirname "$0")/.."
missing=0
while IFS= read -r file; do
  case "$file" in
    app/main.cpp | app/web_main.cpp) continue ;;  # the entry points, each its program's one file
    tests/*) listed=${file#tests/} ;;
    bench/*) listed=$file ;;
    platform/window/*) listed=${file#platform/window/} ;;
    *) listed=${file#*/} ;;
  esac
  if ! grep -qE "(^|[[:space:]])${listed//./\\.}([[:space:]]|\)|$)" CMakeLists.txt; then
    echo "not listed in CMakeLists.txt: $file"
    missing=1
  fi
done < <(git ls-files --cached --others --exclude-standard 'app/*' 'content/*' 'scenes/*' 'props/*' 'game/*' 'progress/*' 'stages/*' 'platform/*' \
           'tests/*' 'bench/*' | grep -E '\.(cpp|h)$')
exit $missing
