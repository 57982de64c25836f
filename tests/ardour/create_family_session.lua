-- Creates a session with one stereo track per plug-in, inserts each plug-in on its own track,
-- sets its host parameters, rolls audio through all of them and saves.
-- Arguments: session folder, name, plug-in folder, then per plug-in one "name|index=value,..."
local dir, name, plugin_dir = arg[1], arg[2], arg[3]

ARDOUR.config():set_plugin_path_lxvst(plugin_dir)
local backend = AudioEngine:set_backend("None (Dummy)", "", "")
assert(backend, "no dummy backend")
backend:set_device_name("Sine Wave 1K, 1/3 Oct")

local session = create_session(dir, name, 48000)
assert(session, "session not created")

local _, ports = Session:engine():get_backend_ports("", ARDOUR.DataType("audio"),
  ARDOUR.PortFlags.IsOutput | ARDOUR.PortFlags.IsPhysical, C.StringVector())
local capture = ports[4]

local inserted = {}
for i = 4, #arg do
  local plugin_name, settings = arg[i]:match("^([^|]+)|(.*)$")
  local tracks = Session:new_audio_track(2, 2, nil, 1, "Track " .. (i - 3), ARDOUR.PresentationInfo.max_order,
                                         ARDOUR.TrackMode.Normal, false)
  local track = tracks:front()
  assert(track, "no track for " .. plugin_name)

  local plugin = ARDOUR.LuaAPI.new_plugin(Session, plugin_name, ARDOUR.PluginType.LXVST, "")
  assert(not plugin:isnil(), "plug-in not found: " .. plugin_name)
  assert(track:add_processor_by_index(plugin, 0, nil, true), "plug-in not inserted: " .. plugin_name)

  for index, value in settings:gmatch("(%d+)=([%d%.]+)") do
    assert(ARDOUR.LuaAPI.set_processor_param(plugin, tonumber(index), tonumber(value)),
           "parameter not set: " .. plugin_name .. " " .. index)
  end

  track:input():disconnect_all(nil)
  if capture:size() > 0 then
    track:input():audio(0):connect(capture:at(0))
    track:input():audio(1):connect(capture:at(0))
  end
  inserted[#inserted + 1] = { plugin_name, plugin, settings }
end

Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(3000000)
assert(Session:transport_rolling(), "transport not rolling")
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(300000)
print("ROLLED", Session:transport_sample())

for _, entry in ipairs(inserted) do
  for index in entry[3]:gmatch("(%d+)=") do
    print("PARAM", entry[1], index, ARDOUR.LuaAPI.get_processor_param(entry[2], tonumber(index), true))
  end
end
Session:save_state("", false, false, false, false, false)
print("SAVED")
