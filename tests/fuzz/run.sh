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

# Recipes of large entries: byte 0 the threads and overlap, byte 1 the length, then a pattern
# that is repeated (text, zeros, a random block).
target_threaded_deflate() {
    options=(-timeout=120 -rss_limit_mb=4096 -max_len=40000)
    printf '\x0b\x20abcabcabcabcxabcabc' >"$corpus/seed-text"
    { printf '\x3a\x01'; head -c 600 /dev/zero; } >"$corpus/seed-zeros"
    { printf '\x13\x40'; head -c 3000 /usr/share/common-licenses/GPL-3 2>/dev/null || printf 'x'; } \
        >"$corpus/seed-licence"
    { printf '\x05\x10'; head -c 33000 /dev/urandom; } >"$corpus/seed-random"
}

# A few entries with short patterns, and one with faults.
target_archive_writer() {
    options=(-timeout=60 -rss_limit_mb=4096 -max_len=4096)
    head -c 256 /dev/urandom >"$corpus/seed-random"
    printf '\x04\x20abc.erl\x00\x10\x00\x00\x05hello\x01' >"$corpus/seed-small"
}

# Collections of a few entries: logs and a stored one, a large stored one that streams, faults of
# every kind, a full disk, small limits, many tiny logs. Each entry is six bytes (name, content,
# size, seed, fault) and three more for a fault; the archive's faults follow the entries.
target_parallel_entries() {
    options=(-timeout=60 -rss_limit_mb=4096 -max_len=512)
    local logs='\x00\x0d\x00\x80\x01\x00\x04\x0a\xff\xff\x02\x00\x03\x10\x00\x40\x03\x00'
    printf "\x03$logs" >"$corpus/seed-small"
    printf '\x03\x00\x0d\x00\x80\x04\x00\x05\x1e\x00\x40\x05\x00\x00\x0d\xff\x7f\x06\x00' \
        >"$corpus/seed-stream"
    # A failing read, memory running out in a stored entry, not an ordinary file, a refused
    # entry, an empty name, a missing file; one short write.
    local faults='\x06\x00\x0d\x00\x80\x07\xa3\x01\x00\x80\x04\x16\x00\x80\x08\xa6\x00\x00\x40'
    faults+='\x00\x08\xff\xff\x09\xa1\x00\x00\x00\xe0\x0d\x00\x10\x0a\x00\xf1\x05\x00\x80\x0b\x00'
    faults+='\x03\x13\x00\x80\x0c\xa0\x02\x00\x00\x02\x00\x00\x00\x80\x02'
    printf "$faults" >"$corpus/seed-faults"
    local full='\x04\x00\x0d\x00\x80\x01\x00\x03\x0d\xff\x7f\x02\x00\x04\x16\x00\x80\x03\x00'
    full+='\x00\x11\x00\x80\x04\x00\x01\x00\x90\x00\x00\x02'
    printf "$full" >"$corpus/seed-disk-full"
    printf "\x03$logs"'\x10\x00\x00\x00\x00\x00\x00\x02\x00\xc0\xff\xff' >"$corpus/seed-limits"
    local i
    {
        printf '\x18'
        for i in $(seq 24); do printf "\x00\x05\x00\x80\x$(printf %02x "$i")\x00"; done
    } >"$corpus/seed-many"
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
