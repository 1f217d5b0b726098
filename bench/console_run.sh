#!/usr/bin/env bash
# Measures a whole console run against compressing the same bytes with kdeflate, and the run's
# peak memory, on two inputs: 2,000 small ".erl" files and one 100 MB file.
#   bench/console_run.sh [runs] [--peers]   (default 5 runs per cell; the median is reported;
#                                            --peers: only the tables against the peers, of the
#                                            system calls per log and of the Windows build)
# The run should take at most 10% longer than kdeflate on the same bytes (so nothing is wasted
# per file or per byte outside the compressor) and stay under 8 MB whatever the input size.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build="$root/build/native"
work="$root/build/bench-console"
runs="${1:-5}"

"$root/scripts/install-deps.sh" time strace libarchive-tools
[ -f "$build/build.ninja" ] || cmake --preset native >/dev/null
cmake --build --preset native --target kestro kdeflate >/dev/null
kestro="$build/kestro"
kdeflate="$build/tools/kdeflate"

# The inputs, made once: synthetic anti-cheat logs from a fixed seed. The 100 MB file repeats a
# 4 MB text, far beyond Deflate's 32 KB window, so it compresses like one long log.
python3 - "$work" <<'EOF'
import os, sys
work = sys.argv[1]
def log_text(size, seed):
    state, parts, total = seed, [], 0
    events = ["scan start", "scan done", "module loaded", "hook detected", "speed check",
              "heartbeat sent", "heartbeat timeout", "memory check failed", "driver load failed"]
    while total < size:
        state = (state * 6364136223846793005 + 1442695040888963407) % 2**64
        r = state >> 33
        line = (f"{(r >> 3) % 24:02d}:{(r >> 8) % 60:02d}:{(r >> 14) % 60:02d}.{r % 1000:03d} "
                f"[{r % 4096:04x}] {events[r % len(events)]} module=npgm{(r >> 20) % 7}.des "
                f"addr=0x{r:08x} code={(r >> 11) % 300}\r\n")
        parts.append(line)
        total += len(line)
    return "".join(parts).encode()[:size]
def put(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
many = os.path.join(work, "many", "bin", "GameGuard")
if not os.path.isdir(many) or len(os.listdir(many)) != 2000:
    block = log_text(1 << 20, 7)
    for i in range(2000):
        start = (i * 7919) % (len(block) - 20000)
        put(os.path.join(many, f"npgm{i:04d}.erl"), block[start:start + 300 + (i * 131) % 9000])
    with open(os.path.join(work, "many.bytes"), "wb") as f:
        for name in sorted(os.listdir(many)):
            f.write(open(os.path.join(many, name), "rb").read())
big = os.path.join(work, "one", "bin", "GameGuard", "npgl.erl")
if not os.path.exists(big):
    block = log_text(4 << 20, 11)
    put(big, block * 25)
EOF

# shellcheck source=bench/measure.sh
source "$here/measure.sh"

# Median of each column over the runs, after one warm-up run that fills the page cache.
median_of_runs() {
    "$@" >/dev/null 2>&1 || true
    for _ in $(seq "$runs"); do measure "$@"; done | sort -n -k1 | awk -v r="$runs" '
        {cpu[NR]=$1; wall[NR]=$2; if ($3 > rss) rss=$3}
        END {m=int((r+1)/2); printf "%s %s %d\n", cpu[m], wall[m], rss}'
}

report() {
    local name=$1 bytes=$2 run=$3 peer=$4
    read -r rcpu rwall rrss <<<"$run"
    read -r pcpu pwall prss <<<"$peer"
    awk -v n="$name" -v b="$bytes" -v rc="$rcpu" -v rw="$rwall" -v rr="$rrss" \
        -v pc="$pcpu" -v pw="$pwall" -v pr="$prss" 'BEGIN {
        ratio = pc > 0 ? rc / pc : 0
        printf "| %s | %.1f MB | %.3f s | %.3f s | %.3f | %.3f s | %.3f s | %.1f MB | %.1f MB | %s | %s |\n",
            n, b / 1e6, rc, rw, ratio, pc, pw, rr / 1024, pr / 1024,
            (ratio <= 1.10 ? "yes" : "NO"), (rr < 8192 ? "yes" : "NO") }'
}

if [ "${2:-}" != "--peers" ]; then
many_bytes=$(stat -c %s "$work/many.bytes")
one_bytes=$(stat -c %s "$work/one/bin/GameGuard/npgl.erl")

