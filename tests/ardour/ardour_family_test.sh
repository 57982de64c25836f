#!/usr/bin/env bash
# All four plug-ins in one headless Ardour 7 session, one per track: scanned, inserted, rolled,
# parameters set, saved, and reloaded in a new process with every parameter found again. Each
# track's audio must come out as a track without a plug-in gives it (both fed the same tone),
# and every plug-in must have run.
#
# usage: ardour_family_test.sh [--format vst2|vst3|lv2] <plug-in> "<product>|<key>=<value>,..." ...
#   vst2: the plug-in is the .so; a key is a parameter index.
#   vst3: the plug-in is the module in its .vst3 bundle; a key is a parameter index.
#   lv2:  the plug-in is the module in its .lv2 bundle; a key is a parameter ID (its LV2 property).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

format=vst2
if [ "${1:-}" = --format ]; then
    format="$2"
    shift 2
fi

ardour_lib="$(dirname "$(dpkg -L ardour | grep '/ardour-vst-scanner$' | head -n 1)")"
case "$format" in
    vst2) scanner="$ardour_lib/ardour-vst-scanner" ;;
    vst3) scanner="$ardour_lib/ardour-vst3-scanner" ;;
    lv2)  scanner="" ;;
    *)    echo "unknown format $format"; exit 1 ;;
esac
[ -z "$scanner" ] || [ -x "$scanner" ] || { echo "no $scanner"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$HOME" "$work/plugins" "$XDG_CACHE_HOME/ardour7/vst"
unset DISPLAY
# Ardour finds LV2 bundles through lilv's search path.
export LV2_PATH="$work/plugins"

fail() { echo "FAIL: $*"; exit 1; }

specs=()
uris=()
# What is installed: the VST 2.4 module itself, or the bundle around a VST3 or LV2 module.
deliverable_of() {
    case "$format" in
        vst2) printf '%s\n' "$1" ;;
        vst3) (cd "$(dirname "$1")/../.." && pwd) ;;
        lv2)  (cd "$(dirname "$1")" && pwd) ;;
    esac
}

while [ $# -ge 2 ]; do
    deliverable="$(deliverable_of "$1")"
    cp -R "$deliverable" "$work/plugins/"
    installed="$work/plugins/$(basename "$deliverable")"
    # Ardour takes a scan result only when it is newer than the plug-in, to the second.
    find "$installed" -exec touch -d '-1 minute' {} +
    product="${2%%|*}"
    case "$format" in
        vst2)
            scan="$(LD_LIBRARY_PATH="$ardour_lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$scanner" -f -v "$installed" 2>&1)" \
                || { echo "$scan"; fail "scanner failed on $1"; }
            printf '%s\n' "$scan" | grep -q "<VST2Info [^>]*name=\"$product\"" || { echo "$scan"; fail "scan of $product"; } ;;
        vst3)
            scan="$(LD_LIBRARY_PATH="$ardour_lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$scanner" -f "$installed" 2>&1)" \
                || { echo "$scan"; fail "scanner failed on $1"; }
            info="$(grep -h -o "<VST3Info [^>]*name=\"$product\"[^>]*>" "$XDG_CACHE_HOME"/ardour7/vst/*.v3i | head -n 1)"
            [ -n "$info" ] || { echo "$scan"; fail "scan of $product"; }
            echo "$info"
            for attribute in 'n_inputs="2"' 'n_outputs="2"' 'vendor="velk-sonic.example"' 'category="Fx|Analyzer"'; do
                printf '%s\n' "$info" | grep -qF " $attribute" || fail "$product scanned without $attribute"
            done ;;
        lv2)
            uri="$(sed -n 's/^<\([^>]*\)>$/\1/p' "$installed/manifest.ttl" | grep -v ':UI$' | head -n 1)"
            [ -n "$uri" ] || fail "no plug-in URI in $installed/manifest.ttl"
            uris+=("$product|$uri") ;;
    esac
    specs+=("$2")
    shift 2
done
[ "${#specs[@]}" -ge 2 ] || fail "give at least two plug-ins"

session_dir="$work/session"
out="$(ardour7-lua "$here/create_family_session.lua" "$session_dir" family "$work/plugins" "$format" "${specs[@]}" 2>&1)" \
    || { echo "$out"; fail "session script failed"; }
printf '%s\n' "$out" | grep -q '^SAVED' || { echo "$out"; fail "session not saved"; }
rolled="$(printf '%s\n' "$out" | sed -n 's/^ROLLED[[:space:]]*//p')"
[ "${rolled:-0}" -gt 48000 ] || { echo "$out"; fail "transport did not roll (position ${rolled:-none})"; }
case "$format" in
    vst2) element='<lxvst' ;;
    vst3) element='<vst3 ' ;;
    lv2)  element='<lv2 ' ;;
