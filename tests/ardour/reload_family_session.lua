-- Loads a saved session, lets the plug-ins run a moment so that they tell the host their
-- restored values, and prints every plug-in's listed host parameters. An LV2 plug-in's
-- parameters are properties, whose values from the plug-in Ardour keeps only for paths: the
-- session is saved again and each LV2 plug-in's own state printed too.
-- Arguments: session folder, name, plug-in folder, format (vst2, vst3, lv2), then per
-- plug-in one "name|key=value,..." (see host_parameters.lua for the keys).
local dir, name, plugin_dir, format = arg[1], arg[2], arg[3], arg[4]
local here = debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$")
local parameters = dofile(here .. "/host_parameters.lua")

parameters.use_format(format, plugin_dir)
local backend = AudioEngine:set_backend("None (Dummy)", "", "")
assert(backend, "no dummy backend")

local session = load_session(dir, name)
assert(session, "session not loaded")

local wanted = {}
for i = 5, #arg do
  local plugin_name, settings = arg[i]:match("^([^|]+)|(.*)$")
  wanted[plugin_name] = settings
end

Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(500000)
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(200000)

for route in Session:get_routes():iter() do
  local i = 0
  while true do
    local proc = route:nth_plugin(i)
    if proc:isnil() then break end
    local settings = wanted[proc:display_name()]
    if settings then
      print("FOUND", proc:display_name(), route:name())
      for key in parameters.settings(settings) do
        print("PARAM", proc:display_name(), key, parameters.get(proc, key))
      end
    end
    i = i + 1
  end
end
if format == "lv2" then
  Session:save_state("", false, false, false, false, false)
  for plugin_name, state in pairs(parameters.saved_lv2_states(dir, name)) do
    local xml = (state:match("<%?xml.-%?>%s*(<.->)") or state):gsub("%s+", " ")
    print("STATE", plugin_name, xml)
  end
end
print("RELOADED")