many_run=$(median_of_runs "$kestro" -game:EMF_USA -basedir:"$work/many" -out:"$work/many.zip")
many_peer=$(median_of_runs "$kdeflate" -8 "$work/many.bytes" "$work/many.deflate")
one_run=$(median_of_runs "$kestro" -game:EMF_USA -basedir:"$work/one" -out:"$work/one.zip")
one_peer=$(median_of_runs "$kdeflate" -8 "$work/one/bin/GameGuard/npgl.erl" "$work/one.deflate")

echo "Console run against kdeflate -8 on the same bytes; median of $runs runs, CPU = user + system."
echo
echo "| input | bytes | run CPU | run wall | CPU ratio | kdeflate CPU | kdeflate wall | run peak RSS | kdeflate peak RSS | within 10% | under 8 MB |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---|---|"
report "2,000 files" "$many_bytes" "$many_run" "$many_peer"
report "one file" "$one_bytes" "$one_run" "$one_peer"
echo
printf "archive sizes: 2,000 files %s bytes (kdeflate %s), one file %s bytes (kdeflate %s)\n" \
    "$(stat -c %s "$work/many.zip")" "$(stat -c %s "$work/many.deflate")" \
    "$(stat -c %s "$work/one.zip")" "$(stat -c %s "$work/one.deflate")"
fi

