#!/usr/bin/env bash
# Builds the command-line fuzz target with clang's libFuzzer and AddressSanitizer and runs it for
# a bounded time (seconds, default 60):
#   tests/fuzz/run-command-line-fuzzer.sh [seconds]
# Work files go to build/fuzz/command_line; a crash leaves its input there.
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/build/fuzz/command_line"
mkdir -p "$out/corpus"

"$root/tests/fuzz/build.sh" "$root/build/fuzz"

# Seeds: the documented command lines, as UTF-16LE, and one argument list split at NUL units.
seed() {
    printf '%s' "$2" | iconv -f UTF-8 -t UTF-16LE >"$out/corpus/$1"
}
seed example1 'Kestro.exe -game:EMF_KOR'
seed example2 'Kestro.exe /GAME:emf_kor /out:"D:\My Logs\x.zip"'
seed example3 'Kestro.exe game:TKT -basedir:D:\Games\My-Game'
seed example4 'Kestro.exe -basedir:"D:\Games\My-Game" game:TKT'
seed edges '-game:A :B -game "  :x --h game:A	-out:x "unterminated'
printf '/usr/bin/kestro\0-game:TKT\0-out:/tmp/My Logs/x.zip\0--h\0' |
    iconv -f UTF-8 -t UTF-16LE >"$out/corpus/arguments"

cd "$out"
../fuzz_command_line -max_total_time="$seconds" -max_len=512 corpus
