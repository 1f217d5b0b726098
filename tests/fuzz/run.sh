#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz/build.sh, into build/fuzz) and runs one of them with
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer for a bounded time:
#   tests/fuzz/run.sh TARGET [SECONDS] [libFuzzer options...]      (SECONDS: 60 by default)
# Everything of a run goes to build/fuzz/TARGET/: corpus/ starts from the target's seeds and keeps
# what the fuzzer adds, and an input that failed is left there as crash-*, oom-* or timeout-* (the
# run then exits non-zero). Options given here come after the target's own, so they win.
#
# Each target is one entry below: a function target_NAME that sets `options` and writes the
# seeds into "$corpus" (and a dictionary, if any, into "$work"). It runs the executable fuzz_NAME
# of tests/fuzz/CMakeLists.txt. Seeds stay small: libFuzzer starts with inputs no longer than the
# longest seed and lengthens them up to -max_len as a run goes on, and long inputs from the start
# would keep a target at a few dozen executions a second.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build="$root/build/fuzz"

# A few streams with matches, runs and incompressible stretches.
target_deflate() {
    options=(-max_len=200000 -rss_limit_mb=4096)
    printf 'abcabcabcabcxabcabc' >"$corpus/seed-text"
    head -c 2048 /dev/zero >"$corpus/seed-zeros"
    local f
    for f in /usr/share/common-licenses/GPL-3 /usr/share/common-licenses/Apache-2.0; do
        if [ -f "$f" ]; then head -c 2048 "$f" >"$corpus/seed-$(basename "$f")"; fi
    done
}

# A few entries with short patterns, and one with faults.
target_archive_writer() {
    options=(-timeout=60 -rss_limit_mb=4096 -max_len=4096)
    head -c 256 /dev/urandom >"$corpus/seed-random"
    printf '\x04\x20abc.erl\x00\x10\x00\x00\x05hello\x01' >"$corpus/seed-small"
}

# The documented command lines, as UTF-16LE, and one argument list split at NUL units.
target_command_line() {
    options=(-max_len=512)
    utf16() { iconv -f UTF-8 -t UTF-16LE; }
    printf '%s' 'Kestro.exe -game:EMF_KOR' | utf16 >"$corpus/example1"
    printf '%s' 'Kestro.exe /GAME:emf_kor /out:"D:\My Logs\x.zip"' | utf16 >"$corpus/example2"
    printf '%s' 'Kestro.exe game:TKT -basedir:D:\Games\My-Game' | utf16 >"$corpus/example3"
    printf '%s' 'Kestro.exe -basedir:"D:\Games\My-Game" game:TKT' | utf16 >"$corpus/example4"
    printf '%s' '-game:A :B -game "  :x --h game:A	-out:x "unterminated' | utf16 >"$corpus/edges"
    printf '/usr/bin/kestro\0-game:TKT\0-out:/tmp/My Logs/x.zip\0--h\0' | utf16 >"$corpus/arguments"
}

# Well-formed registry files in each encoding the reader knows, and the format's tokens.
target_registry_store() {
    options=(-timeout=10 -rss_limit_mb=2048 -max_len=4096 -dict="$work/registry_store.dict")
    local header='Windows Registry Editor Version 5.00'
    printf '%s\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\dunmel\\TKT]\n"BaseDir"="C:\\\\Games\\\\TKT"\n@=dword:0000002a\n' \
        "$header" >"$corpus/seed-utf8.reg"
    printf '%s\r\n; comment\r\n[HKEY_CURRENT_USER\\A]\r\n"Blob"=hex:01,02,\\\r\n  03\r\n"P"=hex(2):25,00,00,00\r\n' \
        "$header" >"$corpus/seed-crlf.reg"
    printf '\xef\xbb\xbf%s\n[HKEY_USERS\\A\\B]\n"x\\"y"=hex(b):01,00,00,00,00,00,00,00\n' \
        "$header" >"$corpus/seed-mark.reg"
    { printf '\xff\xfe'; printf '%s\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\r\n"BaseDir"="D:\\\\X"\r\n' "$header" |
        iconv -f UTF-8 -t UTF-16LE; } >"$corpus/seed-utf16.reg"
    cat >"$work/registry_store.dict" <<'DICT'
"Windows Registry Editor Version 5.00"
"[HKEY_LOCAL_MACHINE\\"
"[HKEY_CURRENT_USER\\"
"[-HKEY_CLASSES_ROOT"
"]"
"\"="
"@="
"=dword:"
"=hex:"
"=hex(2):"
"=hex(7):"
",\\\x0a  "
"\\\\"
"\\\""
"\x0d\x0a"
"\xff\xfe"
"\xef\xbb\xbf"
DICT
}

targets=$(declare -F | sed -n 's/^declare -f target_//p' | tr '\n' ' ')
usage() {
    echo "usage: tests/fuzz/run.sh TARGET [SECONDS] [libFuzzer options...]" >&2
    echo "targets: $targets" >&2
    exit 2
}
[ $# -ge 1 ] || usage
target=$1
shift
declare -F "target_$target" >/dev/null || usage
seconds=60
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi

bash "$here/build.sh" "$build"

work="$build/$target"
corpus="$work/corpus"
mkdir -p "$corpus"
options=()
"target_$target"

cd "$work"
exec "$build/fuzz_$target" -max_total_time="$seconds" -artifact_prefix="$work/" "${options[@]}" \
    "$@" "$corpus"
