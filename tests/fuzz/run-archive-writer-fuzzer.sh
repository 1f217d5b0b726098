#!/usr/bin/env bash
# Builds the archive writer fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it for a bounded time:
#   tests/fuzz/run-archive-writer-fuzzer.sh [seconds]      (default 60)
# Extra libFuzzer options can follow the seconds. Work files and any crashing input go to
# build/fuzz/archive_writer.
set -euo pipefail
seconds="${1:-60}"
shift || true
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$root/build/fuzz/archive_writer"
mkdir -p "$out/corpus"

bash "$root/tests/fuzz/build.sh" "$root/build/fuzz" >/dev/null
cp "$root/build/fuzz/fuzz_archive_writer" "$out/fuzz_archive_writer"

# Seeds: a few entries with short patterns, and one with faults.
head -c 4096 /dev/urandom >"$out/corpus/seed-random"
printf '\x04\x20abc.erl\x00\x10\x00\x00\x05hello\x01' >"$out/corpus/seed-small"

cd "$out"
./fuzz_archive_writer -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -max_len=4096 \
    "$@" corpus
