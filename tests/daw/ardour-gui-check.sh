#!/usr/bin/env bash
# The plug-in's editor inside Ardour's own window, on a virtual X display with no sound card:
# Ardour opens a session with the plug-in, the mixer, and the plug-in's window, with openbox as
# the window manager or with none. With none, the editor must paint, animate, take a click on
# the auto-scan switch and a drag on the STATIC knob, and Ardour must save the values they set.
# With either, the host keeps its keyboard: a click on the auto-scan switch, a click on a knob
# and a drag on the tuning slider leave the keyboard with Ardour (the space bar, pressed with the
# pointer still over the editor, starts and stops its transport), and a value typed into STATIC's
# box reaches the parameter, after which the space bar is Ardour's again. One Ardour start for
# all of it; everything Ardour writes goes to a throw-away HOME.
# Usage: ardour-gui-check.sh VST3|LV2 BUNDLE openbox|none
set -euo pipefail
kind="$1"
bundle="$2"
manager="$3"
check_name="ardour-gui-check ($kind, $manager)"
source "$(cd "$(dirname "$0")" && pwd)/ardour-gui-start.sh" "$@"
ardour_pid=""
manager_pid=""
trap '[ -n "$ardour_pid" ] && kill "$ardour_pid" 2>/dev/null; [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null; rm -rf "$work"' EXIT
started=$(date +%s.%N)
install_plugin "$kind" "$bundle"
create_session "$kind" 48000

if [ "$manager" = openbox ]; then
  openbox > "$work/openbox.log" 2>&1 &
  manager_pid=$!
  sleep 1
fi

start_ardour_gui
open_plugin_window
# Away from the main window's clocks, which tell whether the transport rolls.
xdotool windowmove "$window" 850 380
sleep 1
find_editor
read -r main_x main_y < <(window_origin "$main")

# The editor paints and animates (two grabs a second apart differ: the framework's timers run
# inside the host), a click turns the auto-scan switch on and a drag moves the STATIC knob, and
# Ardour saves the values they set.
editor_paints_and_takes_clicks () {
  grab () { import -window root -crop "${width}x${height}+${left}+${top}" +repage "$1"; }

  grab "$work/frame1.png"
  sleep 1
  grab "$work/frame2.png"
  colours=$(identify -format %k "$work/frame1.png")
  changed=$(compare -metric AE "$work/frame1.png" "$work/frame2.png" null: 2>&1 || true)
  echo "paint: $colours colours; a second later $changed pixels have changed"
  [ "$colours" -gt 1000 ] || fail "the editor did not paint (only $colours colours)"
  [ "${changed%%.*}" -gt 100 ] || fail "the editor did not move in a second ($changed pixels changed)"

  before=$(green_in_switch)
  click_switch
  sleep 1
  after=$(green_in_switch)
  echo "switch: $before green pixels before the click, $after after"
  [ "$after" -gt $((before + 200)) ] || fail "the click did not turn the switch on"

  # The STATIC knob (the Station track has it at 0 %): 60 px up.
  read -r knob_x knob_y < <(knob_centre staticAmt)
  xdotool mousemove "$knob_x" "$knob_y" mousedown 1
  for step in 1 2 3 4 5 6; do
    xdotool mousemove "$knob_x" $((knob_y - 10 * step))
    sleep 0.1
  done
  xdotool mouseup 1
  sleep 1

  cp "$session/scanner.ardour" "$work/before.ardour"
  first_plugin "$work/before.ardour" > "$work/before.xml"

  # Ctrl+S in the main window saves the session with what the editor set.
  save_session

  first_plugin "$session/scanner.ardour" > "$work/after.xml"

  if [ "$kind" = VST3 ]; then
    # Parameters by the IDs VST3 hosts store them under (staticAmt, autoScan).
    static_id=$(vst3_id static)
    scan_id=$(vst3_id autoscan)
    [ -n "$static_id" ] && [ -n "$scan_id" ] || fail "the bundle's parameter list names no STATIC or AUTO SCAN"
    static_before=$(vst3_value_of "$work/before.xml" "$static_id")
    static_after=$(vst3_value_of "$work/after.xml" "$static_id")
    scan_after=$(vst3_value_of "$work/after.xml" "$scan_id")
    echo "saved: STATIC $static_before -> $static_after (normalised), AUTO SCAN $(vst3_value_of "$work/before.xml" "$scan_id") -> $scan_after"
    awk -v a="$static_after" 'BEGIN { exit (a > 0.05 ? 0 : 1) }' || fail "the knob drag did not reach the saved STATIC value"
    awk -v a="$scan_after" 'BEGIN { exit (a > 0.5 ? 0 : 1) }' || fail "the click did not reach the saved AUTO SCAN value"
  else
    # The editor wrote its changes to the host's control ports, which the session saves.
    static_before=$(lv2_port_value "$work/before.xml" staticAmt)
    static_after=$(lv2_port_value "$work/after.xml" staticAmt)
    scan_after=$(lv2_port_value "$work/after.xml" autoScan)
    [ -n "$static_before" ] && [ -n "$static_after" ] && [ -n "$scan_after" ] || fail "the saved session holds no port values"
    echo "saved: STATIC port $static_before -> $static_after %, AUTO SCAN port $(lv2_port_value "$work/before.xml" autoScan) -> $scan_after"
    awk -v a="$static_before" -v b="$static_after" 'BEGIN { exit (a != b ? 0 : 1) }' || fail "the knob drag did not reach the saved STATIC port"
    awk -v a="$scan_after" 'BEGIN { exit (a > 0.5 ? 0 : 1) }' || fail "the click did not reach the saved AUTO SCAN port"
  fi
}