esac
[ "$(grep -c "$element" "$session_dir/family.ardour")" -ge "${#specs[@]}" ] || fail "plug-in states missing in the session file"

# Every track gave out what the track without a plug-in gave, and every plug-in ran.
reference="$(printf '%s\n' "$out" | sed -n 's/^METER[[:space:]]Reference[[:space:]]//p')"
[ -n "$reference" ] || { echo "$out"; fail "no reference meter"; }
case "$reference" in *-inf*) echo "$out"; fail "the reference track heard no tone ($reference)" ;; esac
for spec in "${specs[@]}"; do
    product="${spec%%|*}"
    level="$(printf '%s\n' "$out" | sed -n "s/^METER[[:space:]]$product[[:space:]]//p")"
    echo "$product track: $level, reference: $reference"
    [ "$level" = "$reference" ] || { echo "$out"; fail "$product changed the audio ($level, reference $reference)"; }
    printf '%s\n' "$out" | grep -q "^RAN[[:space:]]$product[[:space:]]true" || { echo "$out"; fail "$product did not run"; }
done
for entry in "${uris[@]}"; do
    product="${entry%%|*}" uri="${entry#*|}"
    printf '%s\n' "$out" | grep -q "^UNIQUE[[:space:]]$product[[:space:]]$uri\$" || { echo "$out"; fail "$product not found as $uri"; }
done

out2="$(ardour7-lua "$here/reload_family_session.lua" "$session_dir" family "$work/plugins" "$format" "${specs[@]}" 2>&1)" \
    || { echo "$out2"; fail "reload script failed"; }
printf '%s\n' "$out2" | grep -q '^RELOADED' || { echo "$out2"; fail "session not reloaded"; }

for spec in "${specs[@]}"; do
    product="${spec%%|*}"
    printf '%s\n' "$out2" | grep -q "^FOUND[[:space:]]$product[[:space:]]" || { echo "$out2"; fail "$product not reloaded"; }
    IFS=',' read -ra settings <<< "${spec#*|}"
    for setting in "${settings[@]}"; do
        index="${setting%%=*}" value="${setting#*=}"
        if [ "$format" = lv2 ]; then
            # The plug-in's own state after the reload, saved again: hold="..." or LRMS="...".
            attribute="$index"
            [ "$index" = lrms ] && attribute=LRMS
            reloaded="$(printf '%s\n' "$out2" | sed -n "s/^STATE[[:space:]]$product[[:space:]].* $attribute=\"\([^\"]*\)\".*/\1/p" | head -n 1)"
        else
            reloaded="$(printf '%s\n' "$out2" | sed -n "s/^PARAM[[:space:]]$product[[:space:]]$index[[:space:]]\([^[:space:]]*\).*/\1/p" | head -n 1)"
        fi
        echo "$product parameter $index: expected $value, reloaded ${reloaded:-none}"
        awk -v a="${reloaded:-x}" -v b="$value" 'BEGIN { if (a == "x") exit 1; d = a - b; if (d < 0) d = -d; exit !(d < 1e-6) }' \
            || { echo "$out2"; fail "$product parameter $index reloaded as '${reloaded:-none}', expected $value"; }
    done
done
echo "PASS"
