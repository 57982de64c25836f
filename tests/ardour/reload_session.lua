-- Loads a saved session and prints the plug-in's host parameter.
-- Arguments: session folder, name, plug-in folder, plug-in name, parameter index.
local dir, name, plugin_dir, plugin_name = arg[1], arg[2], arg[3], arg[4]
local param_index = tonumber(arg[5])

ARDOUR.config():set_plugin_path_lxvst(plugin_dir)
local backend = AudioEngine:set_backend("None (Dummy)", "", "")
assert(backend, "no dummy backend")

local session = load_session(dir, name)
assert(session, "session not loaded")

local found = false
for route in Session:get_routes():iter() do
  local i = 0
  while true do
    local proc = route:nth_plugin(i)
    if proc:isnil() then break end
    if proc:display_name() == plugin_name then
      found = true
      print("PARAM", ARDOUR.LuaAPI.get_processor_param(proc, param_index, true))
    end
    i = i + 1
  end
end
assert(found, "plug-in not in the reloaded session")
print("RELOADED")
