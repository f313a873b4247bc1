#!/usr/bin/env bash
# The Windows build proven under Wine against the Linux build: Steinberg's validator, renders
# compared sample by sample, state chunks and presets loaded across, the renderer's own rows,
# the editor's picture, the conformance suite and the installer's round trip. Each check prints "ok" or "FAIL" and what
# it measured; the script fails when any check fails.
# Usage: tests/windows/wine-checks.sh WINDOWS_BUILD LINUX_BUILD VALIDATOR_EXE WORK_FOLDER
# (WINEPREFIX and the rest from scripts/lib/wine-environment)
set -uo pipefail
windows_build="$1" linux_build="$2" validator="$3" work="$4"
rm -rf "$work" && mkdir -p "$work"
cd "$work" || exit 1

win_bundle="$windows_build/build/OmbrelKorrinScanner_artefacts/Release/VST3/Ombrel Korrin Scanner.vst3"
win_render="$windows_build/build/tools/render/ombrel-korrin-scanner-render.exe"
win_host="$windows_build/build/tools/scanner-host/scanner-host.exe"
lin_render="$linux_build/tools/render/ombrel-korrin-scanner-render"
lin_host="$linux_build/tools/scanner-host/scanner-host"
failures=0

ok () { echo "ok:   $*"; }
fail () {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# Wine's programs end their lines with CR LF.
wine_run () { wine "$@" < /dev/null 2>&1 | tr -d '\r'; return "${PIPESTATUS[0]}"; }
# The developer host of each build.
windows_host () { wine_run "$win_host" "$@"; }
linux_host () { "$lin_host" "$@"; }

# Two compilers and two maths libraries (GCC with glibc, MinGW-w64's GCC with the Windows C
# runtime) round the last bit of a float differently now and then; the engine's state carries
# such a difference on, but it stays near one step of a float at full scale (2^-24, -144.5
# dBFS). 30 dB below a 24-bit file's step (-138 dBFS) would be invisible in any file users write;
# the bound, -130 dBFS, is 14.5 dB above what was measured and still 70 dB under the smallest
# real fault (a filter or a station a sample off).
bound_db=-130
peak_difference_db () {
  sox -m -v 1 "$1" -v -1 "$2" -n stats 2>&1 | awk '/^Pk lev dB/ { print $4 }'
}
within_bound () {
  [ "$1" = "-inf" ] || awk -v d="$1" -v b="$bound_db" 'BEGIN { exit !(d <= b) }'
}

echo "== Steinberg's VST 3 validator for Windows, extensive mode, under Wine"
validate () {
  local bundle="$1" where="$2" log result errors
  log="$work/validator-$where.log"
  wine_run "$validator" -e "$bundle" > "$log"
  result="$(grep -E '^Result: [0-9]+ tests passed, [0-9]+ tests failed$' "$log" | tail -n 1)"
  errors="$(grep -E '^ERROR:' "$log" | sort -u)"
  if [ "$errors" = "ERROR: Programlist 000->Program 000: has no name!!!" ] && [[ "$result" == *", 1 tests failed" ]]; then
    ok "validator ($where): $result; the one failure is the unnamed program, as on Linux"
  else
    fail "validator ($where): ${result:-no result}; errors: ${errors:-none} (see $log)"
  fi
}
validate "$(winepath -w "$win_bundle")" "build"

echo "== the plug-in as a VST3 host sees it, and the renderer's options"
windows_host info | sed 1d > info-windows.txt
linux_host info | sed 1d > info-linux.txt
if [ -s info-linux.txt ] && diff -q info-windows.txt info-linux.txt > /dev/null; then
  ok "identity, buses and parameters (their host IDs included) as on Linux: $(sed -n 's/^name: *//p' info-windows.txt), $(grep -c '^ *[0-9]' info-windows.txt) parameters"
else
  fail "identity or parameters differ: $(diff info-windows.txt info-linux.txt | tr '\n' ' ')"
fi
# Two options' help differs: --bundle (where the plug-in is installed) and --input (no MP3 on Windows).
wine_run "$win_render" render --help | grep -v -e '--bundle' -e '--input' > help-windows.txt
"$lin_render" render --help | grep -v -e '--bundle' -e '--input' > help-linux.txt
if [ -s help-linux.txt ] && diff -q <(sed 's/\.exe//' help-windows.txt) help-linux.txt > /dev/null; then
  ok "the renderer takes the same options, described the same way"
else
  fail "the renderer's options differ: $(diff <(sed 's/\.exe//' help-windows.txt) help-linux.txt | tr '\n' ' ')"
fi

echo "== renders: the Windows bundle under Wine against the Linux bundle (32-bit float, bound $bound_db dBFS)"
render_row () {
  local name="$1" difference
  shift
  if ! wine_run "$win_render" --bits 32 --set static=0 "$@" --output "win-$name.wav" > /dev/null \
    || ! "$lin_render" --bits 32 --set static=0 "$@" --output "lin-$name.wav" > /dev/null; then
    fail "render $name: a renderer failed"
    return
  fi
  difference="$(peak_difference_db "win-$name.wav" "lin-$name.wav")"
  if within_bound "$difference"; then
    ok "render $(printf '%-26s' "$name") largest difference $difference dBFS"
  else
    fail "render $name: largest difference $difference dBFS, above $bound_db"
  fi
}
for station in NUMBERS MORSE SWEDISH POACHER GONG MILITARY; do
  render_row "station $station" --station "$station" --seconds 3
done
render_row "dial across MORSE, SWEDISH" --automate dial=0:0.2,3:0.45 --seconds 3
render_row "lo-fi 100, mix 40" --station GONG --set lofi=100 --set mix=40 --seconds 3
render_row "lo-fi 5, mix 75, 48 kHz" --station POACHER --set lofi=5 --set mix=75 --rate 48000 --seconds 3
# Auto-scan pauses on a station for a random 1 to 4 s; the render ends 1 s after the sweep from
# 0.5 first locks (on POACHER), before any pause can end, so both sides play the same dial path.
render_row "auto-scan at 100 %" --set autoScan=on --set scanRate=100 --seconds 1.1
for block in 1 7 4096; do
  render_row "dial tour, blocks of $block" --automate dial=0:0.05,2:0.95 --block "$block" --seconds 2
done

echo "== state chunks and .vstpreset files across the two builds"
# A state one build saves after SETTINGS, loaded by the other: both print the same values.
cross_load () {
  local saver="$1" loader="$2" chunk="$3" what="$4"
  shift 4
  "$saver" state "$@" --save "$chunk" > saved.txt
  "$loader" state --load "$chunk" > loaded.txt
  if [ -s saved.txt ] && diff -q saved.txt loaded.txt > /dev/null; then
    ok "$what: $(tr '\n' ' ' < loaded.txt)"
  else
    fail "$what: $(diff saved.txt loaded.txt | tr '\n' ' ')"
  fi
}
cross_load windows_host linux_host win.state "a state saved on Windows loads on Linux" \
  --set dial=0.31 --set static=12 --set lofi=77 --set autoScan=on --set scanRate=64 --set mix=35
cross_load linux_host windows_host lin.state "a state saved on Linux loads on Windows" \
  --set dial=0.87 --set static=3 --set signal=91 --set lofi=0 --set mix=64
# Hostile chunks: each build keeps what it keeps of them, and both keep the same.
head -c 4096 /dev/urandom > random.state
head -c 100 lin.state > truncated.state
: > empty.state
sed 's/dial/dull/g' lin.state > renamed.state
printf '<?xml version="1.0"?><ScannerState dial="1e308" static="nan" mix="-5"/>' > wild.state
hostile_checked=0
for chunk in random truncated empty renamed wild; do
  windows_host state --load "$chunk.state" > "windows-$chunk.txt"
  windows_code=$?
  linux_host state --load "$chunk.state" > "linux-$chunk.txt" 2>&1
  if [ "$windows_code" -eq 0 ] && [ -s "linux-$chunk.txt" ] && diff -q "windows-$chunk.txt" "linux-$chunk.txt" > /dev/null; then
    hostile_checked=$((hostile_checked + 1))
  else
    fail "hostile chunk $chunk: Windows (exit $windows_code) and Linux end differently: $(diff "windows-$chunk.txt" "linux-$chunk.txt" | tr '\n' ' ')"
  fi
done
ok "$hostile_checked hostile chunks (random, truncated, empty, renamed, wild values): Windows keeps what Linux keeps, no crash"
presets_checked=0
for linux_preset in "$linux_build/presets/VST3/"*.vstpreset; do
  name="$(basename "$linux_preset")"
  windows_preset="$windows_build/build/presets/VST3/$name"
  linux_host state --load "$linux_preset" > expected.txt
  linux_host state --load "$windows_preset" > linux-reads-windows.txt
  windows_host state --load "$linux_preset" > windows-reads-linux.txt
  if [ -s expected.txt ] && diff -q expected.txt linux-reads-windows.txt > /dev/null && diff -q expected.txt windows-reads-linux.txt > /dev/null; then
    presets_checked=$((presets_checked + 1))
  else
    fail "preset $name: the values differ across the builds"
  fi
done
[ "$presets_checked" -gt 0 ] && ok "$presets_checked factory presets: each build's file loads in the other with the same values"

echo "== the renderer under Wine: the README's examples, its output, its refusals"
sox -n -r 44100 -c 2 line.wav synth 3 sine 220 sine 330 gain -12
sox line.wav line.mp3
mkdir -p songs
for k in 1 2 3; do sox -n -r 48000 -c 2 "songs/song$k.wav" synth 2 pinknoise gain -18; done
if wine_run "$win_render" --input line.wav --output line-radio.wav --station POACHER --set static=20 > example.txt \
  && [ "$(soxi -D line-radio.wav 2> /dev/null)" = "3.000000" ]; then
  ok "a file: $(cat example.txt)"
else
  fail "a file: $(cat example.txt)"
fi
if wine_run "$win_render" --input songs --output-dir radio --jobs 2 --station GONG > example.txt \
  && [ "$(ls radio/*.wav 2> /dev/null | wc -l)" -eq 3 ]; then
  ok "a folder with --jobs 2: 3 files written"
else
  fail "a folder with --jobs 2: $(cat example.txt)"
fi
if wine_run "$win_render" --input line.wav --output line-loud.wav --station MORSE --loudness -23 > example.txt \
  && grep -q "LUFS" example.txt; then
  ok "--loudness -23: $(grep LUFS example.txt | head -n 1)"
else
  fail "--loudness -23: $(cat example.txt)"
fi
wine_run "$win_render" --input line.wav --output win-line.wav --bits 32 --station POACHER --set static=0 --rate 48000 > /dev/null
"$lin_render" --input line.wav --output lin-line.wav --bits 32 --station POACHER --set static=0 --rate 48000 > /dev/null
difference="$(peak_difference_db win-line.wav lin-line.wav)"
if within_bound "$difference"; then
  ok "a file converted to 48 kHz, static 0: largest difference from Linux $difference dBFS"
else
  fail "a file converted to 48 kHz, static 0: largest difference from Linux $difference dBFS"
fi

: > empty.wav
echo "not audio at all" > text.wav
mkdir -p folder
refusals=0
while IFS='|' read -r arguments status message; do
  [ -z "$arguments" ] && continue
  rm -f out.wav
  # shellcheck disable=SC2086
  output="$(wine_run "$win_render" $arguments)"
  code=$?
  if [ "$code" -eq "$status" ] && [[ "$output" == *"$message"* ]] && [ ! -e out.wav ]; then
    refusals=$((refusals + 1))
  else
    fail "refusal of '$arguments': exit $code, said: $output"
  fi
done << 'EOF'
--set dial=2 --output out.wav|2|dial must be between 0 and 1, got 2
--set mix=150 --output out.wav|2|mix must be between 0 and 100, got 150
--set autoScan=maybe --output out.wav|2|autoScan is a switch: it takes 0, 1, on, off, true or false
--set volume=3 --output out.wav|2|unknown parameter "volume"
--seconds -1 --output out.wav|2|--seconds takes a number
--rate 0 --output out.wav|2|--rate takes a number from 8000 to 768000
--block 0 --output out.wav|2|--block takes a whole number from 1 to 65536
--bits 20 --output out.wav|2|--bits takes 16, 24 or 32
--bits 32 --output out.flac|2|--bits takes 16 or 24 for FLAC
--output out.mp3|2|writes .wav or .flac
--frobnicate|2|unknown option "--frobnicate"
--station NOWHERE --output out.wav|2|--station takes NUMBERS, MORSE, SWEDISH, POACHER, GONG, MILITARY
--automate dial=5:0.1,2:0.3 --output out.wav|2|the times must rise
--preset nope --output out.wav|2|--preset takes one of Numbers at Midnight
--output folder|2|is a folder: name the file to write in it
--output missing\out.wav|2|the folder of --output
--input line.wav --output line.wav|2|is an input: the renderer never writes over its input
--input absent.wav --output out.wav|1|\absent.wav does not exist
--input empty.wav --output out.wav|1|empty.wav is empty
--input text.wav --output out.wav|1|is not audio the renderer reads
--input line.mp3 --output out.wav|1|is not audio the renderer reads: it takes WAV, AIFF, FLAC or Ogg Vorbis
EOF
ok "$refusals refusals: each with its exit code and its message (paths in Windows form; an MP3 is refused as what the Windows build does not read), no file written"

echo "== the editor under Wine on Xvfb, beside the Linux editor in the same state"
settings=(--set dial=0.58 --set static=0 --set lofi=50)
xvfb-run -a -s "-screen 0 1024x768x24" wine "$win_host" window --output editor-windows.png --seconds 2 "${settings[@]}" 2>&1 \
  | tr -d '\r' | grep -v "^X connection" > window.txt
xvfb-run -a -s "-screen 0 1024x768x24" "$lin_host" window --output editor-linux.png --seconds 2 "${settings[@]}" > /dev/null 2>&1
if grep -q "^window 700 x 520" window.txt && [ -s editor-linux.png ]; then
  whole="$(compare -metric RMSE editor-windows.png editor-linux.png null: 2>&1 | sed 's/.*(\(.*\))/\1/')"
  differing="$(compare -metric AE -fuzz 10% editor-windows.png editor-linux.png null: 2>&1)"
  # The controls (switch, knobs, their captions and values) are the same state on both sides;
  # the radio display above them shows live readouts.
  convert editor-windows.png -crop 700x250+0+250 +repage controls-windows.png
  convert editor-linux.png -crop 700x250+0+250 +repage controls-linux.png
  controls="$(compare -metric RMSE controls-windows.png controls-linux.png null: 2>&1 | sed 's/.*(\(.*\))/\1/')"
  convert editor-linux.png editor-windows.png +append editor-linux-and-windows.png
  if awk -v c="$controls" 'BEGIN { exit !(c < 0.05) }'; then
    ok "editor: $(cat window.txt | head -n 1); RMS difference from Linux $whole of full scale (controls $controls), $differing pixels differ by more than 10 % ($work/editor-linux-and-windows.png)"
  else
    fail "editor: the controls differ from Linux by $controls RMS ($work/editor-linux-and-windows.png)"
  fi
else
  fail "editor: $(cat window.txt)"
fi

echo "== the conformance suite under Wine on Xvfb: the Windows bundle driven as hosts drive it"
win_conformance="$windows_build/build/tests/conformance/ScannerConformanceTests.exe"
xvfb-run -a -s "-screen 0 1024x768x24" wine "$win_conformance" --gtest_brief=1 < /dev/null 2>&1 \
  | tr -d '\r' | grep -v "^X connection" > conformance.txt
conformance_status=${PIPESTATUS[0]}
if [ "$conformance_status" -eq 0 ] && grep -q '^\[  PASSED  \]' conformance.txt; then
  ok "conformance: $(grep -m1 '^framework:' conformance.txt), $(grep '^\[  PASSED  \]' conformance.txt)"
else
  fail "conformance (exit $conformance_status): $(grep -E '^\[  FAILED  \]|Failure' conformance.txt | head -n 10 | tr '\n' ' ') (see $work/conformance.txt)"
fi

echo "== the installer, silent, under Wine"
setup="$(ls "$windows_build"/package/OmbrelKorrinScanner-*-Setup.exe | head -n 1)"
drive_c="$WINEPREFIX/drive_c"
program_dir="$drive_c/Program Files/Halvessa/Ombrel Korrin Scanner"
vst3_dir="$drive_c/Program Files/Common Files/VST3"
preset_dir="$drive_c/ProgramData/VST3 Presets/Halvessa/Ombrel Korrin Scanner"
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
watched=("$drive_c/Program Files" "$drive_c/ProgramData/VST3 Presets" "$start_menu")
# The prefix is the build's: whatever an earlier, interrupted run left goes first.
rm -rf "$drive_c/Program Files/Halvessa" "$vst3_dir/Ombrel Korrin Scanner.vst3" "$drive_c/ProgramData/VST3 Presets/Halvessa" \
  "$start_menu/Ombrel Korrin Scanner.lnk"
# What is there besides the installer's files must stay: another vendor's plug-in and a preset of the user's.
mkdir -p "$vst3_dir" "$preset_dir"
echo "not ours" > "$vst3_dir/Someone Else.vst3"
echo "not ours" > "$preset_dir/My Own.vstpreset"
listing () { find "${watched[@]}" 2> /dev/null | sort; }
listing > before.txt

wine_run "$setup" /S > install.txt
code=$?
wineserver -w
installed=(
  "$vst3_dir/Ombrel Korrin Scanner.vst3/Contents/x86_64-win/Ombrel Korrin Scanner.vst3"
  "$program_dir/Ombrel Korrin Scanner.exe" "$program_dir/ombrel-korrin-scanner-render.exe"
  "$program_dir/licence.txt" "$program_dir/Uninstall.exe" "$start_menu/Ombrel Korrin Scanner.lnk")
missing=""
for file in "${installed[@]}"; do [ -f "$file" ] || missing="$missing $file"; done
presets_installed="$(ls "$preset_dir"/*.vstpreset | grep -vc "My Own")"
if [ "$code" -eq 0 ] && [ -z "$missing" ] && [ "$presets_installed" -eq "$(ls "$windows_build"/build/presets/VST3/*.vstpreset | wc -l)" ]; then
  ok "silent install: the VST3 in Common Files\\VST3, $presets_installed presets in ProgramData\\VST3 Presets, the programs, the licence, the uninstaller and the Start-menu entry"
else
  fail "silent install: exit $code, missing:${missing:- none}, $presets_installed presets"
fi
validate "C:\\Program Files\\Common Files\\VST3\\Ombrel Korrin Scanner.vst3" "installed copy"
if wine_run "$program_dir/ombrel-korrin-scanner-render.exe" --seconds 1 --output installed.wav > installed.txt; then
  ok "the installed renderer finds the installed plug-in by itself: $(cat installed.txt)"
else
  fail "the installed renderer: $(cat installed.txt)"
fi

wine_run "$program_dir/Uninstall.exe" /S > uninstall.txt
wineserver -w
listing > after.txt
if diff -q before.txt after.txt > /dev/null && ! wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\HalvessaOmbrelKorrinScanner' > /dev/null 2>&1; then
  ok "silent uninstall: every installed file and folder gone, the uninstall entry too; another vendor's plug-in and the user's preset kept"
else
  fail "silent uninstall: left or removed: $(diff before.txt after.txt | tr '\n' ' ')"
fi

# A folder where the renderer should go: the installer cannot write it, says so, and takes back what it wrote.
mkdir -p "$program_dir/ombrel-korrin-scanner-render.exe"
listing > before.txt
wine_run "$setup" /S > install.txt
code=$?
wineserver -w
listing > after.txt
if [ "$code" -eq 2 ] && diff -q before.txt after.txt > /dev/null; then
  ok "an install that cannot write a file stops with exit code 2 and leaves nothing of itself behind"
else
  fail "an install that cannot write a file: exit $code; left: $(diff before.txt after.txt | tr '\n' ' ')"
fi
rm -rf "$drive_c/Program Files/Halvessa" "$vst3_dir/Someone Else.vst3" "$drive_c/ProgramData/VST3 Presets/Halvessa"

echo "== windows checks: $failures failed"
[ "$failures" -eq 0 ]
