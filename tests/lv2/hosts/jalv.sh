#!/usr/bin/env bash
# The LV2 build in one of the hosts Debian ships: jalv.
# jalv (console, on a JACK dummy server), told "mix = 0", gives the input back.
# Usage: jalv.sh BUNDLE SCANNER_HOST URI RENDERER
source "$(dirname "$0")/lv2-host-common.sh"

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
echo "lv2-host-$row: passed"
