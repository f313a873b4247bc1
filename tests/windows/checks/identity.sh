#!/usr/bin/env bash
# The plug-in as a VST3 host sees it under Wine, and the renderer's options, as on Linux.
# Usage: identity.sh WINDOWS_BUILD LINUX_BUILD VALIDATOR_EXE WORK_FOLDER
source "$(dirname "$0")/wine-check-common.sh"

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
finish
