# Shared by the Ardour checks (sourced): a throw-away HOME for everything Ardour writes, and
# the plug-in installed there as the given format, where Ardour looks for it.
# After `isolate_home` and `install_plugin KIND BUNDLE` (or `begin_check`), $work is the scratch
# folder and $plugin the name Ardour knows the plug-in by.

# The start the headless checks share: their name for failures, a throw-away HOME (removed at
# exit) and the bundle installed in it. Usage: begin_check NAME KIND BUNDLE
begin_check () {
  check_name="$1 ($2)"
  isolate_home
  trap 'rm -rf "$work"' EXIT
  install_plugin "$2" "$3"
}

fail () { echo "$check_name: $*" >&2; exit 1; }

isolate_home () {
  work="$(mktemp -d /tmp/scanner-ardour.XXXXXX)"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
  export LD_LIBRARY_PATH="/usr/lib/ardour7${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
}

install_plugin () {
  local kind="$1" bundle="$2"
  plugin="Ombrel Korrin Scanner"

  # A bundle a package installed is found where it is, with no path set: Ardour scans
  # /usr/lib/vst3 for VST3 plug-ins, and LV2's default path holds /usr/lib/lv2.
  case "$(dirname "$bundle")" in
    /usr/lib/vst3 | /usr/local/lib/vst3)
      /usr/lib/ardour7/ardour-vst3-scanner -f -v "$bundle" > "$work/scan.log" 2>&1 || true
      grep -q "Saved VST3 plugin cache" "$work/scan.log" || { cat "$work/scan.log"; fail "the scanner wrote no cache"; }
      return
      ;;
    /usr/lib/lv2 | /usr/local/lib/lv2)
      unset LV2_PATH
      return
      ;;
  esac

  if [ "$kind" = VST3 ]; then
    # Ardour's Lua host only reads the scanner's cache: install the bundle, then scan it there.
    mkdir -p "$HOME/.vst3"
    cp -r "$bundle" "$HOME/.vst3/"
    local installed="$HOME/.vst3/$(basename "$bundle")"
    # Ardour trusts a cache only when it is strictly newer than the module (whole seconds).
    find "$installed" -exec touch -d "@$(( $(date +%s) - 10 ))" {} +
    /usr/lib/ardour7/ardour-vst3-scanner -f -v "$installed" > "$work/scan.log" 2>&1 || true
    grep -q "Saved VST3 plugin cache" "$work/scan.log" || { cat "$work/scan.log"; fail "the scanner wrote no cache"; }
  else
    mkdir -p "$HOME/.lv2"
    cp -r "$bundle" "$HOME/.lv2/"
    export LV2_PATH="$HOME/.lv2"
  fi
}

# Creates the three-track session of create-session.lua in $work/session.
create_session () {
  local kind="$1" samples="$2"
  session="$work/session"
  export SCANNER_SESSION_DIR="$session" SCANNER_PLUGIN="$plugin" SCANNER_PLUGIN_TYPE="$kind" SCANNER_SAMPLES="$samples"
  stdbuf -oL ardour7-lua "$here/create-session.lua" > "$work/create.log" 2>&1 || true
  grep -q "^SAVED" "$work/create.log" || { cat "$work/create.log"; fail "the session was not created"; }
}

# Gives every track of the saved session in $session the same input: a quiet tone on each
# side, written over the region's two files, and the same as one 32-bit float file,
# $work/input.wav, for judging the renders.
write_input () {
  local samples="$1"
  audio="$session/interchange/$(basename "$session")/audiofiles"
  local left right encoding bits encoding_flag
  left=$(find "$audio" -name 'input*L.wav' | head -n 1)
  right=$(find "$audio" -name 'input*R.wav' | head -n 1)
  [ -n "$left" ] && [ -n "$right" ] || { ls -R "$session"; fail "the input region's files are missing"; }
  encoding=$(soxi -e "$left")
  bits=$(soxi -b "$left")
  encoding_flag=$([ "$encoding" = "Floating Point PCM" ] && echo floating-point || echo signed-integer)
  sox -n -r 48000 -c 1 -b "$bits" -e "$encoding_flag" "$left" synth "${samples}s" sine 330 vol 0.03
  sox -n -r 48000 -c 1 -b "$bits" -e "$encoding_flag" "$right" synth "${samples}s" sine 495 vol 0.03
  sox -M "$left" "$right" -e floating-point -b 32 "$work/input.wav"
}

