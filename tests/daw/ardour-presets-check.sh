#!/usr/bin/env bash
# The factory presets in a real DAW: Debian's Ardour 7 lists the twelve for the VST3 build
# (from ~/.vst3/presets/Halvessa/Ombrel Korrin Scanner/) or the LV2 build (from its bundle); a
# preset's values arrive, the session saves and reloads with them, and its bounce differs from
# the defaults' as the preset says. Everything Ardour writes goes to a throw-away HOME.
# Ardour 7.3 deadlocks in load_preset for any VST3 preset file (it holds its process lock while
# the framework's wrapper calls restartComponent): the VST3 preset goes into the saved session,
# as a project carries it, and the direct load is only tried under a timeout and reported.
# Usage: ardour-presets-check.sh VST3|LV2 BUNDLE VST3_PRESETS_FOLDER SCANNER_HOST RENDERER
set -euo pipefail
kind="$1"
bundle="$2"
presets="$3"
host="$4"
renderer="$5"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/ardour-common.sh"
begin_check ardour-presets-check "$kind" "$bundle"
if [ "$kind" = VST3 ]; then
  mkdir -p "$HOME/.vst3/presets/Halvessa/$plugin"
  cp "$presets"/*.vstpreset "$HOME/.vst3/presets/Halvessa/$plugin/"
fi

# A quarter wet: the track is heard through it, while at the defaults' dial (0.5, between
# stations) it is not.
preset="Mix Bus Blend"
export SCANNER_SESSION_MODE=presets SCANNER_PRESET="$preset"
samples=$((3 * 48000))
create_session "$kind" "$samples"

listed="$(sed -n 's/^PRESET //p' "$work/create.log" | sort)"
expected="$(cd "$presets" && ls -1 ./*.vstpreset | sed 's|^\./||; s/\.vstpreset$//' | sort)"
[ "$listed" = "$expected" ] || { cat "$work/create.log"; fail "Ardour lists other presets than the bank's: $listed"; }
echo "Ardour lists $(echo "$listed" | wc -l) presets: $(echo "$listed" | paste -sd, | sed 's/,/, /g')"

if [ "$kind" = VST3 ]; then
  # The preset file's bytes are what Ardour itself stores as the plug-in's state in a session.
  state="$(base64 -w0 "$presets/$preset.vstpreset")"
  awk -v state="$state" '
    /<Route / { inPreset = index($0, "name=\"Preset\"") > 0 }
    inPreset && /<chunk>/ && !done { sub(/<chunk>[^<]*<\/chunk>/, "<chunk>" state "</chunk>"); done = 1 }
    { print }
    END { exit done ? 0 : 1 }' "$session/scanner.ardour" > "$work/with-preset.ardour" || fail "no plug-in state on the Preset track"
  mv "$work/with-preset.ardour" "$session/scanner.ardour"
  echo "session: the Preset track's saved state replaced by \"$preset.vstpreset\""
else
  grep -q "^LOADED true$" "$work/create.log" || { cat "$work/create.log"; fail "Ardour did not load the LV2 preset"; }
  echo "load_preset: \"$preset\" loaded into the Preset track"
fi

write_input "$samples"
render_session

# The preset's values as the renderer's presets verb prints them, normalised as a VST3 host sees them
# (check_param scales them for the LV2 build's plain port values).
read -r dial static signal lofi scan rate mix < <("$renderer" presets | awk -v p="$preset" 'index($0, p) == 1 { $0 = substr($0, 24); print $1, $2, $3, $4, $5, $6, $7 }')
check_param Preset 0 "$dial"; check_param Preset 1 "$(awk -v v="$static" 'BEGIN { print v / 100 }')"
check_param Preset 2 "$(awk -v v="$signal" 'BEGIN { print v / 100 }')"; check_param Preset 3 "$(awk -v v="$lofi" 'BEGIN { print v / 100 }')"
check_param Preset 4 "$([ "$scan" = on ] && echo 1 || echo 0)"; check_param Preset 5 "$(awk -v v="$rate" 'BEGIN { print v / 100 }')"
check_param Preset 6 "$(awk -v v="$mix" 'BEGIN { print v / 100 }')"
check_param Default 0 0.5; check_param Default 1 0.4; check_param Default 2 0.6; check_param Default 6 1
echo "recall: \"$preset\" read back through Ardour as dial $dial, static $static, signal $signal, lofi $lofi," \
  "auto-scan $scan, scan rate $rate, mix $mix; the Default track kept the defaults"

judge Default unheard
judge Preset processed
judge_quietly Preset unheard && { cat "$work/judged.txt"; fail "the track is not heard through \"$preset\": the preset made no difference"; }
echo "render of Preset: the track is heard through it ($(grep -o 'correlation with the input [0-9.-]*' "$work/judged.txt"))"

if [ "$kind" = VST3 ]; then
  if timeout 30 stdbuf -oL ardour7-lua "$here/load-preset.lua" > "$work/load.log" 2>&1 && grep -q "^LOADED true" "$work/load.log"; then
    echo "direct load_preset: returned and loaded (this Ardour no longer deadlocks)"
  elif grep -q "^LOADING" "$work/load.log" && ! grep -q "^LOADED" "$work/load.log"; then
    echo "direct load_preset: Ardour 7.3 did not return within 30 s (its known deadlock); use a saved session or the LV2 build"
  else
    cat "$work/load.log"; fail "the direct load_preset failed otherwise"
  fi
fi
echo "ardour-presets-check ($kind): passed"
