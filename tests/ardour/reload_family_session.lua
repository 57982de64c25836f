-- Loads a saved session and prints every plug-in's listed host parameters.
-- Arguments: session folder, name, plug-in folder, then per plug-in one "name|index=value,..."
local dir, name, plugin_dir = arg[1], arg[2], arg[3]

ARDOUR.config():set_plugin_path_lxvst(plugin_dir)
local backend = AudioEngine:set_backend("None (Dummy)", "", "")
assert(backend, "no dummy backend")

local session = load_session(dir, name)
assert(session, "session not loaded")

local wanted = {}
for i = 4, #arg do
  local plugin_name, settings = arg[i]:match("^([^|]+)|(.*)$")
  wanted[plugin_name] = settings
end

for route in Session:get_routes():iter() do
  local i = 0
  while true do
    local proc = route:nth_plugin(i)
    if proc:isnil() then break end
    local settings = wanted[proc:display_name()]
    if settings then
      print("FOUND", proc:display_name(), route:name())
      for index in settings:gmatch("(%d+)=") do
        print("PARAM", proc:display_name(), index, ARDOUR.LuaAPI.get_processor_param(proc, tonumber(index), true))
      end
    end
    i = i + 1
  end
end
print("RELOADED")
