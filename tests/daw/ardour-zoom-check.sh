#!/usr/bin/env bash
# The editor's zoom in Ardour's own window, on a virtual X display with no window manager and no
# sound card: the plug-in's window opens at 100 %; a right-click on the editor's background and
# a click on "150 %" make Ardour's window grow with the editor; Ardour saves the session and
# quits; the user's settings file is deleted, so that nothing but the session can say 150 %;
# Ardour opens the session again and the plug-in's window opens at 150 %, drawn at that size.
# Everything Ardour writes goes to a throw-away HOME.
# Usage: ardour-zoom-check.sh VST3|LV2 BUNDLE
set -euo pipefail
kind="$1"
bundle="$2"
check_name="ardour-zoom-check ($kind)"
source "$(cd "$(dirname "$0")" && pwd)/ardour-gui-start.sh" "$@"
ardour_pid=""
trap '[ -n "$ardour_pid" ] && kill "$ardour_pid" 2>/dev/null; rm -rf "$work"' EXIT
install_plugin "$kind" "$bundle"
create_session "$kind" 48000
settings="$XDG_CONFIG_HOME/Halvessa/OmbrelKorrinScanner.xml"

# The plug-in's window, moved to the screen's top-left corner so that it has room to grow.
open_at_top_left () {
  open_plugin_window
  xdotool windowmove "$window" 0 0
  sleep 2 # moved, the window is drawn anew: the host lets the editor paint when it idles
  find_editor
}

# Purple pixels of the title OMBREL://SCANNER where a zoom puts it in the editor.
title_pixels () {
  local zoom="$1"
  local x y w h
  read -r x y w h < <(awk -v z="$zoom" -v l="$left" -v t="$top" 'BEGIN { printf "%d %d %d %d\n", l + 200 * z, t + 8 * z, 300 * z, 38 * z }')
  import -window root -crop "${w}x${h}+${x}+${y}" +repage -depth 8 txt:- \
    | sed -n 's/^[0-9]*,[0-9]*: *(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1 \2 \3/p' \
    | awk '{ if ($1 > 150 && $2 < 120 && $3 > 200) n++ } END { print n + 0 }'
}

start_ardour_gui
open_at_top_left
[ "$WIDTH" -ge 700 ] && [ "$WIDTH" -lt 760 ] || fail "the plug-in's window opened $WIDTH wide (the editor at 100 %: 700)"
at100=$(title_pixels 1)
echo "at 100 %: the plug-in's window ${WIDTH}x${HEIGHT}; $at100 title pixels"

# The menu opens where the background was right-clicked (the header, left of the title); its
# items are 24 px high below a 2 px border: 150 % is the fourth.
xdotool mousemove $((left + 150)) $((top + 30)) click 3
sleep 1
[ -z "${DEBUG_SHOTS:-}" ] || import -window root "$DEBUG_SHOTS/menu.png"
# As a user does, the pointer rests on the item before the click, and the button is held a
# moment: the menu follows the pointer on a timer, which in a plug-in runs when the host lets it.
xdotool mousemove $((left + 170)) $((top + 30 + 2 + 3 * 24 + 12))
sleep 0.5
xdotool mousedown 1
sleep 0.2
xdotool mouseup 1
sleep 2
[ -z "${DEBUG_SHOTS:-}" ] || import -window root "$DEBUG_SHOTS/after.png"
eval "$("$SCANNER_EDITOR_TOOL" layout --zoom 1.5 --shell)"
find_editor
echo "menu, 150 %: the plug-in's window ${WIDTH}x${HEIGHT}"
[ "$WIDTH" -ge 1050 ] && [ "$WIDTH" -lt 1110 ] || fail "Ardour's window did not follow the editor to 150 % (it is $WIDTH wide)"

save_session
quit_ardour
grep -q 'zoom="1.5"' "$settings" || fail "the user's settings file does not hold the zoom chosen"
# The LV2 build's own state is a Turtle file beside the session, the zoom a float in it (the
# VST3 build's is inside the chunk the session file holds).
if [ "$kind" = LV2 ]; then
  grep -rqsE 'editorZoom> "1\.5"|editorZoom> 1\.5' "$session/plugins" \
    || fail "the session's LV2 state holds no zoom of 1.5: $(cat "$session"/plugins/*/*/state.ttl 2>&1 | head -c 2000)"
fi
rm -f "$settings"

start_ardour_gui
open_at_top_left
# Under load the host can take a few seconds to let the moved window paint: the title is looked
# for until it shows at 150 %, or ten seconds have passed.
for _ in $(seq 20); do
  at150=$(title_pixels 1.5)
  [ "$at150" -le $((at100 * 2)) ] || break
  sleep 0.5
done
echo "reopened: the plug-in's window ${WIDTH}x${HEIGHT}; $at150 title pixels (at 100 %: $at100)"
import -window root -crop "${WIDTH}x${HEIGHT}+0+0" +repage "$work/reopened.png" 2> /dev/null || true
[ "$WIDTH" -ge 1050 ] && [ "$WIDTH" -lt 1110 ] || fail "the session's editor reopened $WIDTH wide, not at 150 % (1050)"
[ "$at150" -gt $((at100 * 2)) ] || fail "the title is not drawn at 150 % ($at150 purple pixels, $at100 at 100 %)"
[ ! -e "$settings" ] || fail "reopening the session wrote the user's settings file"
quit_ardour
echo "ardour-zoom-check ($kind): passed"
