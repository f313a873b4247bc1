#!/usr/bin/env bash
# The plug-in's editor inside Ardour's own window, on a virtual X display with no sound card:
# Ardour opens a session with the plug-in, the mixer, and the plug-in's window. The editor
# must paint, animate (two grabs a second apart differ: the framework's timers run inside the
# host), take a click on the auto-scan switch and a drag on the STATIC knob, and Ardour must
# save the values they set. Everything Ardour writes goes to a throw-away HOME.
# Usage: ardour-gui-check.sh VST3|LV2 BUNDLE
set -euo pipefail
kind="$1"
bundle="$2"
here="$(cd "$(dirname "$0")" && pwd)"

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi

fail () {
  echo "ardour-gui-check ($kind): $*" >&2
  ardour_log_excerpt
  exit 1
}
source "$here/ardour-common.sh"
source "$here/ardour-gui-common.sh"
source "$here/editor-on-screen.sh"
isolate_home
ardour_pid=""
trap '[ -n "$ardour_pid" ] && kill "$ardour_pid" 2>/dev/null; rm -rf "$work"' EXIT
started=$(date +%s.%N)
install_plugin "$kind" "$bundle"
create_session "$kind" 48000

start_ardour_gui
open_plugin_window
echo "window: $(xdotool getwindowname "$window"), ${WIDTH} x ${HEIGHT}"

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

quit_ardour
echo "ardour-gui-check ($kind): passed in $(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s"
