#!/usr/bin/env bash
# Installs what the tests need, builds every build and runs every test:
#   win32        the 32-bit Windows product; its tests run under Wine where this machine can run
#                32-bit programs
#   native       the Linux port, its unit and end-to-end tests, and a build of the fuzz targets
#   win64        the same Windows sources built 64-bit, tested under 64-bit Wine (always)
#   native-asan  the Linux port under AddressSanitizer and UndefinedBehaviorSanitizer
#   native-tsan  the threaded tests (parallel entries, the dialogs' background collection) under
#                ThreadSanitizer
# A preset's tests run while the next preset builds (ctest's output goes to build/ctest-PRESET.log
# and is shown when they end); two presets' tests never run at once. Every preset runs even when an
# earlier one failed. A preset fails when it cannot be configured, built or tested; the summary
# names each one and why, with its build time and test time apart, and the run then exits with 1.
set -uo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
    bash scripts/install-deps.sh || { echo "scripts/install-deps.sh failed" >&2; exit 1; }
else
    sudo bash scripts/install-deps.sh || { echo "scripts/install-deps.sh failed" >&2; exit 1; }
fi

mkdir -p build
rm -f build/ctest-*.log build/ctest-*.ended
presets=()
declare -A summary_of
failed_presets=()
total_passed=0
total_failed=0

seconds_since() { echo $(($(date +%s) - $1)); }

# ctest's last "N% tests passed, F tests failed out of T" line, as "T F"; nothing when absent.
ctest_counts() {
    sed -nE 's/.*tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2 \1/p' "$1" | tail -n 1
}

# Records a preset that failed; a failure before or instead of the tests counts as one failed test
# so that the last line can never read "0 failed" for a broken run.
preset_failed() {
    local preset=$1 why=$2
    failed_presets+=("$preset")
    summary_of[$preset]+="$preset: FAILED: $why"
    total_failed=$((total_failed + 1))
}

# The tests running in the background: their preset, process, start and the preset's build time.
testing_preset=""
testing_pid=""
testing_started=0
testing_build_seconds=0

# Starts a built preset's tests in the background. Every step's status is checked here and in
# finish_tests, never left to `set -e`, which a caller's `||` would switch off.
start_tests() {
    local preset=$1 build_seconds=$2
    echo "=== $preset: tests (in the background, build/ctest-$preset.log)"
    rm -f "build/$preset/wineprefix.retries" "build/ctest-$preset.ended"
    # The moment the tests end is written down, so that their time excludes the wait for the build.
    {
        ctest --preset "$preset" >"build/ctest-$preset.log" 2>&1 </dev/null
        local status=$?
        date +%s >"build/ctest-$preset.ended"
        exit "$status"
    } &
    testing_pid=$!
    testing_preset=$preset
    testing_started=$(date +%s)
    testing_build_seconds=$build_seconds
}

# Waits for the tests started last, shows their output and records their result.
finish_tests() {
    [ -n "$testing_preset" ] || return 0
    local preset=$testing_preset status counts total failures times
    local log="build/ctest-$preset.log" retries="build/$preset/wineprefix.retries"
    wait "$testing_pid"
    status=$?
    local ended
    ended=$(cat "build/ctest-$preset.ended" 2>/dev/null || date +%s)
    times="build $testing_build_seconds s, tests $((ended - testing_started)) s"
    testing_preset=""
    echo "=== $preset: tests ended"
    cat "$log"
    # Test programs that Wine ended before they printed anything were run once more (wine-run.sh);
    # each such run is named here, passed or not.
    if [ -s "$retries" ]; then
        summary_of[$preset]+="$preset: Wine ended $(wc -l <"$retries") test program(s) before they started; each ran again ($retries):"$'\n'
        while IFS= read -r line; do summary_of[$preset]+="    $line"$'\n'; done <"$retries"
    fi
    counts=$(ctest_counts "$log")
    if [ -z "$counts" ]; then
        preset_failed "$preset" "ctest exited with $status and reported no results ($times)"
        return
    fi
    read -r total failures <<<"$counts"
    total_passed=$((total_passed + total - failures))
    total_failed=$((total_failed + failures))
    if [ "$status" -ne 0 ] || [ "$failures" -ne 0 ]; then
        failed_presets+=("$preset")
        summary_of[$preset]+="$preset: FAILED: $failures of $total tests failed, ctest exited with $status ($times)"
        return
    fi
    summary_of[$preset]+="$preset: $total tests passed ($times)"
}

# Configures and builds one preset while the tests of the one before run, then starts its own
# tests when $2 is yes (otherwise $2 says why they are not run).
run_preset() {
    local preset=$1 run_tests=$2 started build_seconds
    presets+=("$preset")
    summary_of[$preset]=""
    started=$(date +%s)
    echo "=== $preset: configure"
    if ! cmake --preset "$preset" >/dev/null; then
        preset_failed "$preset" "configure failed ($(seconds_since "$started") s)"
        return
    fi
    echo "=== $preset: build"
    if ! cmake --build --preset "$preset"; then
        preset_failed "$preset" "build failed ($(seconds_since "$started") s)"
        return
    fi
    build_seconds=$(seconds_since "$started")
    finish_tests
    if [ "$run_tests" != yes ]; then
        summary_of[$preset]+="$preset: built; $run_tests (build $build_seconds s)"
        return
    fi
    start_tests "$preset" "$build_seconds"
}

can_run_32bit() { /lib/ld-linux.so.2 --help >/dev/null 2>&1; }

run_started=$(date +%s)
if can_run_32bit; then
    run_preset win32 yes
else
    run_preset win32 "its tests are not run: this machine cannot run 32-bit programs"
fi
run_preset native yes
run_preset win64 yes
run_preset native-asan yes
run_preset native-tsan yes
finish_tests

echo
echo "=== Summary ($(seconds_since "$run_started") s; a preset's tests ran while the next one built)"
for preset in "${presets[@]}"; do
    printf '%s\n' "${summary_of[$preset]%$'\n'}"
done
if [ ${#failed_presets[@]} -gt 0 ]; then
    echo "Failed presets: ${failed_presets[*]}"
fi
echo "$total_passed passed, $total_failed failed"
[ ${#failed_presets[@]} -eq 0 ]
