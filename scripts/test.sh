#!/usr/bin/env bash
# Installs what the tests need, builds every build and runs every test:
#   native       the Linux port, its unit and end-to-end tests, and a build of the fuzz targets
#   native-asan  the same under AddressSanitizer and UndefinedBehaviorSanitizer
#   native-tsan  the threaded tests (parallel entries, the dialogs' background collection) under
#                ThreadSanitizer
#   win32        the 32-bit Windows product; its tests run under Wine where this machine can run
#                32-bit programs
#   win64        the same Windows sources built 64-bit, tested under 64-bit Wine (always)
# Every preset runs even when an earlier one failed. A preset fails when it cannot be configured,
# built or tested; the summary names each one and why, and the run then exits with 1. The summary
# gives each preset's build time and test time apart.
set -uo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
    bash scripts/install-deps.sh || { echo "scripts/install-deps.sh failed" >&2; exit 1; }
else
    sudo bash scripts/install-deps.sh || { echo "scripts/install-deps.sh failed" >&2; exit 1; }
fi

mkdir -p build
rm -f build/ctest-*.log
summary=()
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
    local preset=$1 why=$2 started=$3
    failed_presets+=("$preset")
    summary+=("$preset: FAILED: $why ($(seconds_since "$started") s)")
    total_failed=$((total_failed + 1))
}

# Configures, builds and (when $2 is yes) tests one preset. Every step's status is checked here,
# never left to `set -e`, which a caller's `||` would switch off.
run_preset() {
    local preset=$1 run_tests=$2 started build_seconds test_started
    started=$(date +%s)
    echo "=== $preset: configure"
    if ! cmake --preset "$preset" >/dev/null; then
        preset_failed "$preset" "configure failed" "$started"
        return
    fi
    echo "=== $preset: build"
    if ! cmake --build --preset "$preset"; then
        preset_failed "$preset" "build failed" "$started"
        return
    fi
    build_seconds=$(seconds_since "$started")
    if [ "$run_tests" != yes ]; then
        summary+=("$preset: built; $run_tests (build $build_seconds s)")
        return
    fi
    echo "=== $preset: tests"
    test_started=$(date +%s)
    local log="build/ctest-$preset.log" status counts total failures
    local retries="build/$preset/wineprefix.retries"
    rm -f "$retries"
    ctest --preset "$preset" 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    # Test programs that Wine ended before they printed anything were run once more (wine-run.sh);
    # each such run is named here, passed or not.
    if [ -s "$retries" ]; then
        summary+=("$preset: Wine ended $(wc -l <"$retries") test program(s) before they started; each ran again ($retries):")
        while IFS= read -r line; do summary+=("    $line"); done <"$retries"
    fi
    counts=$(ctest_counts "$log")
    if [ -z "$counts" ]; then
        preset_failed "$preset" "ctest exited with $status and reported no results" "$started"
        return
    fi
    read -r total failures <<<"$counts"
    total_passed=$((total_passed + total - failures))
    total_failed=$((total_failed + failures))
    if [ "$status" -ne 0 ] || [ "$failures" -ne 0 ]; then
        failed_presets+=("$preset")
        summary+=("$preset: FAILED: $failures of $total tests failed, ctest exited with $status (build $build_seconds s, tests $(seconds_since "$test_started") s)")
        return
    fi
    summary+=("$preset: $total tests passed (build $build_seconds s, tests $(seconds_since "$test_started") s)")
}

can_run_32bit() { /lib/ld-linux.so.2 --help >/dev/null 2>&1; }

run_started=$(date +%s)
run_preset native yes
run_preset native-asan yes
run_preset native-tsan yes
if can_run_32bit; then
    run_preset win32 yes
else
    run_preset win32 "its tests are not run: this machine cannot run 32-bit programs"
fi
run_preset win64 yes

echo
echo "=== Summary ($(seconds_since "$run_started") s)"
printf '%s\n' "${summary[@]}"
if [ ${#failed_presets[@]} -gt 0 ]; then
    echo "Failed presets: ${failed_presets[*]}"
fi
echo "$total_passed passed, $total_failed failed"
[ ${#failed_presets[@]} -eq 0 ]
