#!/usr/bin/env bash
# All four plug-ins in one headless Ardour 7 session, one per track: scanned, inserted, rolled,
# parameters set, saved, and reloaded in a new process with every parameter found again.
#
# usage: ardour_family_test.sh <plugin.so> "<product>|<index>=<value>,..." [<plugin.so> "<...>"]...
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

ardour_lib="$(dirname "$(dpkg -L ardour | grep '/ardour-vst-scanner$' | head -n 1)")"
scanner="$ardour_lib/ardour-vst-scanner"
[ -x "$scanner" ] || { echo "no ardour-vst-scanner"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$HOME" "$work/plugins"
unset DISPLAY

fail() { echo "FAIL: $*"; exit 1; }

specs=()
while [ $# -ge 2 ]; do
    cp "$1" "$work/plugins/"
    installed="$work/plugins/$(basename "$1")"
    # Ardour takes a scan result only when it is newer than the plug-in, to the second.
    touch -d '-1 minute' "$installed"
    scan="$(LD_LIBRARY_PATH="$ardour_lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$scanner" -f -v "$installed" 2>&1)" \
        || { echo "$scan"; fail "scanner failed on $1"; }
    product="${2%%|*}"
    printf '%s\n' "$scan" | grep -q "<VST2Info [^>]*name=\"$product\"" || { echo "$scan"; fail "scan of $product"; }
    specs+=("$2")
    shift 2
done
[ "${#specs[@]}" -ge 2 ] || fail "give at least two plug-ins"

session_dir="$work/session"
out="$(ardour7-lua "$here/create_family_session.lua" "$session_dir" family "$work/plugins" "${specs[@]}" 2>&1)" \
    || { echo "$out"; fail "session script failed"; }
printf '%s\n' "$out" | grep -q '^SAVED' || { echo "$out"; fail "session not saved"; }
rolled="$(printf '%s\n' "$out" | sed -n 's/^ROLLED[[:space:]]*//p')"
[ "${rolled:-0}" -gt 48000 ] || { echo "$out"; fail "transport did not roll (position ${rolled:-none})"; }
[ "$(grep -c "<lxvst" "$session_dir/family.ardour")" -ge "${#specs[@]}" ] || fail "plug-in states missing in the session file"

out2="$(ardour7-lua "$here/reload_family_session.lua" "$session_dir" family "$work/plugins" "${specs[@]}" 2>&1)" \
    || { echo "$out2"; fail "reload script failed"; }
printf '%s\n' "$out2" | grep -q '^RELOADED' || { echo "$out2"; fail "session not reloaded"; }

for spec in "${specs[@]}"; do
    product="${spec%%|*}"
    printf '%s\n' "$out2" | grep -q "^FOUND[[:space:]]$product[[:space:]]" || { echo "$out2"; fail "$product not reloaded"; }
    IFS=',' read -ra settings <<< "${spec#*|}"
    for setting in "${settings[@]}"; do
        index="${setting%%=*}" value="${setting#*=}"
        reloaded="$(printf '%s\n' "$out2" | sed -n "s/^PARAM[[:space:]]$product[[:space:]]$index[[:space:]]\([^[:space:]]*\).*/\1/p" | head -n 1)"
        echo "$product parameter $index: expected $value, reloaded ${reloaded:-none}"
        awk -v a="${reloaded:-x}" -v b="$value" 'BEGIN { if (a == "x") exit 1; d = a - b; if (d < 0) d = -d; exit !(d < 1e-6) }' \
            || { echo "$out2"; fail "$product parameter $index reloaded as '${reloaded:-none}', expected $value"; }
    done
done
echo "PASS"
