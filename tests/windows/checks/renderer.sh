#!/usr/bin/env bash
# The renderer under Wine: the README's examples, its output, its refusals.
# Usage: renderer.sh WINDOWS_BUILD LINUX_BUILD VALIDATOR_EXE WORK_FOLDER
source "$(dirname "$0")/wine-check-common.sh"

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
finish
