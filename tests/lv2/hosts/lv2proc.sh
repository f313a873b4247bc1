#!/usr/bin/env bash
# The LV2 build in one of the hosts Debian ships: lv2proc.
# lv2proc, the same two renders.
# Usage: lv2proc.sh BUNDLE SCANNER_HOST URI RENDERER
source "$(dirname "$0")/lv2-host-common.sh"

proc_render () {
  lv2proc -i "$input" -o "$1" "${@:2}" "$uri" > "$work/lv2proc.log" 2>&1 || { cat "$work/lv2proc.log"; fail "lv2proc did not render"; }
}
proc_render "$work/lv2proc.wav" -c dial:0.40 -c staticAmt:0
proc_render "$work/dry.wav" -c mix:0
compare_with_vst3 "lv2proc" "$work/lv2proc.wav" "$work/dry.wav"
echo "lv2-host-$row: passed"
