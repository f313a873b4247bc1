#!/usr/bin/env bash
# The LV2 build in one of the hosts Debian ships: pipewire.
# A private PipeWire daemon (no session manager, no sound card) and a filter-chain process with
# the plug-in in its graph: the module instantiates it, maps its seven controls with their ranges
# and the values the graph sets (dial 0.40, static 0), and makes a stereo input and output stream
# of it. Audio does not go through: that takes a session manager (or links made by hand) to
# connect streams to a driver.
# Usage: pipewire.sh BUNDLE SCANNER_HOST URI RENDERER
source "$(dirname "$0")/lv2-host-common.sh"

export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR"
cat > "$work/daemon.conf" << 'CONF'
context.properties = { core.daemon = true core.name = pipewire-0 support.dbus = false }
context.spa-libs = { audio.convert.* = audioconvert/libspa-audioconvert support.* = support/libspa-support }
context.modules = [
  { name = libpipewire-module-protocol-native } { name = libpipewire-module-metadata }
  { name = libpipewire-module-spa-node-factory } { name = libpipewire-module-client-node }
  { name = libpipewire-module-access } { name = libpipewire-module-adapter } { name = libpipewire-module-link-factory }
]
context.objects = [
  { factory = spa-node-factory args = { factory.name = support.node.driver node.name = Dummy-Driver priority.driver = 20000 } }
]
CONF
cat > "$work/filter.conf" << CONF
context.properties = { support.dbus = false }
context.spa-libs = { audio.convert.* = audioconvert/libspa-audioconvert support.* = support/libspa-support }
context.modules = [
  { name = libpipewire-module-protocol-native } { name = libpipewire-module-client-node } { name = libpipewire-module-adapter }
  { name = libpipewire-module-filter-chain
args = {
  node.description = "Ombrel Korrin Scanner"
  filter.graph = {
    nodes = [ { type = lv2 name = scanner plugin = "$uri" control = { "dial" = 0.40 "staticAmt" = 0 } } ]
    inputs = [ "scanner:audio_in_1" "scanner:audio_in_2" ]
    outputs = [ "scanner:audio_out_1" "scanner:audio_out_2" ]
  }
  audio.channels = 2
  audio.position = [ FL FR ]
  capture.props = { node.name = "scanner_input" }
  playback.props = { node.name = "scanner_output" }
}
  }
]
CONF
pipewire -c "$work/daemon.conf" > "$work/daemon.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
pipewire -c "$work/filter.conf" > "$work/filter.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  timeout 5 pw-dump > "$work/dump.json" 2> /dev/null || true
  grep -q '"node.name": "scanner_output"' "$work/dump.json" && break
  sleep 0.2
done
grep -q '"node.name": "scanner_output"' "$work/dump.json" || { cat "$work/daemon.log" "$work/filter.log"; fail "the filter-chain made no node of the plug-in"; }
# Each control as the module lists it (name, then its range on the next line), and the graph's values.
while read -r symbol minimum maximum value; do
  range=$(grep -A1 "\"name\": \"scanner:$symbol\"" "$work/dump.json" | tail -n 1)
  [[ "$range" == *"\"min\": $minimum, \"max\": $maximum"* ]] || fail "the module maps $symbol as $range"
  set_to=$(grep -A1 "^ *\"scanner:$symbol\",\$" "$work/dump.json" | tail -n 1 | tr -d ' ,')
  [ "$set_to" = "$value" ] || fail "$symbol is $set_to in the filter's graph, not $value"
done << 'TABLE'
dial 0.000000 1.000000 0.400000
staticAmt 0.000000 100.000000 0.000000
signal 0.000000 100.000000 60.000000
lofi 0.000000 100.000000 50.000000
autoScan 0.000000 1.000000 0.000000
scanRate 0.000000 100.000000 30.000000
mix 0.000000 100.000000 100.000000
TABLE
streams=$(grep -cE '"node.name": "scanner_(input|output)"' "$work/dump.json")
[ "$streams" = 2 ] && grep -q '"audio.position": "\[ FL FR \]"' "$work/dump.json" || fail "the module made no stereo streams"
echo "PipeWire's filter-chain: the plug-in in its graph, its seven controls mapped (dial 0.40, static 0 as set), stereo streams scanner_input and scanner_output"
echo "lv2-host-$row: passed"
