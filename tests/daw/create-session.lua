-- Creates a session on the dummy backend with three stereo tracks, each with the plug-in set
-- up for one check, gives every track the same input region, and saves.
-- With SCANNER_SESSION_MODE=presets: two tracks instead, "Preset" and "Default", the presets
-- Ardour lists for the plug-in printed, and for LV2 the preset SCANNER_PRESET loaded into the
-- first (Ardour 7.3 deadlocks loading a VST3 preset directly: the VST3 check puts the preset's
-- state into the saved session instead).
local dir = os.getenv ("SCANNER_SESSION_DIR")
local plugin = os.getenv ("SCANNER_PLUGIN")
local kind = os.getenv ("SCANNER_PLUGIN_TYPE") == "LV2" and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3
local samples = tonumber (os.getenv ("SCANNER_SAMPLES"))

-- Parameter values by the plug-in's index (dial, staticAmt, signal, lofi, autoScan, scanRate,
-- mix), normalised (0..1). A VST3 host sees them so; the LV2 build's control ports take plain
-- values, the percentages 0..100.
local setups = {
	{ name = "Station", values = { [0] = 0.58, [1] = 0.0, [2] = 1.0, [3] = 0.0, [6] = 1.0 } },
	{ name = "Between", values = { [0] = 0.31, [1] = 0.0, [2] = 1.0, [3] = 0.0, [6] = 1.0 } },
	{ name = "Dry",     values = { [0] = 0.4,  [1] = 0.5, [5] = 0.7, [6] = 0.0 } },
	-- The dial automated: on POACHER for the first half, on MILITARY for the second.
	{ name = "Sweep",   values = { [1] = 0.0, [2] = 1.0, [3] = 0.0, [6] = 1.0 }, sweep = { 0.58, 0.90 } },
}

if os.getenv ("SCANNER_SESSION_MODE") == "presets" then
	setups = { { name = "Preset", values = {}, preset = os.getenv ("SCANNER_PRESET") }, { name = "Default", values = {} } }
end

local function host_value (index, normalised)
	local percent = index == 1 or index == 2 or index == 3 or index == 5 or index == 6
	return (kind == ARDOUR.PluginType.LV2 and percent) and normalised * 100 or normalised
end

assert (create_session (dir, "scanner", 48000), "cannot create the session")

local tracks = {}
for _, setup in ipairs (setups) do
	local track = Session:new_audio_track (2, 2, nil, 1, setup.name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
	local proc = ARDOUR.LuaAPI.new_plugin (Session, plugin, kind, "")
	assert (not proc:isnil (), "the host cannot make the plug-in " .. plugin)
	assert (track:add_processor_by_index (proc, 0, nil, true) == 0, "cannot insert the plug-in")
	for index, value in pairs (setup.values) do
		assert (ARDOUR.LuaAPI.set_processor_param (proc, index, host_value (index, value)), "cannot set parameter " .. index)
	end
	if setup.sweep then
		-- The dial is 0..1 in both formats, so the points need no scaling. Ardour keeps the list in
		-- beats: the step takes 50 ms, so that rounding cannot merge its two points.
		local list, curve = ARDOUR.LuaAPI.plugin_automation (proc, 0)
		assert (not list:isnil (), "the dial cannot be automated")
		local half = math.floor (samples / 2)
		for _, point in ipairs ({ { 0, setup.sweep[1] }, { half - 2400, setup.sweep[1] }, { half, setup.sweep[2] }, { samples, setup.sweep[2] } }) do
			curve:add (Temporal.timepos_t (point[1]), point[2], false, false)
		end
		-- Play the list: its control is the plug-in's control named "Dial".
		local playing = false
		for id = 0, 32 do
			local control = proc:to_automatable ():automation_control (Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, id), false)
			if not control:isnil () and control:name () == "Dial" then
				control:set_automation_state (ARDOUR.AutoState.Play)
				playing = true
			end
		end
		assert (playing, "no control named Dial")
		print ("AUTOMATED " .. setup.name)
	end
	if setup.preset then
		local plugin = proc:to_insert ():plugin (0)
		for preset in plugin:get_info ():get_presets (false):iter () do
			print ("PRESET " .. preset.label)
		end
		if kind == ARDOUR.PluginType.LV2 then
			local record = plugin:preset_by_label (setup.preset)
			assert (record, "Ardour lists no preset " .. setup.preset)
			print ("LOADED " .. tostring (plugin:load_preset (record)))
		end
	end
	table.insert (tracks, track)
end

-- Lua cannot import audio here: bounce the first track once to get a region on two mono
-- files, which the test then overwrites with its own input.
local region = tracks[1]:bounce_range (0, samples, ARDOUR.InterThreadInfo (), tracks[1]:main_outs (), false, "input")
assert (not region:isnil (), "the bounce made no region")
local audio = region:to_audioregion ()
audio:set_fade_in_active (false)
audio:set_fade_out_active (false)

Session:begin_reversible_command ("insert file")
for _, track in ipairs (tracks) do
	local playlist = track:playlist ()
	playlist:to_stateful ():clear_changes ()
	playlist:add_region (region, Temporal.timepos_t (0), 1, false, 0, 0, false)
	Session:add_stateful_diff_command (playlist:to_statefuldestructible ())
end
Session:commit_reversible_command (nil)

Session:save_state ("", false, false, false, false, false)
print ("SAVED")
close_session ()
