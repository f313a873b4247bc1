#!/usr/bin/env bash
# The plug-in in a real DAW: Debian's Ardour 7 scans the bundle, builds a session around it
# headless, saves, reloads it and renders each track through the plug-in. Everything Ardour
# writes goes to a throw-away HOME, never the user's own.
# Usage: ardour-check.sh VST3|LV2 BUNDLE SCANNER_HOST
set -euo pipefail
kind="$1"
bundle="$2"
host="$3"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/ardour-common.sh"
started=$(date +%s.%N)
begin_check ardour-check "$kind" "$bundle"

if [ "$kind" = VST3 ]; then
  cache=$(find "$XDG_CACHE_HOME/ardour7/vst" -name '*.v3i' | head -n 1)
  [ -n "$cache" ] || fail "no .v3i cache file"
  for expected in "name=\"$plugin\"" 'vendor="Halvessa"' 'category="Fx"' 'n_inputs="2"' 'n_outputs="2"'; do
    grep -q "$expected" "$cache" || { cat "$cache"; fail "the cache lacks $expected"; }
  done
  echo "scan: $(grep -o 'name="[^"]*"' "$cache" | head -n 1), vendor Halvessa, category Fx, 2 in / 2 out"
fi

seconds=3
samples=$((seconds * 48000))
create_session "$kind" "$samples"

write_input "$samples"

render_session
check_param Station 0 0.58; check_param Station 1 0; check_param Station 2 1; check_param Station 3 0; check_param Station 6 1
check_param Between 0 0.31; check_param Between 1 0; check_param Between 6 1
check_param Dry 0 0.4; check_param Dry 1 0.5; check_param Dry 5 0.7; check_param Dry 6 0
echo "recall: no unknown processor, every parameter back to its step"

if [ "$kind" = LV2 ]; then
  # Ardour sees the seven control ports with the parameters' names and ranges, and saved their values.
  while read -r index lower upper name; do
    awk -v i="$index" -v l="$lower" -v u="$upper" -v n="$name" '$1 == "DESCRIBED" && $2 == "Station" && $3 == i {
        label = $6; for (k = 7; k <= NF; k++) label = label " " $k
        found = ($4 == l && $5 == u && label == n) }
      END { exit (found ? 0 : 1) }' "$work/render.log" \
      || { grep "^DESCRIBED Station" "$work/render.log"; fail "parameter $index is not $name, $lower to $upper"; }
  done << 'PORTS'
0 0 1 Dial
1 0 100 Static
2 0 100 Signal
3 0 100 Lo-Fi
4 0 1 Auto Scan
5 0 100 Scan Rate
6 0 100 Mix
PORTS
  saved=$(awk '/<Route .*name="Station"/ { on = 1 } on && /<Port symbol="dial"/ { print; exit }' "$session/scanner.ardour")
  awk -F'"' '{ d = $4 - 0.58; exit (d < 1e-6 && d > -1e-6 ? 0 : 1) }' <<< "$saved" || fail "the saved session does not hold the Station track's dial port at 0.58: $saved"
  echo "ports: Ardour lists Dial 0..1, Static, Signal, Lo-Fi 0..100, Auto Scan 0..1, Scan Rate, Mix 0..100; the session saved $(grep -o 'symbol="dial" value="[^"]*"' <<< "$saved")"
fi

judge Station station=3
judge Between unheard
judge Dry unchanged
# Automation turns the dial from POACHER to MILITARY half-way through (0.2 s margins).
grep -q "^AUTOMATED Sweep" "$work/create.log" || { cat "$work/create.log"; fail "the dial was not automated"; }
judge_part Sweep 0.2 1.3 station=3
judge_part Sweep 1.7 2.8 station=5

# A session-sized case: 24 tracks with the plug-in, saved, reloaded and bounced.
export SCANNER_SESSION_DIR="$work/large"
stdbuf -oL ardour7-lua "$here/large-session.lua" > "$work/large.log" 2>&1 || true
grep -q "^BOUNCED 24$" "$work/large.log" || { cat "$work/large.log"; fail "the 24-track session did not save, reload and bounce"; }
grep -q "^UNKNOWN 0$" "$work/large.log" || { cat "$work/large.log"; fail "a processor of the 24-track session came back unknown"; }
rss_of () { awk -v s="$1" '$1 == "RSS" && $2 == s { printf "%.1f", $3 / 1024 }' "$work/large.log"; }
echo "24 tracks: saved, reloaded, bounced; Ardour's resident memory $(rss_of empty) MB empty," \
  "$(rss_of with-24) MB with 24 instances, $(rss_of reloaded) MB reloaded, $(rss_of bounced) MB after the bounces"

if grep -i -E "scanner|ombrel|halvessa" "$work/create.log" "$work/render.log" | grep -v -E "^[^:]*:(SAVED|RENDERED|PARAM|UNKNOWN|RANGE)" > "$work/mentions.log"; then
  echo "Ardour said about the plug-in:"; sed 's/^/  /' "$work/mentions.log"
fi
echo "ardour-check ($kind): passed in $(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s"
