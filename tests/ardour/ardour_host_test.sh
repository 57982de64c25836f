#!/usr/bin/env bash
# Loads one plug-in in headless Ardour 7: its VST scanner must report the identity, a Lua
# session rolls audio through the plug-in, and a second process reloads the saved session.
#
# usage: ardour_host_test.sh <plugin.so> <product name> <unique id> <has editor 0|1> \
#                            <parameter index or "none"> <parameter value>
set -euo pipefail
plugin="$1" product="$2" unique_id="$3" has_editor="$4" param_index="$5" param_value="$6"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

ardour_lib="$(dirname "$(dpkg -L ardour | grep '/ardour-vst-scanner$' | head -n 1)")"
scanner="$ardour_lib/ardour-vst-scanner"
[ -x "$scanner" ] || { echo "no ardour-vst-scanner"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$HOME" "$work/plugins"
cp "$plugin" "$work/plugins/"
installed="$work/plugins/$(basename "$plugin")"
# Ardour takes a scan result only when it is newer than the plug-in, to the second.
touch -d '-1 minute' "$installed"
unset DISPLAY

fail() { echo "FAIL: $*"; exit 1; }

# 1. The scanner's report.
scan="$(LD_LIBRARY_PATH="$ardour_lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$scanner" -f -v "$installed" 2>&1)" \
    || { echo "$scan"; fail "scanner failed"; }
info="$(printf '%s\n' "$scan" | grep -o '<VST2Info [^>]*>' | head -n 1)"
[ -n "$info" ] || { echo "$scan"; fail "scanner printed no VST2Info"; }
echo "$info"

attribute() { printf '%s\n' "$info" | sed -n "s/.* $1=\"\\([^\"]*\\)\".*/\\1/p"; }
expected_id=$(( ($(printf '%d' "'${unique_id:0:1}") << 24) | ($(printf '%d' "'${unique_id:1:1}") << 16) \
              | ($(printf '%d' "'${unique_id:2:1}") << 8) | $(printf '%d' "'${unique_id:3:1}") ))
[ "$(attribute id)" = "$expected_id" ] || fail "id $(attribute id), expected $expected_id"
[ "$(attribute name)" = "$product" ] || fail "name '$(attribute name)'"
[ "$(attribute n_inputs)" = "2" ] || fail "n_inputs $(attribute n_inputs)"
[ "$(attribute n_outputs)" = "2" ] || fail "n_outputs $(attribute n_outputs)"
[ "$(attribute has_editor)" = "$has_editor" ] || fail "has_editor $(attribute has_editor)"

# 2. A session that rolls audio through the plug-in and saves it.
session_dir="$work/session"
out="$(ardour7-lua "$here/create_session.lua" "$session_dir" meter "$work/plugins" "$product" \
        "$param_index" "$param_value" 2>&1)" || { echo "$out"; fail "session script failed"; }
printf '%s\n' "$out" | grep -q '^SAVED' || { echo "$out"; fail "session not saved"; }
printf '%s\n' "$out" | grep '^ROLLED'
rolled="$(printf '%s\n' "$out" | sed -n 's/^ROLLED[[:space:]]*//p')"
[ "${rolled:-0}" -gt 48000 ] || { echo "$out"; fail "transport did not roll (position ${rolled:-none})"; }
grep -q "<lxvst" "$session_dir/meter.ardour" || fail "no plug-in state in the session file"

# 3. A new process reloads the session and finds the parameter again.
if [ "$param_index" != none ]; then
    set_value="$(printf '%s\n' "$out" | sed -n 's/^PARAM[[:space:]]*//p')"
    out2="$(ardour7-lua "$here/reload_session.lua" "$session_dir" meter "$work/plugins" "$product" \
             "$param_index" 2>&1)" || { echo "$out2"; fail "reload script failed"; }
    printf '%s\n' "$out2" | grep -q '^RELOADED' || { echo "$out2"; fail "session not reloaded"; }
    reloaded="$(printf '%s\n' "$out2" | sed -n 's/^PARAM[[:space:]]*//p')"
    echo "parameter $param_index: set $set_value, reloaded $reloaded"
    awk -v a="$reloaded" -v b="$param_value" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d < 1e-6) }' \
        || fail "parameter $param_index reloaded as '$reloaded', expected $param_value"
fi
echo "PASS"
