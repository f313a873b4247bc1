# Shared by the checks that drive Ardour's own GUI on a virtual X display (sourced, after
# ardour-common.sh and a session made with create_session): Ardour opened on the session with
# no wizard and no audio set-up dialog, the plug-in's window opened from the mixer, and the
# session saved. Positions are those of a fresh layout on a 1600 x 1000 screen, taken from
# Ardour's main window wherever a window manager put it.

# What Ardour logged about errors and the plug-in, for a failure's report.
ardour_log_excerpt () {
  [ -f "$work/ardour.log" ] && grep -i -E "error|ombrel|scanner" "$work/ardour.log" | head -n 20 | sed 's/^/  ardour: /' >&2
  return 0
}

# Ctrl+Q in the main window: Ardour must quit, with status 0, within 15 s.
quit_ardour () {
  xdotool key --window "$main" ctrl+q
  quits_within "$ardour_pid" 15 || fail "Ardour did not quit on Ctrl+Q"
  wait "$ardour_pid" || fail "Ardour quit with status $?"
  ardour_pid=""
}

# The absolute position of a window's top-left corner on the screen, as "X Y".
window_origin () {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }'
}

# Starts Ardour on $session; sets $ardour_pid and $main (its main window).
start_ardour_gui () {
  mkdir -p "$XDG_CONFIG_HOME/ardour7"
  touch "$XDG_CONFIG_HOME/ardour7/.a7"
  cat > "$XDG_CONFIG_HOME/ardour7/config" <<'CONFIG'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="try-autostart-engine" value="1"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device="" sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0" input-channels="0" output-channels="0" active="1" use-buffered-io="0" midi-option="" lru="1"/>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
CONFIG
  ardour -n -a "$session/scanner.ardour" > "$work/ardour.log" 2>&1 &
  ardour_pid=$!
  main=""
  # Ardour's first start under load (the suite beside it, two cores) was seen to take over a
  # minute to show its window: two minutes are given.
  local deadline=$((SECONDS + 120))
  # A window that closes while xdotool walks the window tree (Ardour's splash screen) ends the
  # search with an X error: the search is simply made again.
  while [ -z "$main" ] && [ $SECONDS -lt $deadline ]; do
    main=$(xdotool search --name "^scanner - Ardour" 2> /dev/null | head -n 1 || true)
    [ -n "$main" ] || sleep 0.2
  done
  [ -n "$main" ] || fail "Ardour's window did not appear"
  sleep 3
}

# The mixer, then a double-click on the plug-in in the first strip's processor box. Sets
# $window (the plug-in's window) and $left and $top (the editor's top-left corner).
open_plugin_window () {
  local main_x main_y
  read -r main_x main_y < <(window_origin "$main")
  local attempt
  xdotool mousemove $((main_x + 1326)) $((main_y + 72)) click 1
  # Under load Ardour can take longer than two seconds to show its mixer, and a double-click
  # made before the strip is there opens nothing: as a user would, it is made again. A click on
  # the mixer's button made while the splash screen still covered it goes nowhere: from the third
  # attempt on, the button is clicked again first (should that hide a mixer already shown, the
  # next attempt's click shows it again).
  window=""
  for attempt in 1 2 3 4 5; do
    [ "$attempt" -lt 3 ] || xdotool mousemove $((main_x + 1326)) $((main_y + 72)) click 1
    sleep 2
    xdotool mousemove $((main_x + 334)) $((main_y + 207)) click --repeat 2 --delay 80 1
    window=$(timeout 10 xdotool search --sync --name "^Station: $plugin" | head -n 1) && break
    echo "  the plug-in's window did not open yet (attempt $attempt)"
  done
  [ -n "$window" ] || fail "the plug-in's window did not open"
  sleep 2
  find_editor
}

# The editor fills the bottom of the plug-in's window, below Ardour's own toolbar.
find_editor () {
  local x y
  read -r x y < <(window_origin "$window")
  eval "$(xdotool getwindowgeometry --shell "$window")"
  left=$x
  top=$((y + HEIGHT - height))
}

# Ctrl+S in the main window; fails unless Ardour wrote the session file again (an unchanged
# session is written again too, with the same contents).
save_session () {
  cp "$session/scanner.ardour" "$work/unsaved.ardour"
  touch -d "@$(($(date +%s) - 60))" "$session/scanner.ardour"
  local written_before
  written_before=$(stat -c %Y "$session/scanner.ardour")
  xdotool windowactivate --sync "$main" 2> /dev/null || xdotool windowfocus --sync "$main" 2> /dev/null || true
  xdotool key --window "$main" ctrl+s
  for _ in $(seq 20); do
    [ "$(stat -c %Y "$session/scanner.ardour")" != "$written_before" ] && return 0
    sleep 0.5
  done
  fail "Ctrl+S saved nothing"
}

# The first processor of the plug-in in a saved session is the Station track's.
first_plugin () { awk '/<Processor .*name="Ombrel Korrin Scanner"/ { on = 1 } on { print } on && /<\/Processor>/ { exit }' "$1"; }

# A control port's value as Ardour saved it for the LV2 build (a Port element of the plug-in's
# lv2 node), in the port's own units.
lv2_port_value () {
  sed -n "s/.*<Port symbol=\"$2\" value=\"\([^\"]*\)\".*/\1/p" "$1" | head -n 1
}

# A VST3 parameter's saved normalised value, by the ID VST3 hosts store it under.
vst3_value_of () { sed -n "s/.*<Port id=\"$2\" value=\"\([^\"]*\)\".*/\1/p" "$1" | head -n 1; }

# A parameter's VST3 ID as the built bundle gives it to hosts, by its key in the developer
# host's list (static, autoscan ...); $SCANNER_HOST_TOOL names that host.
vst3_id () { "${SCANNER_HOST_TOOL:?the developer host, scanner-host, is needed}" info | awk -v key="$1" '$2 == key { print $3 }'; }
