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

clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I"$root" \
    "$root/tests/fuzz/fuzz_archive_writer.cpp" \
    "$root"/zip/*.cpp "$root"/zip/deflate/*.cpp \
    "$root/platform/text.cpp" \
    "$root/platform/posix/file.cpp" \
    "$root/platform/posix/file_time.cpp" \
    "$root/platform/posix/file_name_bytes.cpp" \
    "$root/platform/posix/system_error.cpp" \
    -lz -o "$out/fuzz_archive_writer"

# Seeds: a few entries with short patterns, and one with faults.
head -c 4096 /dev/urandom >"$out/corpus/seed-random"
printf '\x04\x20abc.erl\x00\x10\x00\x00\x05hello\x01' >"$out/corpus/seed-small"

cd "$out"
./fuzz_archive_writer -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -max_len=4096 \
    "$@" corpus