# Against the peers: bsdtar and Python's zipfile at level 8 on the same files, the console run
# on every core, confined to one core (taskset) and on one thread (KESTRO_THREADS=1: each entry
# compressed in turn by the thread that writes the archive), on the 5 MiB log of the benchmark
# corpus and on the 2,000 small logs. Runs are interleaved; medians of wall time, highest peak
# RSS.
python3 - "$work" "$here" <<'PYEOF'
import os, sys
sys.path.insert(0, sys.argv[2])
import make_corpus
path = os.path.join(sys.argv[1], "log5", "bin", "GameGuard", "anticheat.erl")
if not os.path.exists(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(make_corpus.synthetic_log(5 * 1024 * 1024))
PYEOF

peer_table() {
    local name=$1 base=$2 folder="$2/bin/GameGuard"
    local -a cmds=(
        "$kestro -game:EMF_USA -basedir:$base -out:$work/peer-kestro.zip"
        "taskset -c 0 $kestro -game:EMF_USA -basedir:$base -out:$work/peer-kestro1.zip"
        "env KESTRO_THREADS=1 $kestro -game:EMF_USA -basedir:$base -out:$work/peer-kestro-t1.zip"
        "bsdtar -cf $work/peer-bsdtar.zip --format zip --options zip:compression=deflate,zip:compression-level=8 -C $folder ."
        "python3 $here/zipfile_peer.py $folder $work/peer-python.zip")
    local -a labels=("kestro, all cores" "kestro, one core" "kestro, one thread" "bsdtar level 8"
                     "Python zipfile level 8")
    : >"$work/peer.txt"
    for c in "${cmds[@]}"; do rm -f "$work"/peer-*.zip; eval "$c" >/dev/null 2>&1; done  # warm-up
    for _ in $(seq "$runs"); do
        for i in "${!cmds[@]}"; do
            rm -f "$work"/peer-*.zip
            # shellcheck disable=SC2086
            echo "$i $(measure ${cmds[$i]})" >>"$work/peer.txt"
        done
    done
    # Per command: the median wall time, the median of its rounds' ratios to bsdtar's time in the
    # same round (the runs of a round follow one another, so a change in the machine's load hits
    # both of a pair alike), and the highest peak RSS.
    local median='{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'
    for i in "${!cmds[@]}"; do
        awk -v i="$i" '{n[$1]++; wall[$1, n[$1]] = $3}
            END {for (k = 1; k <= n[i]; k++) print wall[i, k], wall[i, k] / wall[3, k]}' \
            "$work/peer.txt" >"$work/peer.rounds"
        echo "$(cut -d' ' -f1 "$work/peer.rounds" | sort -n | awk "$median")" \
             "$(cut -d' ' -f2 "$work/peer.rounds" | sort -n | awk "$median")" \
             "$(awk -v i="$i" '$1 == i && $4 > m {m = $4} END {print m}' "$work/peer.txt")" \
            >"$work/peer.$i"
    done
    for i in "${!cmds[@]}"; do
        read -r w q m <"$work/peer.$i"
        awk -v n="$name" -v l="${labels[$i]}" -v w="$w" -v q="$q" -v m="$m" \
            'BEGIN {printf "| %s | %s | %.3f s | %.2f | %.1f MB |\n", n, l, w, q, m / 1024}'
    done
}

echo
echo "Console run against bsdtar and Python's zipfile, both at level 8; median wall time of $runs"
echo "interleaved runs of the whole process (its start-up included), the median of the rounds'"
echo "time ratios to bsdtar (paired by round), highest peak RSS. Load average before the runs:"
echo "$(cut -d' ' -f1-3 /proc/loadavg) (1, 5 and 15 minutes; the machine has $(nproc) cores)."
echo
echo "| input | program | wall | vs bsdtar | peak RSS |"
echo "|---|---|---:|---:|---:|"
peer_table "5 MiB log" "$work/log5"
peer_table "2,000 small logs" "$work/many"

# System calls of a one-thread run over the 2,000 small logs, counted by strace over the whole
# process (its start-up included), per log.
strace -c -f -o "$work/strace.txt" env KESTRO_THREADS=1 "$kestro" -game:EMF_USA \
    -basedir:"$work/many" -out:"$work/strace.zip" >/dev/null 2>&1
# Columns: % time, seconds, usecs/call, calls, errors (blank when none), syscall.
calls=$(awk '$NF == "total" {print $4}' "$work/strace.txt")
echo
echo "System calls of a one-thread console run over the 2,000 small logs (strace -c -f, the"
echo "process's start-up included):"
echo
echo "| input | system calls | per log |"
echo "|---|---:|---:|"
awk -v c="$calls" 'BEGIN {printf "| 2,000 small logs | %d | %.2f |\n", c, c / 2000}'
printf '\nBy call: %s\n' "$(awk '$NF != "total" && $NF ~ /^[a-z_0-9]+$/ && $4 ~ /^[0-9]+$/ {printf "%s %s, ", $NF, $4}' "$work/strace.txt" | sed 's/, $//')"

# The product on Windows, under Wine, against the native port on the same inputs: the 32-bit
# kestro.exe where this machine runs 32-bit programs, else the 64-bit build of the same sources.
# One Wine server stays up for all the runs, as a desktop keeps one; a help request shows what
# Wine's own start-up costs.
if /lib/ld-linux.so.2 --help >/dev/null 2>&1; then
    preset=win32 loader=/usr/lib/wine/wine note="32-bit kestro.exe"
else
    preset=win64 loader=/usr/lib/wine/wine64
    note="this machine cannot run 32-bit programs, so the 64-bit build of the same sources"
fi
[ -f "$root/build/$preset/build.ninja" ] || cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target kestro wine_launcher >/dev/null
exe="$root/build/$preset/kestro.exe"
export KESTRO_WINEPREFIX="$root/build/$preset/wineprefix" KESTRO_WINE_LOADER="$loader"
wine_run="$root/cmake/wine-run.sh"
launcher="$root/build/$preset/tests/wine/wine_launcher.exe"
windows() { echo "Z:$(echo "$1" | tr / '\\')"; }
# The command line goes to the program exactly as written, through the tests' launcher: a value
# that holds a hyphen must be quoted, and Wine would quote a Linux argument its own way. The
# launcher's own start is in every row, the help request's included.
WINEPREFIX="$KESTRO_WINEPREFIX" "$(dirname "$loader")/wineserver" -p >/dev/null 2>&1 || true
windows_row() {
    local name=$1 base=$2 wine native
    if [ -n "$base" ]; then
        wine=$(median_of_runs env KESTRO_COMMAND_LINE="\"$(windows "$exe")\" -game:EMF_USA \
-basedir:\"$(windows "$base")\" -out:\"$(windows "$work/wine.zip")\"" "$wine_run" "$launcher")
        native=$(median_of_runs "$kestro" -game:EMF_USA -basedir:"$base" -out:"$work/native.zip")
    else
        wine=$(median_of_runs env KESTRO_COMMAND_LINE="\"$(windows "$exe")\" -h" "$wine_run" \
               "$launcher")
        native=$(median_of_runs "$kestro" -h)
    fi
    read -r _ ww _ <<<"$wine"
    read -r _ nw _ <<<"$native"
    awk -v n="$name" -v w="$ww" -v x="$nw" \
        'BEGIN {
            if (x > 0) printf "| %s | %.3f s | %.3f s | %.2f |\n", n, w, x, w / x
            else printf "| %s | %.3f s | %.3f s | (below the timer) |\n", n, w, x }'
}
echo
echo "The Windows build under Wine ($note) against the native port; median wall time of $runs"
echo "runs on all cores."
echo
echo "| input | under Wine | native | ratio |"
echo "|---|---:|---:|---:|"
windows_row "help request (start-up only)" ""
windows_row "5 MiB log" "$work/log5"
windows_row "2,000 small logs" "$work/many"
WINEPREFIX="$KESTRO_WINEPREFIX" "$(dirname "$loader")/wineserver" -k >/dev/null 2>&1 || true
