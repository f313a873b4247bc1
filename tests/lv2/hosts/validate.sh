#!/usr/bin/env bash
# The LV2 build in one of the hosts Debian ships: validate.
# lv2_validate finds no error in the bundle's Turtle files.
# Usage: validate.sh BUNDLE SCANNER_HOST URI RENDERER
source "$(dirname "$0")/lv2-host-common.sh"

lv2_validate "$work/lv2/scanner.lv2/"*.ttl > "$work/validate.log" 2>&1 || true
summary=$(grep -E "^Found [0-9]+ errors" "$work/validate.log" || true)
[ -n "$summary" ] || { cat "$work/validate.log"; fail "lv2_validate printed no summary"; }
echo "lv2_validate: $summary"
[[ "$summary" == "Found 0 errors"* ]] || { grep -A4 "^error" "$work/validate.log" | head -40; fail "the Turtle files have errors"; }
echo "lv2-host-$row: passed"
