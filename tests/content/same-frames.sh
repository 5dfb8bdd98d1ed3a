#!/usr/bin/env bash
# The same frames, byte for byte, from two plays of the show: same-frames.sh <show_frames> <seconds>...
set -euo pipefail
tool=$1; shift
work=$(mktemp -d /tmp/gd-same-frames-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/a" "$work/b"
"$tool" "$work/a" "$@"
"$tool" "$work/b" "$@"
[ "$(ls "$work/a" | wc -l)" -eq $# ] || { echo "FAIL: $(ls "$work/a" | wc -l) frames written for $# times"; exit 1; }
for frame in "$work"/a/*.png; do
  cmp "$frame" "$work/b/${frame##*/}" || { echo "FAIL: ${frame##*/} differs between the plays"; exit 1; }
done
echo "PASS: $# frames the same in both plays"
