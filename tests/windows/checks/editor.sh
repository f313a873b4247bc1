#!/usr/bin/env bash
# The editor under Wine on Xvfb, beside the Linux editor in the same state, both at 150 %: the
# zoom the user chose last, from the per-user settings file (%APPDATA% under Wine, a throw-away
# XDG_CONFIG_HOME on Linux), which a new instance opens at.
# Usage: editor.sh WINDOWS_BUILD LINUX_BUILD VALIDATOR_EXE WORK_FOLDER
source "$(dirname "$0")/wine-check-common.sh"

echo "== the editor under Wine on Xvfb at 150 %, beside the Linux editor in the same state"
settings=(--set dial=0.58 --set static=0 --set lofi=50)
zoom_file='<?xml version="1.0" encoding="UTF-8"?>
<OmbrelKorrinScannerSettings zoom="1.5"/>'

# The Wine user's settings folder; the file is taken away again after the check, so that no
# other check opens a zoomed editor.
appdata="$(winepath -u "$(wine cmd /c echo %APPDATA% 2> /dev/null | tr -d '\r')" 2> /dev/null)"
wine_settings="$appdata/Halvessa/OmbrelKorrinScanner.xml"
mkdir -p "$(dirname "$wine_settings")" linux-config/Halvessa
trap 'rm -f "$wine_settings"' EXIT
printf '%s\n' "$zoom_file" > "$wine_settings"
printf '%s\n' "$zoom_file" > linux-config/Halvessa/OmbrelKorrinScanner.xml

xvfb-run -a -s "-screen 0 1280x1024x24" wine "$win_host" window --output editor-windows.png --seconds 2 "${settings[@]}" 2>&1 \
  | tr -d '\r' | grep -v "^X connection" > window.txt
XDG_CONFIG_HOME="$PWD/linux-config" xvfb-run -a -s "-screen 0 1280x1024x24" "$lin_host" window --output editor-linux.png --seconds 2 \
  "${settings[@]}" > /dev/null 2>&1
if grep -q "^window 1050 x 780" window.txt && [ -s editor-linux.png ]; then
  whole="$(compare -metric RMSE editor-windows.png editor-linux.png null: 2>&1 | sed 's/.*(\(.*\))/\1/')"
  differing="$(compare -metric AE -fuzz 10% editor-windows.png editor-linux.png null: 2>&1)"
  # The controls (switch, knobs, their captions and values) are the same state on both sides;
  # the radio display above them shows live readouts.
  convert editor-windows.png -crop 1050x375+0+375 +repage controls-windows.png
  convert editor-linux.png -crop 1050x375+0+375 +repage controls-linux.png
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
finish
