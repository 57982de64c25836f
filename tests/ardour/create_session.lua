-- Creates a session with one stereo track, inserts the plug-in, sets a host parameter,
-- rolls audio through it and saves. Arguments: session folder, name, plug-in folder,
-- plug-in unique ID or name, parameter index, parameter value.
local dir, name, plugin_dir, plugin_id = arg[1], arg[2], arg[3], arg[4]
local param_index, param_value = tonumber(arg[5]), tonumber(arg[6])  -- nil: no parameter

ARDOUR.config():set_plugin_path_lxvst(plugin_dir)
local backend = AudioEngine:set_backend("None (Dummy)", "", "")
assert(backend, "no dummy backend")
backend:set_device_name("Sine Wave 1K, 1/3 Oct")

local session = create_session(dir, name, 48000)
assert(session, "session not created")

local tracks = Session:new_audio_track(2, 2, nil, 1, "Meter", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, false)
local track = tracks:front()
assert(track, "no track")

local plugin = ARDOUR.LuaAPI.new_plugin(Session, plugin_id, ARDOUR.PluginType.LXVST, "")
assert(not plugin:isnil(), "plug-in not found: " .. plugin_id)
assert(track:add_processor_by_index(plugin, 0, nil, true), "plug-in not inserted")

if param_index then
  assert(ARDOUR.LuaAPI.set_processor_param(plugin, param_index, param_value), "parameter not set")
end

-- Feed the dummy tone into the track and roll a few seconds.
local _, ports = Session:engine():get_backend_ports("", ARDOUR.DataType("audio"),
  ARDOUR.PortFlags.IsOutput | ARDOUR.PortFlags.IsPhysical, C.StringVector())
local capture = ports[4]
track:input():disconnect_all(nil)
if capture:size() > 0 then
  track:input():audio(0):connect(capture:at(0))
  track:input():audio(1):connect(capture:at(0))
end

Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(3000000)
assert(Session:transport_rolling(), "transport not rolling")
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(300000)

local proc = plugin:to_insert()
print("ROLLED", Session:transport_sample())
if param_index then
  print("PARAM", ARDOUR.LuaAPI.get_processor_param(plugin, param_index, true))
end
Session:save_state("", false, false, false, false, false)
print("SAVED")
