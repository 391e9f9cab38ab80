#!/usr/bin/env bash
# Prints the include graph between the source folders: one line "from -> to: count" per pair of
# folders, counting #include lines. platform/window is counted as its own folder.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
folder_of() {
  case "$1" in
    platform/window/*) echo platform/window ;;
    *) echo "${1%%/*}" ;;
  esac
}
for dir in app content scenes props game progress stages platform; do
  [ -d "$dir" ] || continue
  while IFS= read -r file; do
    from=$(folder_of "$file")
    { grep -oE '^#include "[a-z_]+/[a-z_/]+\.h"' "$file" || true; } | sed -E 's/^#include "(.*)"/\1/' | while IFS= read -r inc; do
      to=$(folder_of "$inc")
      if [ "$from" != "$to" ]; then echo "$from -> $to"; fi
    done
  done < <(find "$dir" -name '*.cpp' -o -name '*.h' | sort)
done | sort | uniq -c | awk '{print $2" "$3" "$4": "$1}'
