#!/usr/bin/env bash
# Installs the user manual that a build tree made, and points the help button at it.
#   install-manual.sh <build tree>
# The manual goes to $VELK_MANUAL_INSTALL (default ~/.local/share/Velk-sonic/manual) as
# index.html. Its path is stored as manualpath in the per-user store only when none is stored
# yet: a path the user stored, or an earlier install's, stays.
set -euo pipefail
build="${1:?usage: install-manual.sh <build tree>}"

destination="${VELK_MANUAL_INSTALL:-$HOME/.local/share/Velk-sonic/manual}"
mkdir -p "$destination"
destination="$(cd "$destination" && pwd)"
install -C -m 0644 "$build/docs/manual/index.html" "$destination/index.html"
echo "Installed the user manual as $destination/index.html"
"$build/tools/store/velk_store_manual_path" "$destination/index.html"
