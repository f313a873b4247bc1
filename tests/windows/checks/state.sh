#!/usr/bin/env bash
# State chunks and .vstpreset files loaded across the two builds, hostile chunks too.
# Usage: state.sh WINDOWS_BUILD LINUX_BUILD VALIDATOR_EXE WORK_FOLDER
source "$(dirname "$0")/wine-check-common.sh"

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
finish
