#!/usr/bin/env bash
# Installs what the tests need, builds every build and runs every test:
#   native       the Linux port, its unit and end-to-end tests
#   native-asan  the same under AddressSanitizer and UndefinedBehaviorSanitizer
#   win32        the 32-bit Windows product; its tests run under Wine where this machine can run
#                32-bit programs
#   win64        the same Windows sources built 64-bit, tested under 64-bit Wine (always)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
    bash scripts/install-deps.sh
else
    sudo bash scripts/install-deps.sh
fi

mkdir -p build
rm -f build/ctest-*.log
summary=()
run_preset() {
    local preset=$1 run_tests=$2
    echo "=== $preset: configure and build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    if [ "$run_tests" = yes ]; then
        echo "=== $preset: tests"
        local log="build/ctest-$preset.log"
        set +e
        ctest --preset "$preset" 2>&1 | tee "$log"
        local status=${PIPESTATUS[0]}
        set -e
        summary+=("$preset: $(grep -E 'tests passed' "$log" | tail -n 1)")
        return "$status"
    fi
}

can_run_32bit() { /lib/ld-linux.so.2 --help >/dev/null 2>&1; }

failed=0
run_preset native yes || failed=1
run_preset native-asan yes || failed=1
if can_run_32bit; then
    run_preset win32 yes || failed=1
else
    run_preset win32 no
    summary+=("win32: built; its tests are not run: this machine cannot run 32-bit programs")
fi
run_preset win64 yes || failed=1

echo
echo "=== Summary"
printf '%s\n' "${summary[@]}"
passed=0 total_failed=0
for log in build/ctest-*.log; do
    line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1) || continue
    f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    t=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
    passed=$((passed + t - f))
    total_failed=$((total_failed + f))
done
[ "$failed" -eq 0 ] || [ "$total_failed" -gt 0 ] || total_failed=1
echo "$passed passed, $total_failed failed"
exit "$failed"
