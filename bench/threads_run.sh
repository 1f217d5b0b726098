#!/usr/bin/env bash
# One large log by thread count: a 48 MiB synthetic anti-cheat log compressed by kdeflate and
# collected by a console run on 1, 2, 4 and 8 threads, and the streams and archives compared.
#   bench/threads_run.sh [runs]     (default 5 rounds; the median is reported)
# Each round runs every command once, one after the other, so a change in the machine's load hits
# a round's commands alike; each cell's ratio is the median of the rounds' ratios to the same
# program's one-thread run. The goal: 2 threads in at most 0.6 of the one-thread time on a 2-core
# machine, and a console run on 8 threads under 32 MB.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build="$root/build/native"
work="$root/build/bench-threads"
runs="${1:-5}"

"$root/scripts/install-deps.sh" time python3 cmake ninja-build g++
[ -f "$build/build.ninja" ] || cmake --preset native >/dev/null
cmake --build --preset native --target kestro kdeflate >/dev/null
kestro="$build/kestro"
kdeflate="$build/tools/kdeflate"

mkdir -p "$work/one/bin/GameGuard"
log="$work/one/bin/GameGuard/npgl.erl"
if [ ! -f "$log" ]; then
    python3 - "$here" "$log" <<'EOF'
import sys
sys.path.insert(0, sys.argv[1])
import make_corpus
with open(sys.argv[2], "wb") as f:
    f.write(make_corpus.synthetic_log(48 * 1024 * 1024))
EOF
fi

# shellcheck source=bench/measure.sh
source "$here/measure.sh"

threads=(1 2 4 8)
labels=()
cmds=()
for t in "${threads[@]}"; do
    labels+=("kdeflate -t $t")
    cmds+=("$kdeflate -t $t $log $work/stream$t.def")
done
for t in "${threads[@]}"; do
    labels+=("console run, KESTRO_THREADS=$t")
    cmds+=("env KESTRO_THREADS=$t $kestro -game:EMF_USA -basedir:$work/one -out:$work/one$t.zip")
done

load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)
: >"$work/rounds.txt"
for round in $(seq 0 "$runs"); do # round 0 warms the page cache and is not counted
    for i in "${!cmds[@]}"; do
        # shellcheck disable=SC2086
        result=$(measure ${cmds[$i]})
        [ "$round" -eq 0 ] || echo "$i $result" >>"$work/rounds.txt"
    done
done

same="yes"
for t in 2 4 8; do
    cmp -s "$work/stream1.def" "$work/stream$t.def" || same="NO"
    cmp -s "$work/one1.zip" "$work/one$t.zip" || same="NO"
done

echo "One 48 MiB log (synthetic, \`make_corpus.py\`) by thread count (\`bench/threads_run.sh\`):"
echo "median of $runs rounds of the whole process, each round running every command once in turn;"
echo "\"vs 1 thread\" is the median of the rounds' wall-time ratios to the same program on one"
echo "thread. Streams and archives the same bytes on every thread count: $same. Load average"
echo "when the timings began: $load_at_start (1, 5 and 15 minutes; the machine has $(nproc) cores)."
echo
echo "| program | wall | vs 1 thread | CPU | peak RSS |"
echo "|---|---:|---:|---:|---:|"
median='{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'
for i in "${!cmds[@]}"; do
    base=$(( i / ${#threads[@]} * ${#threads[@]} )) # the same program's one-thread run
    awk -v i="$i" -v b="$base" '{n[$1]++; wall[$1, n[$1]] = $3}
        END {for (k = 1; k <= n[i]; k++) print wall[i, k], wall[i, k] / wall[b, k]}' \
        "$work/rounds.txt" >"$work/pairs.txt"
    wall=$(cut -d' ' -f1 "$work/pairs.txt" | sort -n | awk "$median")
    ratio=$(cut -d' ' -f2 "$work/pairs.txt" | sort -n | awk "$median")
    cpu=$(awk -v i="$i" '$1 == i {print $2}' "$work/rounds.txt" | sort -n | awk "$median")
    rss=$(awk -v i="$i" '$1 == i && $4 > m {m = $4} END {print m}' "$work/rounds.txt")
    awk -v l="${labels[$i]}" -v w="$wall" -v q="$ratio" -v c="$cpu" -v m="$rss" \
        'BEGIN {printf "| %s | %.3f s | %.3f | %.3f s | %.1f MB |\n", l, w, q, c, m / 1024}'
done
