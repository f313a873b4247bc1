#!/usr/bin/env bash
# The LV2 build in one of the hosts Debian ships: ecasound.
# ecasound lists the plug-in and renders through it what lv2file renders.
# Usage: ecasound.sh BUNDLE SCANNER_HOST URI RENDERER
source "$(dirname "$0")/lv2-host-common.sh"

echo "lv2-register" | ecasound -c > "$work/register.log" 2>&1 || true
grep -q "Ombrel Korrin Scanner" "$work/register.log" || { cat "$work/register.log"; fail "ecasound does not list the plug-in"; }
echo "ecasound lists: $(grep -A1 "Ombrel Korrin Scanner" "$work/register.log" | tail -n 1 | cut -c1-60)..."
# Values follow the control input ports in order: dial, static, signal, lofi, auto-scan, scan rate, mix.
ecasound -q -f:f32_le,2,44100 -i:"$input" -o:"$work/ecasound.wav" -elv2:"${uri//:/\\:}",0.40,0,60,50,0,30,100 > "$work/ecasound.log" 2>&1 \
  || { cat "$work/ecasound.log"; fail "ecasound did not render"; }
lv2file -i "$input" -o "$work/lv2.wav" -p dial:0.40 -p staticAmt:0 "$uri" > /dev/null 2>&1 || fail "lv2file did not render"
difference=$(largest_difference "$work/ecasound.wav" "$work/lv2.wav")
echo "ecasound -elv2 (dial 0.40, static 0): largest difference from lv2file's render $difference"
awk -v d="$difference" 'BEGIN { exit (d <= 1e-6 ? 0 : 1) }' || fail "ecasound's render differs from lv2file's"
echo "lv2-host-$row: passed"
