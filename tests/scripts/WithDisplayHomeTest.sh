#!/usr/bin/env bash
# Runs under scripts/with-display what the framework runs when a window opens
# (gsettings, asked for the desktop's scale and theme), with a home of the
# test's own: nothing may be written into that home, and the cache folder the
# run used is gone once it ends.
#   WithDisplayHomeTest.sh <source folder>
set -uo pipefail
source_dir="$1"
gsettings=/usr/bin/gsettings
if [ ! -x "$gsettings" ]; then
    echo "no $gsettings here, so the framework starts nothing that writes a cache"
    exit 77
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/home"

# The outer run's own settings are dropped, so only the script's count.
env -u XDG_CACHE_HOME -u XDG_RUNTIME_DIR HOME="$work/home" "$source_dir/scripts/with-display" \
    sh -c '"$1" get org.gnome.desktop.interface gtk-theme > /dev/null 2>&1; printf "%s" "${XDG_CACHE_HOME:-}" > "$2"' \
    sh "$gsettings" "$work/cache-used"

failed=0
if [ -n "$(ls -A "$work/home")" ]; then
    echo "FAILED: the run wrote into the home:"
    find "$work/home" -mindepth 1
    failed=1
fi
cache="$(cat "$work/cache-used")"
if [ -z "$cache" ] || [ -e "$cache" ]; then
    echo "FAILED: the run's cache folder ('$cache') was not its own or outlived it"
    failed=1
fi
exit "$failed"
