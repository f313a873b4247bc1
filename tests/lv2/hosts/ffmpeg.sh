#!/usr/bin/env bash
# The LV2 build in one of the hosts Debian ships: ffmpeg.
# ffmpeg's lv2 filter, the same two renders.
# Usage: ffmpeg.sh BUNDLE SCANNER_HOST URI RENDERER
source "$(dirname "$0")/lv2-host-common.sh"

# In a filter graph a colon separates options: the URI's own are escaped.
plugin="${uri//:/\\\\:}"
ff_render () {
  ffmpeg -v error -y -i "$input" -af "lv2=p=$plugin:c=$2" -c:a pcm_f32le "$1" > "$work/ffmpeg.log" 2>&1 \
    || { cat "$work/ffmpeg.log"; fail "ffmpeg did not render"; }
}
ff_render "$work/ffmpeg.wav" "dial=0.40|staticAmt=0"
ff_render "$work/dry.wav" "mix=0"
compare_with_vst3 "ffmpeg -af lv2" "$work/ffmpeg.wav" "$work/dry.wav"
echo "lv2-host-$row: passed"
