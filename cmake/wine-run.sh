#!/usr/bin/env bash
# Runs a Windows program under Wine with the build's prefix, so that tests never touch a user's
# own prefix. KESTRO_WINE_LOADER picks the 32-bit or the 64-bit loader. The exit code is Wine's,
# which carries the program's low 8 bits. Carriage returns are dropped from standard output so
# that test runners see plain lines.
# Programs see the test run's display (see wine-server.sh) and no other; with KESTRO_HEADLESS set,
# or outside a test run, they see none at all.
set -o pipefail
here=$(dirname "$0")
. "$here/wine-prefix.sh"

loader_runs || exit 125
prefix_ready || exit 125

unset DISPLAY WAYLAND_DISPLAY
if [ -z "${KESTRO_HEADLESS:-}" ] && [ -s "$display_file" ]; then
    DISPLAY=$(cat "$display_file")
    export DISPLAY
fi
"$loader" "$@" | tr -d '\r'
