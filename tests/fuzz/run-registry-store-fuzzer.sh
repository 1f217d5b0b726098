#!/usr/bin/env bash
# Fuzzes the registry file reader with libFuzzer and AddressSanitizer for a bounded time.
#   tests/fuzz/run-registry-store-fuzzer.sh [seconds]      (default 60)
# Builds into build/fuzz/, keeps its corpus in build/fuzz/registry-store-corpus/, and leaves any
# crashing input in build/fuzz/ as crash-*. Exits non-zero when the fuzzer finds a fault.
set -euo pipefail
seconds="${1:-60}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$root/build/fuzz"
corpus="$out/registry-store-corpus"
mkdir -p "$out" "$corpus"

"$root/tests/fuzz/build.sh" "$out"

# A few well-formed files to start from, in each encoding the reader knows.
header='Windows Registry Editor Version 5.00'
printf '%s\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\dunmel\\TKT]\n"BaseDir"="C:\\\\Games\\\\TKT"\n@=dword:0000002a\n' \
    "$header" >"$corpus/seed-utf8.reg"
printf '%s\r\n; comment\r\n[HKEY_CURRENT_USER\\A]\r\n"Blob"=hex:01,02,\\\r\n  03\r\n"P"=hex(2):25,00,00,00\r\n' \
    "$header" >"$corpus/seed-crlf.reg"
printf '\xef\xbb\xbf%s\n[HKEY_USERS\\A\\B]\n"x\\"y"=hex(b):01,00,00,00,00,00,00,00\n' \
    "$header" >"$corpus/seed-mark.reg"
{ printf '\xff\xfe'; printf '%s\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\r\n"BaseDir"="D:\\\\X"\r\n' "$header" |
    iconv -f UTF-8 -t UTF-16LE; } >"$corpus/seed-utf16.reg"

cat >"$out/registry-store.dict" <<'DICT'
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

cd "$out"
exec ./fuzz_registry_store -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -dict="$out/registry-store.dict" "$corpus"
