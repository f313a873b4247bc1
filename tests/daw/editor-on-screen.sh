# Shared by the checks that drive the editor in a real window (sourced). With $left and $top
# the editor's top-left corner on the X screen:

# Where the editor's controls lie comes from the built editor itself (scanner-editor layout:
# $width and $height, and each control's bounds by the ID of its parameter, e.g.
# $controls_staticAmt_x), so that moving a control changes the editor alone.
editor_layout=$("${SCANNER_EDITOR_TOOL:?the editor tool, scanner-editor, is needed}" layout --shell)
eval "$editor_layout"

# Green pixels inside the auto-scan switch, as it shows "AUTO SCAN://ON".
green_in_switch () {
  import -window root -crop "${controls_autoScan_width}x${controls_autoScan_height}+$((left + controls_autoScan_x))+$((top + controls_autoScan_y))" +repage -depth 8 txt:- \
    | sed -n 's/^[0-9]*,[0-9]*: *(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1 \2 \3/p' \
    | awk '{ if ($2 > 200 && $1 < 150 && $3 < 200) n++ } END { print n + 0 }'
}

# Clicks the middle of the switch.
click_switch () {
  xdotool mousemove $((left + controls_autoScan_x + controls_autoScan_width / 2)) $((top + controls_autoScan_y + controls_autoScan_height / 2)) click 1
}

# The middle of a knob's dial (above its value box), e.g. knob_centre staticAmt: "X Y" on the screen.
knob_centre () {
  local x="controls_$1_x" y="controls_$1_y" w="controls_$1_width" h="controls_$1_height" box="controls_$1_valueBox_height"
  echo "$((left + ${!x} + ${!w} / 2)) $((top + ${!y} + (${!h} - ${!box}) / 2))"
}

# Waits up to `seconds` for process `pid` to end; fails (status 1) if it is still running.
quits_within () {
  local pid="$1" seconds="$2"
  for _ in $(seq $((seconds * 5))); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.2
  done
  ! kill -0 "$pid" 2>/dev/null
}
