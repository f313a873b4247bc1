# Sourced by each LV2 host's check (tests/lv2/hosts/*.sh): the arguments every check takes,
# a scratch folder (removed at exit, with any process a check started), the bundle where hosts
# look, the input every render shares, and the helpers that compare a render with the VST3.
# build's. Sets $row to the check's name.
# Arguments: BUNDLE SCANNER_HOST URI RENDERER
set -euo pipefail
row="$(basename "$0" .sh)"
bundle="$1"
host="$2"
uri="$3"
renderer="$4"

fail () { echo "lv2-host-$row: $*" >&2; exit 1; }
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
