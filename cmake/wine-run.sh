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

# Where the loader cannot run, CTest's listing of a GoogleTest program finds no tests instead of
# failing the whole run, so that the tests that only read the build's files still run there.
is_test_listing() {
    local argument
    for argument in "$@"; do
        [ "$argument" = --gtest_list_tests ] && return 0
    done
    return 1
}
if ! loader_runs; then
    is_test_listing "$@" && exit 0
    exit 125
fi
prefix_ready || exit 125

unset DISPLAY WAYLAND_DISPLAY
if [ -z "${KESTRO_HEADLESS:-}" ] && [ -s "$display_file" ]; then
    DISPLAY=$(cat "$display_file")
    export DISPLAY
fi
# A test of a GoogleTest program (one run with --gtest_filter) is run once more when Wine ended it
# before the program printed anything: on a busy machine the loader now and then dies silently
# at start-up. A program that started and failed is never run again, and every retry is written
# to $WINEPREFIX.retries, which scripts/test.sh lists in its summary.
is_gtest_run() {
    local argument
    for argument in "$@"; do
        [ "${argument#--gtest_filter=}" != "$argument" ] && return 0
    done
    return 1
}

if ! is_gtest_run "$@"; then
    "$loader" "$@" | tr -d '\r'
    exit
fi

output=$(mktemp) || exit 125
trap 'rm -f "$output"' EXIT
"$loader" "$@" 2>&1 | tr -d '\r' >"$output"
status=$?
if [ "$status" -ne 0 ] && [ ! -s "$output" ]; then
    echo "$(date -u +%FT%TZ) $* exited with $status before printing anything; run again" \
        >>"$WINEPREFIX.retries"
    "$loader" "$@" 2>&1 | tr -d '\r' >"$output"
    status=$?
fi
cat "$output"
exit "$status"
