#!/usr/bin/env bash
# The manual as a fresh install leaves it: tools/install-manual.sh installs it into a
# temporary HOME and stores its path; the help button of every product then opens exactly
# that file through the desktop's opener (a stand-in xdg-open that logs what it is given).
# A second install, and an install over a path the user stored, keep the stored path.
#   installed_manual_test.sh <source root> <build tree> <xvfb-run> <help_button_click> <name>=<plug-in>...
set -euo pipefail
root="$1" build="$2" xvfb="$3" click="$4"
shift 4

work="$build/tests/docs/installed-manual"
rm -rf "$work"
mkdir -p "$work/home" "$work/bin"
export HOME="$work/home"
unset XDG_CONFIG_HOME VELK_MANUAL_INSTALL
log="$work/opened.log"

fail() { echo "FAIL: $*" >&2; exit 1; }

cat > "$work/bin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$1" >> "$log"
SCRIPT
chmod +x "$work/bin/xdg-open"

"$root/tools/install-manual.sh" "$build"
manual="$HOME/.local/share/Velk-sonic/manual/index.html"
stored="$HOME/.config/Velk-sonic/VELKBUNDLE/manualpath"
cmp -s "$manual" "$build/docs/manual/index.html" || fail "the installed manual is not the built one"
[ "$(cat "$stored")" = "$manual" ] || fail "manualpath holds '$(cat "$stored")', not $manual"

# The installed manual carries its pictures.
if grep -q '<img[^>]*src="[^d]' "$manual"; then fail "the manual refers to pictures outside itself"; fi

# Installing again leaves the stored path alone.
"$root/tools/install-manual.sh" "$build" > /dev/null
[ "$(cat "$stored")" = "$manual" ] || fail "a second install changed manualpath"

# Every product's help button opens exactly the installed manual: the opener hands on a private
# copy of the checked document under its own name, made in a folder of the run's own here.
mkdir -p "$work/run" && chmod 700 "$work/run"
XDG_RUNTIME_DIR="$work/run" PATH="$work/bin:$PATH" "$xvfb" -a -s "-screen 0 1024x768x24" "$click" "$@"
expected=$#
for _ in $(seq 50); do
    [ -f "$log" ] && [ "$(wc -l < "$log")" -ge "$expected" ] && break
    sleep 0.1
done
[ -f "$log" ] || fail "no help button opened anything"
[ "$(wc -l < "$log")" -eq "$expected" ] || fail "$(wc -l < "$log") documents opened for $expected help buttons"
while IFS= read -r opened; do
    [ "$(basename "$opened")" = "$(basename "$manual")" ] && cmp -s "$opened" "$manual" ||
        fail "a help button opened '$opened', not a copy of $manual"
done < "$log"

# A path the user stored, here in their own spelling of the names, stays through an install.
rm -rf "$HOME/.config/Velk-sonic"
mkdir -p "$HOME/.config/velk-sonic/velkbundle"
printf '%s' "/home/someone/my manual.html" > "$HOME/.config/velk-sonic/velkbundle/ManualPath"
"$root/tools/install-manual.sh" "$build" > /dev/null
[ "$(cat "$HOME/.config/velk-sonic/velkbundle/ManualPath")" = "/home/someone/my manual.html" ] \
    || fail "an install overwrote the user's manualpath"
[ ! -e "$HOME/.config/Velk-sonic" ] || fail "an install stored a second manualpath beside the user's"

# So does an empty one: the user's way of keeping the help button quiet.
printf '' > "$HOME/.config/velk-sonic/velkbundle/ManualPath"
"$root/tools/install-manual.sh" "$build" > /dev/null
[ ! -s "$HOME/.config/velk-sonic/velkbundle/ManualPath" ] || fail "an install overwrote an empty manualpath"

echo "PASS: $expected help buttons opened $manual"
