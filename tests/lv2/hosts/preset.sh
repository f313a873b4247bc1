#!/usr/bin/env bash
# The LV2 build in one of the hosts Debian ships: preset.
# lv2file renders with -P "Swedish Relay": SWEDISH is heard, at the VST3 render's level.
# Usage: preset.sh BUNDLE SCANNER_HOST URI RENDERER
source "$(dirname "$0")/lv2-host-common.sh"

lv2file -i "$input" -o "$work/lv2.wav" -P "Swedish Relay" "$uri" > "$work/lv2file.log" 2>&1 \
  || { cat "$work/lv2file.log"; fail "lv2file did not render the preset"; }
vst3_render "$work/vst3.wav" --preset "Swedish Relay"
lv2_level=$(rms_db "$work/lv2.wav")
vst3_level=$(rms_db "$work/vst3.wav")
echo "lv2file -P \"Swedish Relay\": level $lv2_level dB, the VST3 build's $vst3_level dB"
# The static (20 %) is random in each render; over four seconds its share of the level
# varies by a few hundredths of a dB between renders: 0.5 dB allows for that and no more.
awk -v a="$lv2_level" -v b="$vst3_level" 'BEGIN { d = a - b; if (d < 0) d = -d; exit (d <= 0.5 ? 0 : 1) }' \
  || fail "the levels differ by more than 0.5 dB"
"$host" check --input "$input" --rendered "$work/lv2.wav" --expect station=2 | sed 's/^/  /' || fail "SWEDISH is not heard through the preset"
echo "lv2-host-$row: passed"
