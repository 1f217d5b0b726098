#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz/build.sh) and runs the Deflate one for a bounded time.
#   tests/fuzz/run-deflate-fuzzer.sh [seconds]      (default 60; also FUZZ_SECONDS)
# Extra libFuzzer options can follow the seconds, e.g. -jobs=2.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds="${1:-${FUZZ_SECONDS:-60}}"
shift || true
out="$root/build/fuzz"
mkdir -p "$out/corpus-deflate"

"$here/build.sh" "$out"

# A few seeds so the run starts from streams with matches, runs and incompressible stretches.
seeds="$out/corpus-deflate"
printf 'abcabcabcabcxabcabc' > "$seeds/seed-text"
head -c 70000 /dev/zero > "$seeds/seed-zeros"
for f in /usr/share/common-licenses/GPL-3 /usr/share/common-licenses/Apache-2.0; do
    [ -f "$f" ] && cp "$f" "$seeds/seed-$(basename "$f")"
done

"$out/fuzz_deflate" "$seeds" -max_total_time="$seconds" -max_len=200000 -rss_limit_mb=4096 "$@"
