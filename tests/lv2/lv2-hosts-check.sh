#!/usr/bin/env bash
# The LV2 build driven by the LV2 hosts Debian ships, one row of the host table a run:
#   validate   lv2_validate finds no error in the bundle's Turtle files
#   lv2info    lilv lists the seven parameters as control ports with their names and ranges
#   lv2file    lv2file renders with -p dial:0.40 -p staticAmt:0 exactly what the VST3 build renders
#              through the host tool with the same settings (nothing is random without static)
#   preset     lv2file renders with -P "Swedish Relay": SWEDISH is heard, at the VST3 render's level
#   jalv       jalv (console, on a JACK dummy server), told "mix = 0", gives the input back
#   ecasound   ecasound lists the plug-in and renders through it what lv2file renders
#   gstreamer  GStreamer's lv2 element takes the plug-in as a stereo filter: gst-inspect-1.0 lists
#              it with its properties, and gst-launch-1.0 renders with dial=0.40 staticAmt=0
#              what the VST3 build renders, and with mix=0 gives the input back
#   ffmpeg     ffmpeg's lv2 filter, the same two renders
#   lv2proc    lv2proc, the same two renders
#   pipewire   a private PipeWire daemon (no session manager, no sound card) and a filter-chain
#              process with the plug-in in its graph: the module instantiates it, maps its seven
#              controls with their ranges and the values the graph sets (dial 0.40, static 0),
#              and makes a stereo input and output stream of it. Audio does not go through: that
#              takes a session manager (or links made by hand) to connect streams to a driver.
# Usage: lv2-hosts-check.sh ROW BUNDLE SCANNER_HOST URI RENDERER
set -euo pipefail
row="$1"
bundle="$2"
host="$3"
uri="$4"
renderer="$5"

