#!/usr/bin/env bash
# One large log by thread count: a 48 MiB synthetic anti-cheat log compressed by kdeflate and
# collected by a console run on 1 to 16 threads, and the streams and archives compared; then the
# critical path by thread count from callgrind, one count per thread.
#   bench/threads_run.sh [runs]     (default 5 rounds; the median is reported)
#   KESTRO_BENCH_CORES=2-14 bench/threads_run.sh     (the cores the timed runs are pinned to, with
#                                                     taskset; by default every core this shell
#                                                     may run on)
# Each round runs every command once, one after the other, so a change in the machine's load hits
# a round's commands alike; each cell's ratio is the median of the rounds' ratios to the same
# program's one-thread run. The goals: 2 threads in at most 0.52 of the one-thread time, 15 in at
# most 0.10 on 15 cores, peak RSS at 16 threads at most 48 MB, and the critical path at 16 threads
# at most 8% of the one-thread run's instructions.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build="$root/build/native"
work="$root/build/bench-threads"
runs="${1:-5}"

"$root/scripts/install-deps.sh" time python3 cmake ninja-build g++ valgrind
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

cores="${KESTRO_BENCH_CORES:-$(taskset -pc $$ | sed 's/.*: //')}"
pin="taskset -c $cores"
threads=(1 2 4 8 12 15 16)
labels=()
cmds=()
for t in "${threads[@]}"; do
    labels+=("kdeflate -t $t")
    cmds+=("$pin $kdeflate -t $t $log $work/stream$t.def")
done
for t in "${threads[@]}"; do
    labels+=("console run, KESTRO_THREADS=$t")
    cmds+=("$pin env KESTRO_THREADS=$t $kestro -game:EMF_USA -basedir:$work/one -out:$work/one$t.zip")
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
for t in "${threads[@]}"; do
    cmp -s "$work/stream1.def" "$work/stream$t.def" || same="NO"
    cmp -s "$work/one1.zip" "$work/one$t.zip" || same="NO"
done

echo "One 48 MiB log (synthetic, \`make_corpus.py\`) by thread count (\`bench/threads_run.sh\`):"
echo "median of $runs rounds of the whole process, each round running every command once in turn;"
echo "\"vs 1 thread\" is the median of the rounds' wall-time ratios to the same program on one"
echo "thread. Streams and archives the same bytes on every thread count: $same. Load average"
echo "when the timings began: $load_at_start (1, 5 and 15 minutes; the machine has $(grep -c ^processor /proc/cpuinfo)"
echo "cores, $(taskset -c "$cores" nproc) of them open to the runs, which were pinned to cores $cores)."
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

# The critical path: what the calling thread does that no other thread could, as a share of the
# one-thread run's instructions. Under callgrind the threads take turns, so the calling thread
# also parses stretches and codes blocks that a helper would have taken on a machine with the
# cores; that work (StretchQueue::wait_for's parses, code_block) is counted apart.
echo
echo "Critical path by thread count (callgrind, kdeflate on the same log, instructions of each"
echo "thread apart): the calling thread's instructions, and those less the stretches it parsed and"
echo "the blocks it coded while it waited (work any thread could have taken), as shares of the"
echo "one-thread run's instructions."
echo
echo "| threads | all threads | calling thread | calling thread, less work it took |"
echo "|---:|---:|---:|---:|"
one=0
for t in 1 2 4 8 16; do
    rm -f "$work/cg.out"*
    valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$work/cg.out" \
        "$kdeflate" -t "$t" "$log" "$work/cg$t.def" 2>/dev/null
    cmp -s "$work/stream1.def" "$work/cg$t.def" || same="NO"
    main="$work/cg.out-01"
    total=$(cat "$work/cg.out"-* | awk '/^summary:/ {s += $2} END {print s}')
    calling=$(awk '/^summary:/ {print $2; exit}' "$main")
    # Inclusive cost of the work taken over, each function once, under the file that defines it
    # (the functions it inlines are listed apart under their headers).
    taken=$(callgrind_annotate --inclusive=yes --auto=no "$main" 2>/dev/null | awk '
        /deflate_run\.cpp:zip::deflate::parse_stretch\(|parallel_deflate\.cpp:zip::deflate::\(anonymous namespace\)::code_block\(/ {
            gsub(",", "", $1); s += $1}
        END {print s + 0}')
    [ "$t" -eq 1 ] && one=$total
    awk -v t="$t" -v a="$total" -v c="$calling" -v k="$taken" -v o="$one" \
        'BEGIN {printf "| %d | %.3f | %.1f%% | %.1f%% |\n", t, a / o, 100 * c / o, 100 * (c - k) / o}'
done
echo
echo "Streams the same bytes under callgrind too: $same."
