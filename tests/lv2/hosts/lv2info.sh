#!/usr/bin/env bash
# The LV2 build in one of the hosts Debian ships: lv2info.
# lilv lists the seven parameters as control ports with their names and ranges.
# Usage: lv2info.sh BUNDLE SCANNER_HOST URI RENDERER
source "$(dirname "$0")/lv2-host-common.sh"

lv2info "$uri" > "$work/info.txt" || { cat "$work/info.txt"; fail "lv2info does not know $uri"; }
# symbol, name, minimum, maximum, default, as the parameter list gives them.
while read -r symbol name minimum maximum default; do
  port=$(awk -v s="$symbol" '/^\tPort [0-9]+:/ { block = "" } { block = block $0 "\n" } /Symbol: / && $2 == s { found = 1 } found && /^$/ { print block; exit }' "$work/info.txt")
  [ -n "$port" ] || fail "no port $symbol"
  for expected in "ControlPort" "InputPort" "Name:        ${name//_/ }" "Minimum:     $minimum" "Maximum:     $maximum" "Default:     $default"; do
    grep -qF "$expected" <<< "$port" || { echo "$port"; fail "port $symbol lacks \"$expected\""; }
  done
  echo "port $symbol: ${name//_/ }, $minimum to $maximum, default $default"
done << 'TABLE'
dial Dial 0.000000 1.000000 0.500000
staticAmt Static 0.000000 100.000000 40.000000
signal Signal 0.000000 100.000000 60.000000
lofi Lo-Fi 0.000000 100.000000 50.000000
autoScan Auto_Scan 0.000000 1.000000 0.000000
scanRate Scan_Rate 0.000000 100.000000 30.000000
mix Mix 0.000000 100.000000 100.000000
TABLE
grep -A12 "Symbol:      autoScan" "$work/info.txt" | grep -q "lv2core#toggled" || fail "autoScan is no toggle"
echo "lv2-host-$row: passed"
