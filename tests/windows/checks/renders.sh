#!/usr/bin/env bash
# Renders of the Windows bundle under Wine against the Linux bundle, sample by sample.
# Usage: renders.sh WINDOWS_BUILD LINUX_BUILD VALIDATOR_EXE WORK_FOLDER
source "$(dirname "$0")/wine-check-common.sh"

echo "== renders: the Windows bundle under Wine against the Linux bundle (32-bit float, bound $bound_db dBFS)"
render_row () {
  local name="$1" difference
  shift
  if ! wine_run "$win_render" --bits 32 --set static=0 "$@" --output "win-$name.wav" > /dev/null \
    || ! "$lin_render" --bits 32 --set static=0 "$@" --output "lin-$name.wav" > /dev/null; then
    fail "render $name: a renderer failed"
    return
  fi
  difference="$(peak_difference_db "win-$name.wav" "lin-$name.wav")"
  if within_bound "$difference"; then
    ok "render $(printf '%-26s' "$name") largest difference $difference dBFS"
  else
    fail "render $name: largest difference $difference dBFS, above $bound_db"
  fi
}
for station in NUMBERS MORSE SWEDISH POACHER GONG MILITARY; do
  render_row "station $station" --station "$station" --seconds 3
done
render_row "dial across MORSE, SWEDISH" --automate dial=0:0.2,3:0.45 --seconds 3
render_row "lo-fi 100, mix 40" --station GONG --set lofi=100 --set mix=40 --seconds 3
render_row "lo-fi 5, mix 75, 48 kHz" --station POACHER --set lofi=5 --set mix=75 --rate 48000 --seconds 3
# Auto-scan pauses on a station for a random 1 to 4 s; the render ends 1 s after the sweep from
# 0.5 first locks (on POACHER), before any pause can end, so both sides play the same dial path.
render_row "auto-scan at 100 %" --set autoScan=on --set scanRate=100 --seconds 1.1
for block in 1 7 4096; do
  render_row "dial tour, blocks of $block" --automate dial=0:0.05,2:0.95 --block "$block" --seconds 2
done
finish