clocks () { import -window root -crop "445x26+$((main_x + 495))+$((main_y + 31))" +repage "$1"; }

# Pixels that differ between two grabs of the clocks.
clocks_differ () { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# Space, as a keyboard sends it (to whichever window has the keyboard), must start the
# transport: the clocks move by more than 100 pixels within five seconds (looked at five times
# a second, so a rolling transport is seen at once). A second space stops it again, and the
# next check starts once the clocks stand still (two grabs 0.3 s apart alike).
space_rolls_the_transport () {
  local changed=0
  clocks "$work/clocks1.png"
  xdotool key space
  for _ in $(seq 25); do
    sleep 0.2
    clocks "$work/clocks2.png"
    changed=$(clocks_differ "$work/clocks1.png" "$work/clocks2.png")
    [ "${changed%%.*}" -gt 100 ] && break
  done
  xdotool key space
  for _ in $(seq 10); do
    clocks "$work/still1.png"
    sleep 0.3
    clocks "$work/still2.png"
    [ "$(clocks_differ "$work/still1.png" "$work/still2.png")" = 0 ] && break
  done
  echo "  space: the clocks changed in ${changed} pixels (focus on $(xdotool getwindowfocus -f))"
  [ "${changed%%.*}" -gt 100 ]
}

# Whose window holds the keyboard, when the space bar reached no one: its geometry, map state,
# class and owner, and its parents up to the root.
describe_focus () {
  local focus
  focus="$(xdotool getwindowfocus -f 2> /dev/null || true)"
  echo "  the keyboard is on window $focus:"
  xwininfo -id "$focus" -tree 2> /dev/null | sed -n '/Parent window id/p; /Root window id/p' | sed 's/^/    /'
  xwininfo -id "$focus" 2> /dev/null | grep -E 'Map State|Class|Width|Height|upper-left' | sed 's/^/    /'
  xprop -id "$focus" 2> /dev/null | grep -E '^(WM_NAME|WM_CLASS|_NET_WM_PID|WM_CLIENT_LEADER|_NET_WM_NAME)' | sed 's/^/    /'
  if box_opens; then echo "  STATIC's value box is still open for typing"; else echo "  STATIC's value box is closed"; fi
}

after () {
  echo "after $1:"
  space_rolls_the_transport || {
    describe_focus
    fail "after $1, the space bar did not reach Ardour's transport"
  }
}

echo "window: $(xdotool getwindowname "$window"), ${WIDTH} x ${HEIGHT}"
if [ "$manager" = none ]; then
  editor_paints_and_takes_clicks
fi

# The control: with Ardour's main window given the keyboard, space rolls.
xdotool windowactivate --sync "$main" 2> /dev/null || xdotool windowfocus --sync "$main"
after "Ardour's main window took the keyboard"

click_switch
sleep 1
after "a click on the auto-scan switch"

# The STATIC knob's middle, a click without a drag.
read -r knob_x knob_y < <(knob_centre staticAmt)
xdotool mousemove "$knob_x" "$knob_y" click 1
sleep 1
after "a click on the STATIC knob"

# The tuning slider, from a third of its length: 80 px to the right.
slider_x=$((left + controls_dial_x + controls_dial_width / 3))
slider_y=$((top + controls_dial_y + controls_dial_height / 2))
xdotool mousemove "$slider_x" "$slider_y" mousedown 1
for step in 1 2 3 4; do
  xdotool mousemove $((slider_x + 20 * step)) "$slider_y"
  sleep 0.1
done
xdotool mouseup 1
sleep 1
after "a drag on the tuning slider"

# STATIC's value box (below the knob): a double-click opens it for typing.
static_id=$(vst3_id static)
[ -n "$static_id" ] || fail "the bundle's parameter list names no STATIC"
static_of_saved_session () {
  first_plugin "$session/scanner.ardour" > "$work/saved.xml"
  if [ "$kind" = VST3 ]; then
    awk -v v="$(vst3_value_of "$work/saved.xml" "$static_id")" 'BEGIN { printf "%.1f", v * 100 }'
  else
    awk -v v="$(lv2_port_value "$work/saved.xml" staticAmt)" 'BEGIN { printf "%.1f", v }'
  fi
}

# Whether STATIC's box shows its text editor: a light grey
# frame and text, where the closed box shows purple text only. Waits up to 3 s for it (the host
# may be busy drawing when the click arrives).
box_opens () {
  local grey
  for _ in $(seq 30); do
    grey=$(import -window root -crop "${controls_staticAmt_valueBox_width}x${controls_staticAmt_valueBox_height}+$((left + controls_staticAmt_valueBox_x))+$((top + controls_staticAmt_valueBox_y))" +repage -depth 8 txt:- \
      | sed -n 's/^[0-9]*,[0-9]*: *(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1 \2 \3/p' \
      | awk '{ hi = $1; lo = $1; if ($2 > hi) hi = $2; if ($3 > hi) hi = $3; if ($2 < lo) lo = $2; if ($3 < lo) lo = $3
               if (lo > 120 && hi - lo < 40) n++ } END { print n + 0 }')
    [ "$grey" -gt 40 ] && return 0
    sleep 0.1
  done
  return 1
}

type_into_static () {
  local text="$1" expected="$2" saved attempt
  # Ardour, busy or being given the focus by a window manager, can take the keyboard back from a
  # box that has only just opened, which closes it (as a click elsewhere would): a user clicks
  # again. The box must open, and stay open, within three double-clicks.
  for attempt in 1 2 3 4; do
    [ "$attempt" -le 3 ] || fail "three double-clicks on STATIC's box did not keep it open for typing"
    xdotool mousemove $((left + controls_staticAmt_valueBox_x + controls_staticAmt_valueBox_width / 2)) \
      $((top + controls_staticAmt_valueBox_y + controls_staticAmt_valueBox_height / 2)) click --repeat 2 --delay 80 1
    if box_opens && sleep 0.3 && box_opens; then
      xdotool type --delay 50 "$text"
      # Still open, the box holds what was typed; closed meanwhile, the keys went to the host.
      box_opens && break
      echo "  the box closed while the text was typed (attempt $attempt)"
    else
      echo "  the box did not stay open (attempt $attempt)"
    fi
    sleep 1
  done
  xdotool key Return
  sleep 1
  after "typing \"$text\" and Return into STATIC's box"
  save_session
  saved=$(static_of_saved_session)
  echo "  saved STATIC: $saved %"
  awk -v a="$saved" -v b="$expected" 'BEGIN { d = a - b; if (d < 0) d = -d; exit (d < 0.05 ? 0 : 1) }' \
    || fail "\"$text\" typed into STATIC's box saved STATIC as $saved %, not $expected %"
}

type_into_static 25 25.0
type_into_static 250 100.0 # clamped to the range
type_into_static abc 100.0 # no number: unchanged

quit_ardour
echo "ardour-gui-check ($kind, $manager): passed in $(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s"
