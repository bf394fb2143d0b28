#!/usr/bin/env bash
# Fails when a source includes a header of a floor above its own, or of a floor beside it:
#   core/  includes core/ only (and never the toolkit: it is not given its headers)
#   plot/  plot/ only (a general-purpose control: it knows no pedal)
#   ui/    core/, plot/ and ui/
#   app/   core/, plot/, ui/ and app/
#   cli/   core/ and cli/ (brk-pedal runs without the window)
# Usage: check-floors.sh SRC_DIR. Prints every offending line.
set -euo pipefail
src="${1:?usage: check-floors.sh SRC_DIR}"

allowed() {
  case "$1" in
    core) echo "core" ;;
    plot) echo "plot" ;;
    ui) echo "core plot ui" ;;
    app) echo "core plot ui app" ;;
    cli) echo "core cli" ;;
    *) echo "" ;;
  esac
}

status=0
for floor_dir in "$src"/*/; do
  floor=$(basename "$floor_dir")
  permitted=$(allowed "$floor")
  if [ -z "$permitted" ]; then
    echo "check-floors: $floor/ is no known floor: add it to scripts/check-floors.sh" >&2
    status=1
    continue
  fi
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    included=$(sed -E 's/^[^"]*"([^"]*)".*/\1/' <<<"${rest#*:}")
    case "$included" in
      */*) target=${included%%/*} ;;
      *) continue ;;  # a header generated beside the build (the icons' data)
    esac
    ok=0
    for p in $permitted; do
      [ "$target" = "$p" ] && ok=1
    done
    if [ "$ok" = 0 ]; then
      echo "${file#"$src"/}:$line: $floor/ may not include \"$included\" (it sees $permitted)" >&2
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$floor_dir" --include='*.h' --include='*.cpp' --include='*.in' || true)
done
exit "$status"