fail () { echo "lv2-hosts-check ($row): $*" >&2; exit 1; }
work="$(mktemp -d /tmp/scanner-lv2.XXXXXX)"
pids=()
cleanup () {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2> /dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# lv2_validate splits its arguments on spaces: the bundle goes under a name without them.
mkdir -p "$work/lv2"
cp -r "$bundle" "$work/lv2/scanner.lv2"
export LV2_PATH="$work/lv2" HOME="$work/home"
mkdir -p "$HOME"

# Four seconds of quiet pink noise, stereo 32-bit float at 44.1 kHz: the input of every render
# (quiet, so that a station is heard above it).
input="$work/input.wav"
sox -V1 -n -r 44100 -c 2 -e floating-point -b 32 "$input" synth 4 pinknoise vol 0.05

# The largest difference between two files' samples.
largest_difference () { sox -V1 -m -v 1 "$1" -v -1 "$2" -n stat 2>&1 | awk '/^Maximum amplitude/ { a = $3 } /^Minimum amplitude/ { b = -$3 } END { print (a > b ? a : b) }'; }
rms_db () { sox -V1 "$1" -n stat 2>&1 | awk '/^RMS +amplitude/ { printf "%.2f", 20 * log($3) / log(10) }'; }
vst3_render () { "$renderer" --input "$input" --output "$1" --bits 32 "${@:2}" > /dev/null; }

# A media tool's two renders against the VST3 build's: with dial 0.40 and static 0 the same
# samples (nothing is random without static, and the block size changes nothing), and with
# mix 0 the input itself.
compare_with_vst3 () {
  local tool="$1" rendered="$2" dry="$3" difference
  vst3_render "$work/vst3.wav" --set dial=0.40 --set static=0
  [ "$(soxi -s "$rendered")" = "$(soxi -s "$input")" ] || fail "$tool rendered $(soxi -s "$rendered") samples of $(soxi -s "$input")"
  difference=$(largest_difference "$rendered" "$work/vst3.wav")
  echo "$tool, dial 0.40 and static 0: largest difference from the VST3 render $difference, level $(rms_db "$rendered") dB"
  awk -v d="$difference" 'BEGIN { exit (d <= 1e-6 ? 0 : 1) }' || fail "$tool's render differs from the VST3 build's"
  difference=$(largest_difference "$dry" "$input")
  echo "$tool, mix 0: largest difference from the input $difference"
  awk -v d="$difference" 'BEGIN { exit (d <= 1e-6 ? 0 : 1) }' || fail "with mix at 0, $tool's output is not the input"
}

# The station (0 to 5) a render correlates with best, and that correlation.
best_station () {
  local k correlation best=-1 station=-1
  for k in 0 1 2 3 4 5; do
    correlation=$("$host" check --input "$input" --rendered "$1" --expect "station=$k" | sed -n 's/.*correlation \([0-9.-]*\) with the recording.*/\1/p' || true)
    if awk -v c="$correlation" -v b="$best" 'BEGIN { exit (c > b ? 0 : 1) }'; then best="$correlation" station=$k; fi
  done
  echo "$station $best"
}

case "$row" in
  validate)
    lv2_validate "$work/lv2/scanner.lv2/"*.ttl > "$work/validate.log" 2>&1 || true
    summary=$(grep -E "^Found [0-9]+ errors" "$work/validate.log" || true)
    [ -n "$summary" ] || { cat "$work/validate.log"; fail "lv2_validate printed no summary"; }
    echo "lv2_validate: $summary"
    [[ "$summary" == "Found 0 errors"* ]] || { grep -A4 "^error" "$work/validate.log" | head -40; fail "the Turtle files have errors"; }
    ;;

  lv2info)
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
    ;;

  lv2file)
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
    ;;

  preset)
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
    ;;

  jalv)
    jackd --no-realtime -d dummy -r 44100 -p 256 > "$work/jackd.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do jack_lsp > /dev/null 2>&1 && break; sleep 0.1; done
    jack_lsp > /dev/null 2>&1 || { cat "$work/jackd.log"; fail "the JACK dummy server did not start"; }
    # jalv reads commands on its standard input: a pipe kept open until the end.
    mkfifo "$work/commands"
    sleep 90 > "$work/commands" &
    pids+=($!)
    stdbuf -oL jalv -n scanner "$uri" < "$work/commands" > "$work/jalv.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do jack_lsp 2> /dev/null | grep -q "^scanner:audio_out_2$" && break; sleep 0.1; done
    jack_lsp 2> /dev/null | grep -q "^scanner:audio_out_2$" || { cat "$work/jalv.log"; fail "jalv did not start the plug-in"; }
    # Its console lists the controls with their values as it starts (the defaults: dial 0.5 ...).
    for _ in $(seq 50); do grep -q "^mix = " "$work/jalv.log" && break; sleep 0.1; done
    grep -q "^dial = 0\\.500000" "$work/jalv.log" || { cat "$work/jalv.log"; fail "jalv does not show the dial at its default"; }
    echo "jalv's console lists: $(grep -E '^[A-Za-z]+ = ' "$work/jalv.log" | head -n 7 | paste -sd, | sed 's/,/, /g')"
    # Typed at jalv's console while it runs, as a user would; its "controls" listing confirms it.
    echo "mix = 0" > "$work/commands"
    echo "controls" > "$work/commands"
    for _ in $(seq 50); do grep -q "^mix = 0\\.0" "$work/jalv.log" && break; sleep 0.1; done
    grep -q "^mix = 0\\.0" "$work/jalv.log" || { cat "$work/jalv.log"; fail "jalv's console did not take mix = 0"; }
    sleep 0.5

    # The trip through JACK delays the output by whole periods: align on the first sound.
    first_sound () { sox -V1 "$1" -t f32 - remix 1 | od -An -v -f -w4 | awk '$1 != 0 && ! found { print NR - 1; found = 1 }'; }
    sox -V1 "$input" "$work/input-3s.wav" trim 0 "=$((3 * 44100))s"
    # A play through JACK's dummy driver can drop a period when the machine is busy, which shifts
    # what follows: a second play decides then, and the first one's result is shown.
    for attempt in 1 2; do
      ecasound -q -G:jack,rec,notransport -f:f32_le,2,44100 \
        -a:play -i:"$input" -o:jack_multi,scanner:audio_in_1,scanner:audio_in_2 \
        -a:rec -i:jack_multi,scanner:audio_out_1,scanner:audio_out_2 -o:"$work/jalv.wav" -t:5 > "$work/ecasound.log" 2>&1 \
        || { cat "$work/ecasound.log"; fail "ecasound could not play through jalv"; }
      delay=$(first_sound "$work/jalv.wav")
      [ -n "$delay" ] || fail "jalv gave silence"
      sox -V1 "$work/jalv.wav" "$work/aligned.wav" trim "${delay}s" "=$((delay + 3 * 44100))s"
      difference=$(largest_difference "$work/aligned.wav" "$work/input-3s.wav")
      echo "jalv, \"mix = 0\" at its console (play $attempt): the output is the input delayed by $delay samples; largest difference $difference"
      awk -v d="$difference" 'BEGIN { exit (d <= 1e-6 ? 0 : 1) }' && break
      [ "$attempt" = 2 ] && fail "with mix at 0 the output is not the input"
    done
    ;;

  ecasound)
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
    ;;

  gstreamer)
    # The element's name is the URI without its scheme, every other character a dash.
    element=$(sed -E 's|^[a-z]+://||; s|[^A-Za-z0-9]+|-|g' <<< "$uri")
    gst-inspect-1.0 "$element" > "$work/inspect.txt" 2>&1 || { cat "$work/inspect.txt"; fail "gst-inspect-1.0 does not know $element"; }
    grep -q "GstAudioFilter" "$work/inspect.txt" || fail "$element is not an audio filter"
    grep -A8 "SINK template" "$work/inspect.txt" | grep -q "channels: 2" || fail "$element does not take stereo"
    for property in dial staticAmt signal lofi autoScan scanRate mix; do
      grep -qE "^  $property +:" "$work/inspect.txt" || fail "$element has no property $property"
    done
    echo "gst-inspect-1.0 $element: a stereo GstAudioFilter with the seven properties"
    gst_render () {
      gst-launch-1.0 -q filesrc location="$input" ! wavparse ! audioconvert ! "audio/x-raw,format=F32LE,channels=2,layout=interleaved" \
        ! "$element" "${@:2}" ! audioconvert ! "audio/x-raw,format=F32LE" ! wavenc ! filesink location="$1" > "$work/gst.log" 2>&1 \
        || { cat "$work/gst.log"; fail "gst-launch-1.0 did not render"; }
    }
    gst_render "$work/gst.wav" dial=0.40 staticAmt=0
    gst_render "$work/dry.wav" mix=0
    compare_with_vst3 "gst-launch-1.0 ! $element" "$work/gst.wav" "$work/dry.wav"
    ;;

  ffmpeg)
    # In a filter graph a colon separates options: the URI's own are escaped.
    plugin="${uri//:/\\\\:}"
    ff_render () {
      ffmpeg -v error -y -i "$input" -af "lv2=p=$plugin:c=$2" -c:a pcm_f32le "$1" > "$work/ffmpeg.log" 2>&1 \
        || { cat "$work/ffmpeg.log"; fail "ffmpeg did not render"; }
    }
    ff_render "$work/ffmpeg.wav" "dial=0.40|staticAmt=0"
    ff_render "$work/dry.wav" "mix=0"
    compare_with_vst3 "ffmpeg -af lv2" "$work/ffmpeg.wav" "$work/dry.wav"
    ;;

  lv2proc)
    proc_render () {
      lv2proc -i "$input" -o "$1" "${@:2}" "$uri" > "$work/lv2proc.log" 2>&1 || { cat "$work/lv2proc.log"; fail "lv2proc did not render"; }
    }
    proc_render "$work/lv2proc.wav" -c dial:0.40 -c staticAmt:0
    proc_render "$work/dry.wav" -c mix:0
    compare_with_vst3 "lv2proc" "$work/lv2proc.wav" "$work/dry.wav"
    ;;

  pipewire)
    export XDG_RUNTIME_DIR="$work/run"
    mkdir -p "$XDG_RUNTIME_DIR"
    cat > "$work/daemon.conf" << 'CONF'
