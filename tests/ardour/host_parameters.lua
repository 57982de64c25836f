-- What the session scripts share: the plug-in format by name, its search path, and the host
-- parameters of an inserted plug-in by key, an index (VST 2.4, VST3) or an ID (LV2, whose
-- parameters are properties named "property-<plug-in URI>:<ID>").
local M = {}

local types = { vst2 = ARDOUR.PluginType.LXVST, vst3 = ARDOUR.PluginType.VST3, lv2 = ARDOUR.PluginType.LV2 }

function M.use_format(format, plugin_dir)
  local plugin_type = types[format]
  assert(plugin_type, "unknown format " .. tostring(format))
  if format == "vst2" then
    ARDOUR.config():set_plugin_path_lxvst(plugin_dir)
  elseif format == "vst3" then
    ARDOUR.config():set_plugin_path_vst3(plugin_dir)
  end
  return plugin_type
end

local function property_control(plugin, key)
  local automatable = plugin:to_insert():to_automatable()
  for parameter in automatable:all_automatable_params():iter() do
    local control = automatable:automation_control(parameter, false)
    if not control:isnil() and control:name():sub(-(#key + 1)) == ":" .. key then
      return control
    end
  end
  error("no parameter " .. key)
end

function M.set(plugin, key, value)
  local index = tonumber(key)
  if index then
    return ARDOUR.LuaAPI.set_processor_param(plugin, index, value)
  end
  property_control(plugin, key):set_value(value, PBD.GroupControlDisposition.NoGroup)
  return true
end

function M.get(plugin, key)
  local index = tonumber(key)
  if index then
    return ARDOUR.LuaAPI.get_processor_param(plugin, index, true)
  end
  return property_control(plugin, key):get_value()
end

-- JUCE's text form of a memory block: "<size>.<text>", six bits a character, lowest first.
local function juce_block(text)
  local size, body = text:match("^(%d+)%.(.*)$")
  local alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
  local bytes, bit = {}, 0
  for i = 1, tonumber(size) do bytes[i] = 0 end
  for c in body:gmatch(".") do
    local v = alphabet:find(c, 1, true) - 1
    for b = 0, 5 do
      local byte = bit // 8 + 1
      if byte <= #bytes and (v >> b) & 1 == 1 then
        bytes[byte] = bytes[byte] | (1 << (bit % 8))
      end
      bit = bit + 1
    end
  end
  local chars = {}
  for i, b in ipairs(bytes) do chars[i] = string.char(b) end
  return table.concat(chars)
end

local function read_file(path)
  local file = io.open(path, "rb")
  if not file then return nil end
  local text = file:read("a")
  file:close()
  return text
end

-- The saved state of every LV2 plug-in of the session saved last in dir/name.ardour, by
-- plug-in name: the XML text the plug-in gave (JUCE's state string in its state folder).
function M.saved_lv2_states(dir, name)
  local session = read_file(dir .. "/" .. name .. ".ardour") or ""
  local states = {}
  for id, plugin_name, body in session:gmatch('<Processor id="(%d+)" name="([^"]*)"[^>]*type="lv2"(.-)</Processor>') do
    local folder = body:match('state%-dir="([^"]*)"')
    local ttl = folder and read_file(dir .. "/plugins/" .. id .. "/" .. folder .. "/state.ttl")
    local text = ttl and ttl:match(':StateString>%s*"([^"]*)"')
    if text then states[plugin_name] = juce_block(text) end
  end
  return states
end

-- The keys of "key=value,..." in order, each with its value.
function M.settings(text)
  return text:gmatch("([%w_]+)=([%d%.]+)")
end

return M
