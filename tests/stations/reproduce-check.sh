#!/usr/bin/env bash
# The committed station recordings are exactly what the generator writes: run it into a
# scratch folder and compare byte for byte (it uses fixed seeds, and espeak-ng for the voices).
# Usage: reproduce-check.sh STATION_GENERATOR RESOURCES_FOLDER
set -euo pipefail
generator="$1"
resources="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

"$generator" "$scratch" > "$scratch/said.txt" 2>&1 || { cat "$scratch/said.txt"; echo "reproduce-check: the generator failed" >&2; exit 1; }

for made in "$scratch"/station_*.wav; do
  name="$(basename "$made")"
  cmp -s "$made" "$resources/$name" || { echo "reproduce-check: $name differs from the committed one: run make stations" >&2; exit 1; }
done
[ "$(ls "$scratch"/station_*.wav | wc -l)" -eq 6 ] || { echo "reproduce-check: the generator did not write six recordings" >&2; exit 1; }
echo "reproduce-check: the generator writes the six committed recordings byte for byte"
