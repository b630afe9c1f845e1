#!/usr/bin/env bash
# Renders every SVG under icons-src/ to the PNG of the same relative path under images/.
# Each SVG carries its pixel size in its width and height, so the PNG is drawn at exactly
# that size and no scaling step blurs the thin strokes of the small icons.
# The PNGs are committed: the build needs no SVG renderer, only this script does
# (rsvg-convert, from librsvg2-bin).
#
#   resources/make-icons.sh           render all icons
#   resources/make-icons.sh --check   fail when a committed PNG is missing or stale
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
src="$here/icons-src"
dst="$here/images"
check=0
[ "${1:-}" = "--check" ] && check=1

if ! command -v rsvg-convert >/dev/null; then
  echo "rsvg-convert not found: install librsvg2-bin (scripts/install-deps.sh)" >&2
  exit 1
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

status=0
count=0
while IFS= read -r -d '' svg; do
  rel="${svg#"$src"/}"
  png="$dst/${rel%.svg}.png"
  out="$tmp/out.png"
  rsvg-convert --format=png --output="$out" "$svg"
  count=$((count + 1))
  if [ "$check" -eq 1 ]; then
    if ! cmp -s "$out" "$png"; then
      echo "stale or missing: images/${rel%.svg}.png" >&2
      status=1
    fi
  else
    mkdir -p "$(dirname "$png")"
    cp "$out" "$png"
  fi
done < <(find "$src" -name '*.svg' -print0 | sort -z)

if [ "$check" -eq 1 ]; then
  [ "$status" -eq 0 ] && echo "all $count icons up to date"
else
  echo "rendered $count icons into images/"
fi
exit "$status"