context.properties = { core.daemon = true core.name = pipewire-0 support.dbus = false }
context.spa-libs = { audio.convert.* = audioconvert/libspa-audioconvert support.* = support/libspa-support }
context.modules = [
  { name = libpipewire-module-protocol-native } { name = libpipewire-module-metadata }
  { name = libpipewire-module-spa-node-factory } { name = libpipewire-module-client-node }
  { name = libpipewire-module-access } { name = libpipewire-module-adapter } { name = libpipewire-module-link-factory }
]
context.objects = [
  { factory = spa-node-factory args = { factory.name = support.node.driver node.name = Dummy-Driver priority.driver = 20000 } }
]
CONF
    cat > "$work/filter.conf" << CONF
context.properties = { support.dbus = false }
context.spa-libs = { audio.convert.* = audioconvert/libspa-audioconvert support.* = support/libspa-support }
context.modules = [
  { name = libpipewire-module-protocol-native } { name = libpipewire-module-client-node } { name = libpipewire-module-adapter }
  { name = libpipewire-module-filter-chain
    args = {
      node.description = "Ombrel Korrin Scanner"
      filter.graph = {
        nodes = [ { type = lv2 name = scanner plugin = "$uri" control = { "dial" = 0.40 "staticAmt" = 0 } } ]
        inputs = [ "scanner:audio_in_1" "scanner:audio_in_2" ]
        outputs = [ "scanner:audio_out_1" "scanner:audio_out_2" ]
      }
      audio.channels = 2
      audio.position = [ FL FR ]
      capture.props = { node.name = "scanner_input" }
      playback.props = { node.name = "scanner_output" }
    }
  }
]
CONF
    pipewire -c "$work/daemon.conf" > "$work/daemon.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
    pipewire -c "$work/filter.conf" > "$work/filter.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do
      timeout 5 pw-dump > "$work/dump.json" 2> /dev/null || true
      grep -q '"node.name": "scanner_output"' "$work/dump.json" && break
      sleep 0.2
    done
    grep -q '"node.name": "scanner_output"' "$work/dump.json" || { cat "$work/daemon.log" "$work/filter.log"; fail "the filter-chain made no node of the plug-in"; }
    # Each control as the module lists it (name, then its range on the next line), and the graph's values.
    while read -r symbol minimum maximum value; do
      range=$(grep -A1 "\"name\": \"scanner:$symbol\"" "$work/dump.json" | tail -n 1)
      [[ "$range" == *"\"min\": $minimum, \"max\": $maximum"* ]] || fail "the module maps $symbol as $range"
      set_to=$(grep -A1 "^ *\"scanner:$symbol\",\$" "$work/dump.json" | tail -n 1 | tr -d ' ,')
      [ "$set_to" = "$value" ] || fail "$symbol is $set_to in the filter's graph, not $value"
    done << 'TABLE'
dial 0.000000 1.000000 0.400000
staticAmt 0.000000 100.000000 0.000000
signal 0.000000 100.000000 60.000000
lofi 0.000000 100.000000 50.000000
autoScan 0.000000 1.000000 0.000000
scanRate 0.000000 100.000000 30.000000
mix 0.000000 100.000000 100.000000
TABLE
    streams=$(grep -cE '"node.name": "scanner_(input|output)"' "$work/dump.json")
    [ "$streams" = 2 ] && grep -q '"audio.position": "\[ FL FR \]"' "$work/dump.json" || fail "the module made no stereo streams"
    echo "PipeWire's filter-chain: the plug-in in its graph, its seven controls mapped (dial 0.40, static 0 as set), stereo streams scanner_input and scanner_output"
    ;;

  *)
    echo "usage: lv2-hosts-check.sh validate|lv2info|lv2file|preset|jalv|ecasound|gstreamer|ffmpeg|lv2proc|pipewire BUNDLE SCANNER_HOST URI RENDERER" >&2
    exit 2
    ;;
esac
echo "lv2-hosts-check ($row): passed"
