-- Creates a session with one stereo track per plug-in and a reference track without one, all
-- fed the same tone and monitoring their input; inserts each plug-in on its own track, sets
-- its host parameters, rolls audio through all of them, prints every track's output level and
-- whether each plug-in ran, and saves.
-- Arguments: session folder, name, plug-in folder, format (vst2, vst3, lv2), then per plug-in
-- one "name|key=value,..." (see host_parameters.lua for the keys).
local dir, name, plugin_dir, format = arg[1], arg[2], arg[3], arg[4]
local here = debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$")
local parameters = dofile(here .. "/host_parameters.lua")

local plugin_type = parameters.use_format(format, plugin_dir)
local backend = AudioEngine:set_backend("None (Dummy)", "", "")
assert(backend, "no dummy backend")
backend:set_device_name("Sine Wave 1K, 1/3 Oct")

local session = create_session(dir, name, 48000)
assert(session, "session not created")

local _, ports = Session:engine():get_backend_ports("", ARDOUR.DataType("audio"),
  ARDOUR.PortFlags.IsOutput | ARDOUR.PortFlags.IsPhysical, C.StringVector())
local capture = ports[4]

local function new_track(track_name)
  local track = Session:new_audio_track(2, 2, nil, 1, track_name, ARDOUR.PresentationInfo.max_order,
                                        ARDOUR.TrackMode.Normal, false):front()
  assert(track, "no track " .. track_name)
  track:input():disconnect_all(nil)
  if capture:size() > 0 then
    track:input():audio(0):connect(capture:at(0))
    track:input():audio(1):connect(capture:at(0))
  end
  track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
  return track
end

local inserted = {}
for i = 5, #arg do
  local plugin_name, settings = arg[i]:match("^([^|]+)|(.*)$")
  local track = new_track("Track " .. (i - 4))

  local plugin = ARDOUR.LuaAPI.new_plugin(Session, plugin_name, plugin_type, "")
  assert(not plugin:isnil(), "plug-in not found: " .. plugin_name)
  assert(track:add_processor_by_index(plugin, 0, nil, true), "plug-in not inserted: " .. plugin_name)
  print("UNIQUE", plugin_name, plugin:to_insert():plugin(0):unique_id())

  for key, value in parameters.settings(settings) do
    assert(parameters.set(plugin, key, tonumber(value)), "parameter not set: " .. plugin_name .. " " .. key)
  end
  inserted[#inserted + 1] = { plugin_name, plugin, settings, track }
end
local reference = new_track("Reference")

local function levels(track)
  local meter = track:peak_meter()
  return string.format("%.9g %.9g", meter:meter_level(0, ARDOUR.MeterType.MeterPeak),
                       meter:meter_level(1, ARDOUR.MeterType.MeterPeak))
end

Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(3000000)
assert(Session:transport_rolling(), "transport not rolling")
print("METER", "Reference", levels(reference))
for _, entry in ipairs(inserted) do
  print("METER", entry[1], levels(entry[4]))
  print("RAN", entry[1], tostring(entry[2]:to_insert():get_stats(0, 0, 0, 0)))
end
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(300000)
print("ROLLED", Session:transport_sample())

for _, entry in ipairs(inserted) do
  for key in parameters.settings(entry[3]) do
    print("PARAM", entry[1], key, parameters.get(entry[2], key))
  end
end
Session:save_state("", false, false, false, false, false)
print("SAVED")
