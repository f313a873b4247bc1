#!/usr/bin/env bash
# The renderer against sox on the same long file: each converts a 48 kHz stereo 16-bit WAV to
# 24-bit WAV (the renderer through the plug-in, static 0 so that no noise is added), timed in
# turn, three times, with each one's peak memory. Prints the medians and the ratio of the times.
# Usage: benchmarks/render-vs-sox.sh [build folder] [minutes ...]   (default: 5 and 30 minutes)
set -euo pipefail
build_dir="${1:-build}"
shift || true
lengths=("$@")
[ ${#lengths[@]} -gt 0 ] || lengths=(5 30)
host="$build_dir/tools/render/ombrel-korrin-scanner-render"
[ -x "$host" ] || { echo "render-vs-sox: no $host (build first)" >&2; exit 1; }
work="$(mktemp -d /tmp/scanner-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT

# "SECONDS KILOBYTES" of one run: wall time and peak resident memory.
measure () {
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" > /dev/null 2> "$work/stderr.txt" \
    || { cat "$work/stderr.txt" >&2; echo "render-vs-sox: failed: $*" >&2; exit 1; }
  cat "$work/time.txt"
}
median () { sort -g | sed -n 2p; }

for minutes in "${lengths[@]}"; do
  sox -V1 -n -r 48000 -c 2 -b 16 "$work/in.wav" synth "$((minutes * 60))" pinknoise vol 0.3
  : > "$work/renderer.txt"
  : > "$work/sox.txt"
  for _ in 1 2 3; do
    measure "$host" --input "$work/in.wav" --output "$work/out.wav" --bits 24 --set static=0 >> "$work/renderer.txt"
    measure sox "$work/in.wav" -b 24 "$work/out.wav" >> "$work/sox.txt"
  done
  renderer_s=$(cut -d' ' -f1 "$work/renderer.txt" | median)
  sox_s=$(cut -d' ' -f1 "$work/sox.txt" | median)
  renderer_peak=$(cut -d' ' -f2 "$work/renderer.txt" | median)
  sox_peak=$(cut -d' ' -f2 "$work/sox.txt" | median)
  awk -v m="$minutes" -v rs="$renderer_s" -v rk="$renderer_peak" -v ss="$sox_s" -v sk="$sox_peak" 'BEGIN {
    printf "%3d min of 48 kHz stereo to 24-bit WAV: renderer %.2f s, peak %.1f MB; sox %.2f s, peak %.1f MB; renderer / sox %.2f\n",
      m, rs, rk / 1024, ss, sk / 1024, (ss > 0 ? rs / ss : 0) }'
  rm -f "$work/in.wav" "$work/out.wav"
done