# Reloads the session, reads every plug-in's parameters back and bounces each track
# (render-session.lua); fails unless every processor came back known.
render_session () {
  stdbuf -oL ardour7-lua "$here/render-session.lua" > "$work/render.log" 2>&1 || true
  grep -q "^RENDERED" "$work/render.log" || { cat "$work/render.log"; fail "the session did not render"; }
  grep -q "^UNKNOWN 0$" "$work/render.log" || { cat "$work/render.log"; fail "a processor came back unknown"; }
}

# A parameter that render_session read back is its expected normalised value, to its step
# (0.001 for the dial, 0.001 of the range for the others). The LV2 build's ports hold plain
# values: its percentages (every parameter but the dial, 0, and the switch, 4) are divided by 100.
check_param () {
  local track="$1" index="$2" expected="$3"
  local got scale=1
  [ "$SCANNER_PLUGIN_TYPE" = LV2 ] && [ "$index" != 0 ] && [ "$index" != 4 ] && scale=100
  got=$(awk -v t="$track" -v i="$index" -v s="$scale" '$1 == "PARAM" && $2 == t && $3 == i { print $4 / s }' "$work/render.log")
  [ -n "$got" ] || fail "no value for $track parameter $index"
  awk -v a="$got" -v b="$expected" 'BEGIN { d = a - b; if (d < 0) d = -d; exit (d <= 0.0011 ? 0 : 1) }' \
    || fail "$track parameter $index came back as $got, not $expected"
}

# The bounce of a track, its two mono files, as one stereo float file: $work/wet-TRACK.wav.
merge_wet () {
  local track="$1" l r
  l=$(find "$audio" -name "wet-$track*L.wav" | head -n 1)
  r=$(find "$audio" -name "wet-$track*R.wav" | head -n 1)
  [ -n "$l" ] && [ -n "$r" ] || fail "no render of $track"
  sox -M "$l" "$r" -e floating-point -b 32 "$work/wet-$track.wav"
}

# Judges the bounce of a track against the input with the host tool's check; the status is the
# check's, so that a caller can also expect a failure.
judge_quietly () {
  local track="$1" expectation="$2"
  merge_wet "$track"
  "$host" check --input "$work/input.wav" --rendered "$work/wet-$track.wav" --expect "$expectation" > "$work/judged.txt"
}

# Judges the part of a track's bounce from FROM to TO seconds, as judge does the whole.
judge_part () {
  local track="$1" from="$2" to="$3" expectation="$4"
  echo "render of $track from $from s to $to s (expect $expectation):"
  merge_wet "$track"
  sox -V1 "$work/wet-$track.wav" "$work/wet-$track-part.wav" trim "$from" "=$to"
  sox -V1 "$work/input.wav" "$work/input-part.wav" trim "$from" "=$to"
  "$host" check --input "$work/input-part.wav" --rendered "$work/wet-$track-part.wav" --expect "$expectation" > "$work/judged.txt" \
    || { sed 's/^/  /' "$work/judged.txt"; fail "the render of $track from $from s to $to s is wrong"; }
  sed 's/^/  /' "$work/judged.txt"
}

judge () {
  local track="$1" expectation="$2"
  echo "render of $track (expect $expectation):"
  judge_quietly "$track" "$expectation" || { sed 's/^/  /' "$work/judged.txt"; fail "the render of $track is wrong"; }
  sed 's/^/  /' "$work/judged.txt"
}
