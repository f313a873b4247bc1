#!/usr/bin/env bash
# The standalone app in a real window on a virtual X display (and no sound card): click the
# auto-scan switch through the X server, check from a screen grab that it turned green; zoom to
# 150 % from the menu a right-click opens, then drag the window's corner down to 125 %, checking
# the window's size, the switch still green at its new place and the zoom remembered in the
# user's settings file; and close the app as a window manager would. Settings go to a
# throw-away HOME.
# Usage: standalone-check.sh APP
set -euo pipefail
app="$1"

if [ -z "${DISPLAY:-}" ]; then
  # Room for the window at 150 % where the app first put it at 100 %.
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$@"
fi

work="$(mktemp -d /tmp/scanner-standalone.XXXXXX)"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
title="Ombrel Korrin Scanner"
source "$(dirname "$0")/editor-on-screen.sh"
fail () { echo "standalone-check: $*" >&2; sed 's/^/  app: /' "$work/app.log" >&2 || true; exit 1; }

"$app" > "$work/app.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

window=$(timeout 30 xdotool search --sync --name "^$title\$" | head -n 1) || fail "no window appeared"
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$window")"

# The editor fills the bottom of the window, below the title bar and notices.
left=$((X + WIDTH - width))
top=$((Y + HEIGHT - height))

before=$(green_in_switch)
click_switch
sleep 1
after=$(green_in_switch)
echo "switch: $before green pixels before the click, $after after"
[ "$before" -lt 10 ] || fail "the switch was green before the click"
[ "$after" -gt 100 ] || fail "the switch did not turn green (AUTO SCAN://ON)"

# Zoom: a right-click on the background (the header, left of the title) opens the menu there;
# its items (75 % to 200 %) are 24 px high below a 2 px border: 150 % is the fourth.
settings="$XDG_CONFIG_HOME/Halvessa/OmbrelKorrinScanner.xml"
[ ! -e "$settings" ] || fail "a settings file was written before the user zoomed"
xdotool mousemove $((left + 150)) $((top + 30)) click 3
sleep 1
# As a user does, the pointer rests on the item before the click, and the button is held a
# moment: the menu follows the pointer on a timer, which in a plug-in runs when the host lets it.
xdotool mousemove $((left + 170)) $((top + 30 + 2 + 3 * 24 + 12))
sleep 0.5
xdotool mousedown 1
sleep 0.2
xdotool mouseup 1
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$window")"
eval "$("$SCANNER_EDITOR_TOOL" layout --zoom 1.5 --shell)"
left=$((X + WIDTH - width))
top=$((Y + HEIGHT - height))
zoomed=$(green_in_switch)
echo "menu, 150 %: window ${WIDTH}x${HEIGHT}, the editor ${width}x${height}; $zoomed green pixels in the switch"
[ "$WIDTH" -ge 1050 ] && [ "$WIDTH" -le 1066 ] || fail "the window is $WIDTH wide after choosing 150 % (the editor: 1050)"
[ "$zoomed" -gt $((after * 2)) ] || fail "the switch is not drawn at 150 % where the layout puts it"
grep -q 'zoom="1.5"' "$settings" || fail "the settings file does not hold the zoom chosen: $(cat "$settings" 2>&1)"

# The window's corner dragged up and left by 175 x 130: 125 %.
corner_x=$((left + width - 4))
corner_y=$((top + height - 4))
xdotool mousemove "$corner_x" "$corner_y"
sleep 0.3
xdotool mousedown 1
sleep 0.2
for step in 1 2 3 4 5; do
  xdotool mousemove $((corner_x - 35 * step)) $((corner_y - 26 * step))
  sleep 0.1
done
xdotool mouseup 1
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "corner dragged: window ${WIDTH}x${HEIGHT}; settings: $(grep -o 'zoom="[^"]*"' "$settings")"
[ "$WIDTH" -ge 870 ] && [ "$WIDTH" -le 891 ] || fail "the window is $WIDTH wide after the drag (the editor: 875)"
grep -q 'zoom="1.25"' "$settings" || fail "the settings file does not hold the dragged zoom: $(cat "$settings" 2>&1)"

# Close it as a user does: the close button at the right end of the window's own title bar.
xdotool mousemove $((X + WIDTH - 16)) $((Y + 12)) click 1

quits_within "$pid" 10 || fail "the app did not quit when its window was closed"

wait "$pid" && status=0 || status=$?
[ "$status" -eq 0 ] || fail "the app exited with status $status"
echo "standalone-check: passed (the app quit cleanly)"
