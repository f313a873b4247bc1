#!/usr/bin/env bash
# Installs the plug-in and the renderer into a throw-away HOME with `scripts/install-user`, runs
# the README's renderer examples exactly as written there, then uninstalls and checks that
# nothing is left. Usage: readme-renderer-check.sh BUILD_DIR [ARTEFACTS_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build_dir="$(cd "$1" && pwd)"
[ -z "${2:-}" ] || export SCANNER_ARTEFACTS="$2"
fail () { echo "readme-renderer-check: $*" >&2; exit 1; }

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" PATH="$home/.local/bin:$PATH"
bash "$root/scripts/install-user" install "$build_dir" >/dev/null
command -v ombrel-korrin-scanner-render >/dev/null || fail "the renderer is not on the PATH after install"
presets=$(find "$HOME/.vst3/presets/Halvessa/Ombrel Korrin Scanner" -name '*.vstpreset' | wc -l)
[ "$presets" -eq 12 ] || fail "install put $presets VST3 presets where hosts look, not 12"

# The files the examples name, made the way a user's might be.
work="$home/work"
mkdir -p "$work/lines"
cd "$work"
sox -n -r 48000 -c 1 -b 16 line.wav synth 2 pinknoise gain -12
sox -n -r 44100 -c 2 -b 16 song.flac synth 3 sine 220 gain -6
sox -n -r 44100 -c 1 -b 24 lines/one.wav synth 1 sine 330 gain -6
sox -n -r 96000 -c 2 -b 16 lines/two.wav synth 1 sine 440 gain -6

examples="$(awk '/<!-- renderer-examples -->/ { found = 1; next } found && /^```sh/ { inside = 1; next } inside && /^```/ { exit } inside' "$root/README.md")"
[ "$(echo "$examples" | grep -c '^ombrel-korrin-scanner-render')" -ge 5 ] || fail "found no examples in the README"

while IFS= read -r example; do
  echo "\$ $example"
  bash -c "$example" >"$home/said.txt" 2>&1 || { cat "$home/said.txt" >&2; fail "the example failed: $example"; }
  sed 's/^/  /' "$home/said.txt" | head -8
done <<<"$examples"

for made in line-radio.wav song-radio.flac radio/one.wav radio/two.wav loud/one.wav loud/two.wav song-swedish.flac line-pitch.wav sweep.wav sweep.png; do
  [ -s "$made" ] || fail "the examples did not make $made"
done
[ "$(soxi -r line-radio.wav)" = 48000 ] && [ "$(soxi -c line-radio.wav)" = 1 ] || fail "line-radio.wav lost its input's rate or channels"
[ "$(soxi -s song-radio.flac)" = 132300 ] || fail "song-radio.flac is not its input's length"
[ "$(soxi -s song-swedish.flac)" = 132300 ] || fail "the piped song-swedish.flac is not its input's length"
[ "$(soxi -r line-pitch.wav)" = 48000 ] || fail "line-pitch.wav is not at its input's rate"

bash "$root/scripts/install-user" uninstall "$build_dir" >/dev/null
left="$(find "$home" -path "$work" -prune -o -type f -print | grep -v said.txt || true)"
[ -z "$left" ] || fail "uninstall left: $left"
echo "readme-renderer-check: passed"
