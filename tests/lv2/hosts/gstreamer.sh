#!/usr/bin/env bash
# The LV2 build in one of the hosts Debian ships: gstreamer.
# GStreamer's lv2 element takes the plug-in as a stereo filter: gst-inspect-1.0 lists it with its
# properties, and gst-launch-1.0 renders with dial=0.40 staticAmt=0 what the VST3 build renders,
# and with mix=0 gives the input back.
# Usage: gstreamer.sh BUNDLE SCANNER_HOST URI RENDERER
source "$(dirname "$0")/lv2-host-common.sh"

# The element's name is the URI without its scheme, every other character a dash.
element=$(sed -E 's|^[a-z]+://||; s|[^A-Za-z0-9]+|-|g' <<< "$uri")
gst-inspect-1.0 "$element" > "$work/inspect.txt" 2>&1 || { cat "$work/inspect.txt"; fail "gst-inspect-1.0 does not know $element"; }
grep -q "GstAudioFilter" "$work/inspect.txt" || fail "$element is not an audio filter"
grep -A8 "SINK template" "$work/inspect.txt" | grep -q "channels: 2" || fail "$element does not take stereo"
for property in dial staticAmt signal lofi autoScan scanRate mix; do
  grep -qE "^  $property +:" "$work/inspect.txt" || fail "$element has no property $property"
done
echo "gst-inspect-1.0 $element: a stereo GstAudioFilter with the seven properties"
gst_render () {
  gst-launch-1.0 -q filesrc location="$input" ! wavparse ! audioconvert ! "audio/x-raw,format=F32LE,channels=2,layout=interleaved" \
    ! "$element" "${@:2}" ! audioconvert ! "audio/x-raw,format=F32LE" ! wavenc ! filesink location="$1" > "$work/gst.log" 2>&1 \
    || { cat "$work/gst.log"; fail "gst-launch-1.0 did not render"; }
}
gst_render "$work/gst.wav" dial=0.40 staticAmt=0
gst_render "$work/dry.wav" mix=0
compare_with_vst3 "gst-launch-1.0 ! $element" "$work/gst.wav" "$work/dry.wav"
echo "lv2-host-$row: passed"
