#!/usr/bin/env bash
# The LV2 build in one of the hosts Debian ships: lv2file.
# lv2file renders with -p dial:0.40 -p staticAmt:0 exactly what the VST3 build renders through the
# host tool with the same settings (nothing is random without static).
# Usage: lv2file.sh BUNDLE SCANNER_HOST URI RENDERER
source "$(dirname "$0")/lv2-host-common.sh"

lv2file -i "$input" -o "$work/lv2.wav" -p dial:0.40 -p staticAmt:0 "$uri" > "$work/lv2file.log" 2>&1 \
  || { cat "$work/lv2file.log"; fail "lv2file did not render"; }
vst3_render "$work/vst3.wav" --set dial=0.40 --set static=0
difference=$(largest_difference "$work/lv2.wav" "$work/vst3.wav")
echo "lv2file -p dial:0.40 -p staticAmt:0: largest difference from the VST3 render $difference, level $(rms_db "$work/lv2.wav") dB"
awk -v d="$difference" 'BEGIN { exit (d <= 1e-6 ? 0 : 1) }' || fail "lv2file's render differs from the VST3 build's"
# The default lo-fi (50 %) holds samples long enough to blur the recording: SWEDISH must be
# the station it resembles most, clearly.
read -r station correlation < <(best_station "$work/lv2.wav")
echo "the station heard best: $station (SWEDISH is 2), correlation $correlation"
[ "$station" = 2 ] && awk -v c="$correlation" 'BEGIN { exit (c > 0.5 ? 0 : 1) }' || fail "SWEDISH is not heard"
echo "lv2-host-$row: passed"
