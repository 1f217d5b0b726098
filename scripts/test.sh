#!/usr/bin/env bash
# Installs what the tests need, builds every build and runs every test:
#   win32        the 32-bit Windows product; its tests run under Wine where this machine can run
#                32-bit programs, else only the tests that read its image
#   native       the Linux port, its unit and end-to-end tests, and a build of the fuzz targets
#   win64        the same Windows sources built 64-bit. Where this machine cannot run 32-bit
#                programs it stands in for win32: every target is built and every test runs under
#                64-bit Wine. Where it can, the win32 tests have run them all on the product, so
#                only the 64-bit program is built and the tests that read its image run.
#   native-asan  the Linux port under AddressSanitizer and UndefinedBehaviorSanitizer
#   native-tsan  the threaded tests (parallel entries, the dialogs' background collection) under
#                ThreadSanitizer
#   release      after every preset is built, while their tests run: scripts/check-release.sh
#                (a clone of the commit released and compared byte for byte with build/win32, the
#                released program's hardening, a signed release, both run under Wine where this
#                machine can run 32-bit programs)
# The presets build one after the other, with a compile job per core. Their tests run in the
# background, each preset's as soon as its build is done: on fewer than four cores one preset's at
# a time and in the same order, after the tests before have ended; with more, side by side. ctest's
# output goes to build/ctest-PRESET.log and is shown after the builds. Every preset runs even when
# an earlier one failed. A preset fails when it cannot be configured, built or tested; the summary
# names each one and why, with its build time and test time apart, and the run then exits with 1.
#
# KESTRO_ASSUME_NO_32BIT=1 runs as on a machine that cannot run 32-bit programs, to see what such a
# machine (and its CI) does.
set -uo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
    bash scripts/install-deps.sh || { echo "scripts/install-deps.sh failed" >&2; exit 1; }
else
    sudo bash scripts/install-deps.sh || { echo "scripts/install-deps.sh failed" >&2; exit 1; }
fi

presets=(win32 native win64 native-asan native-tsan)
mkdir -p build
for preset in "${presets[@]}"; do
    rm -f "build/ctest-$preset.log" "build/ctest-$preset.built" "build/ctest-$preset.result"
done
declare -A summary_of build_seconds_of note_of
failed_presets=()
total_passed=0
total_failed=0

seconds_since() { echo $(($(date +%s) - $1)); }

# ctest's last "N% tests passed, F tests failed out of T" line, as "T F"; nothing when absent.
ctest_counts() {
    sed -nE 's/.*tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2 \1/p' "$1" | tail -n 1
}

# "TEST: what crashed" for each crash in the output ctest shows of failed tests: Wine's own line
# on it, or an exit code that is a Windows exception (0xC0000005 and its kind, 0xC0000000 to
# 0xC000FFFF), as the launcher reports the program's code.
crashed_tests() {
    awk '/Test +#[0-9]+: / { for (i = 1; i <= NF; i++) if ($i ~ /^#[0-9]+:$/) test = $(i + 1) }
         /wine: Unhandled / && !seen[test]++ {
             line = $0; sub(/^.*wine: /, "", line); sub(/(\\n)?\x27?$/, "", line)
             print test ": " line; next }
         { for (i = 1; i <= NF; i++) {
             word = $i; gsub(/[^0-9]/, "", word)
             if (length(word) == 10 && word + 0 >= 3221225472 && word + 0 <= 3221291007 && !seen[test]++)
                 printf "%s: a program ended with exception 0x%08X\n", test, word + 0 } }' "$1"
}

# Records a preset that failed; a failure before or instead of the tests counts as one failed test
# so that the last line can never read "0 failed" for a broken run.
preset_failed() {
    local preset=$1 why=$2
    failed_presets+=("$preset")
    summary_of[$preset]+="$preset: FAILED: $why"
    total_failed=$((total_failed + 1))
}

# Runs one preset's tests as build/ctest-PRESET.built says ("all", "image-file", or anything else,
# such as "not built", for none) and writes ctest's exit status and the tests' start and end to
# build/ctest-PRESET.result.
run_tests_of() {
    local preset=$1 verdict started status only=()
    verdict=$(cat "build/ctest-$preset.built")
    case $verdict in
    all) ;;
    # The tests that only read the built image, without the Wine run they would set up.
    image-file) only=(-L image_file -FA '.*') ;;
    *) return ;;
    esac
    rm -f "build/$preset/wineprefix.retries"
    started=$(date +%s)
    ctest --preset "$preset" "${only[@]}" >"build/ctest-$preset.log" 2>&1 </dev/null
    status=$?
    echo "$status $started $(date +%s)" >"build/ctest-$preset.result"
}

# The background side: for each preset in order, waits until its build is done and runs its
# tests. On two or three cores one preset's tests run at a time, after those before: the builds
# and the tests already keep the cores busy. With more cores each preset's tests start as soon
# as its build is done, beside the others'.
run_test_queue() {
    local preset side_by_side=no
    [ "$(nproc)" -ge 4 ] && side_by_side=yes
    for preset in "$@"; do
        until [ -s "build/ctest-$preset.built" ]; do sleep 1; done
        if [ "$side_by_side" = yes ]; then
            run_tests_of "$preset" &
        else
            run_tests_of "$preset"
        fi
    done
    wait
}

