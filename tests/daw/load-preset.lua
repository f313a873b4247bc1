-- Loads a preset into the plug-in the direct way, with Ardour's own load_preset, and says
-- whether it returned (Ardour 7.3 deadlocks there for VST3: the caller runs this under a timeout).
local dir = os.getenv ("SCANNER_SESSION_DIR")
assert (load_session (dir, "scanner"), "cannot load the session")
local track = Session:route_by_name ("Default"):to_track ()
local plugin = track:nth_plugin (0):to_insert ():plugin (0)
local record = plugin:preset_by_label (os.getenv ("SCANNER_PRESET"))
assert (record, "Ardour lists no such preset")
print ("LOADING")
print ("LOADED " .. tostring (plugin:load_preset (record)))
close_session ()