# Configures and builds one preset, then hands it to the test queue. $2 is what to test: "all", or
# "image-file" (only the tests that read the built image); the targets after it, when given, are
# all that is built. Every step's status is checked here, never left to `set -e`, which a caller's
# `||` would switch off.
build_preset() {
    local preset=$1 tests=$2 started
    shift 2
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    summary_of[$preset]=""
    started=$(date +%s)
    echo "=== $preset: configure"
    if ! cmake --preset "$preset" >/dev/null; then
        preset_failed "$preset" "configure failed ($(seconds_since "$started") s)"
        echo "not built" >"build/ctest-$preset.built"
        return
    fi
    echo "=== $preset: build${targets[*]:+ (${targets[*]#--target })}"
    # As many compile jobs as the machine has cores (two on the smallest, as in the presets).
    if ! cmake --build --preset "$preset" -j "$(nproc)" "${targets[@]}"; then
        preset_failed "$preset" "build failed ($(seconds_since "$started") s)"
        echo "not built" >"build/ctest-$preset.built"
        return
    fi
    build_seconds_of[$preset]=$(seconds_since "$started")
    echo "=== $preset: built; its tests ($tests) run in the background (build/ctest-$preset.log)"
    echo "$tests" >"build/ctest-$preset.built"
}

# Shows a tested preset's ctest output and records its result.
report_tests() {
    local preset=$1 build_time="build ${build_seconds_of[$1]} s"
    local result status started ended counts total failures
    local log="build/ctest-$preset.log" retries="build/$preset/wineprefix.retries" times
    echo "=== $preset: tests"
    cat "$log" 2>/dev/null
    result=$(cat "build/ctest-$preset.result" 2>/dev/null)
    if [ -z "$result" ]; then
        preset_failed "$preset" "its tests did not end ($build_time)"
        return
    fi
    read -r status started ended <<<"$result"
    times="$build_time, tests $((ended - started)) s"
    # Test programs that Wine ended before they printed anything were run once more (wine-run.sh);
    # each such run is named here, passed or not.
    if [ -s "$retries" ]; then
        summary_of[$preset]+="$preset: Wine ended $(wc -l <"$retries") test program(s) before they started; each ran again ($retries):"$'\n'
        while IFS= read -r line; do summary_of[$preset]+="    $line"$'\n'; done <"$retries"
    fi
    # A Windows program that crashed says so in Wine's line on it or in its exit code, which the
    # failed test's output holds, so the summary names the test and the crash.
    while IFS= read -r line; do
        summary_of[$preset]+="$preset: CRASHED: $line"$'\n'
    done < <(crashed_tests "$log")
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
    summary_of[$preset]+="$preset: $total tests passed ($times)${note_of[$preset]:+; ${note_of[$preset]}}"
}

# shellcheck source=scripts/machine.sh
. scripts/machine.sh

run_started=$(date +%s)
run_test_queue "${presets[@]}" &
queue=$!
for preset in "${presets[@]}"; do
    case $preset in
    win32)
        if can_run_32bit; then
            build_preset win32 all
        else
            note_of[win32]="only the tests that read its image ran: this machine cannot run 32-bit programs"
            build_preset win32 image-file
        fi
        ;;
    win64)
        if can_run_32bit; then
            note_of[win64]="the program alone is built and the tests that read its image ran: the win32 tests ran every Windows test on the product"
            build_preset win64 image-file kestro
        else
            build_preset win64 all
        fi
        ;;
    *) build_preset "$preset" all ;;
    esac
done
# The release command, checked while the tests run: a clone of the commit gives the same bytes
# as build/win32, and a signed release verifies.
echo "=== release: a clone of the commit released and compared with build/win32 (build/check-release.log)"
started=$(date +%s)
if KESTRO_RELEASE_CHECK_BUILD=build/win32 bash scripts/check-release.sh >build/check-release.log 2>&1; then
    release_summary="release: the same bytes from a clone and build/win32; hardened; a signed release verifies ($(seconds_since "$started") s)"
    total_passed=$((total_passed + 1))
else
    release_summary="release: FAILED: scripts/check-release.sh, see build/check-release.log ($(seconds_since "$started") s)"
    failed_presets+=(release)
    total_failed=$((total_failed + 1))
fi
echo "=== every preset built; waiting for the tests"
wait "$queue"
for preset in "${presets[@]}"; do
    case $(cat "build/ctest-$preset.built" 2>/dev/null) in
    all | image-file) report_tests "$preset" ;;
    esac
done
echo "=== release"
cat build/check-release.log

echo
echo "=== Summary ($(seconds_since "$run_started") s; tests ran while later presets built)"
for preset in "${presets[@]}"; do
    printf '%s\n' "${summary_of[$preset]%$'\n'}"
done
echo "$release_summary"
if [ ${#failed_presets[@]} -gt 0 ]; then
    echo "Failed presets: ${failed_presets[*]}"
fi
echo "$total_passed passed, $total_failed failed"
[ ${#failed_presets[@]} -eq 0 ]
