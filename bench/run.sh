#!/usr/bin/env bash
# Builds the benchmark, assembles the corpus and writes the table to bench/README.md.
#   bench/run.sh [runs]     (default 7 runs per cell; the median is reported)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build="$root/build/bench"
corpus="$build/corpus"
runs="${1:-7}"

"$root/scripts/install-deps.sh" zlib1g-dev libdeflate-dev valgrind cmake ninja-build g++ python3 \
    libz-mingw-w64-dev g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine64

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 >/dev/null
# The same benchmarks for Windows: the product is the 32-bit build; the 64-bit one runs under
# 64-bit Wine where 32-bit programs cannot run. zlib is Debian's mingw-w64 build; there is no
# libdeflate for these targets.
for arch in i686 x86_64; do
    dir="$root/build/bench-win-$arch"
    cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch-w64-mingw32.cmake" >/dev/null
    cmake --build "$dir" -j2 >/dev/null
done
python3 "$here/make_corpus.py" "$corpus"

files=(GPL-3 Apache-2.0 LGPL-2.1 licences-all.txt headers.h anticheat.erl cmake-binary random.bin)
paths=()
for f in "${files[@]}"; do paths+=("$corpus/$f"); done

load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)
table=$("$build/deflate_bench" --runs "$runs" "${paths[@]}")

# Instructions per input byte from callgrind (wall times are noisy on shared machines): each
# engine compresses the file once, and a run that only reads the file is subtracted.
instructions() {
    local out="$build/callgrind.out"
    valgrind --tool=callgrind --callgrind-out-file="$out" \
        "$build/deflate_bench" --once "$1" "$2" >/dev/null 2>&1
    grep -E '^(summary|totals):' "$out" | head -1 | awk '{print $2}'
}
engines=(ours8 ours1 zlib8 zlib9 libdeflate8)
ipb="| file | ours -8 | ours -1 | zlib -8 | zlib -9 | libdeflate -8 |"$'\n'"|---|---:|---:|---:|---:|---:|"
for f in anticheat.erl GPL-3 licences-all.txt headers.h cmake-binary random.bin; do
    bytes=$(stat -c %s "$corpus/$f")
    base=$(instructions none "$corpus/$f")
    row="| $f |"
    for engine in "${engines[@]}"; do
        ir=$(instructions "$engine" "$corpus/$f")
        row+=" $(awk -v i="$ir" -v z="$base" -v b="$bytes" 'BEGIN { printf "%.1f", (i - z) / b }') |"
    done
    ipb+=$'\n'"$row"
done

# Small logs, the size most players send: one compression each, the engine's set-up included as
# a collection pays it (our state once per thread, libdeflate's compressor once, zlib's stream
# per entry).
small="| file | bytes | ours -8 | zlib -8 | libdeflate -8 |"$'\n'"|---|---:|---:|---:|---:|"
for f in small-4k.erl small-16k.erl Apache-2.0; do
    bytes=$(stat -c %s "$corpus/$f")
    base=$(instructions none "$corpus/$f")
    row="| $f | $bytes |"
    for engine in ours8 zlib8 libdeflate8; do
        ir=$(instructions "$engine" "$corpus/$f")
        row+=" $(awk -v i="$ir" -v z="$base" -v b="$bytes" 'BEGIN { printf "%.1f", (i - z) / b }') |"
    done
    small+=$'\n'"$row"
done

# Random data in memory on the thread's CPU clock, each round's times paired.
random=$("$build/deflate_bench" --cpu 31 "$corpus/random.bin")

# The Windows builds on logs and text (and random bytes): our level 8 against zlib's, and the
# CRC-32. The 32-bit build runs under 32-bit Wine where the machine runs 32-bit programs.
windows_paths() {
    local f
    for f in anticheat.erl headers.h licences-all.txt GPL-3 small-16k.erl small-4k.erl random.bin; do
        echo "Z:$(echo "$corpus/$f" | tr / '\\')"
    done
}
windows_tables() {
    local arch=$1 loader=$2 dir="$root/build/bench-win-$1"
    local -a run=(env KESTRO_WINEPREFIX="$dir/wineprefix" KESTRO_WINE_LOADER="$loader"
                  bash "$root/cmake/wine-run.sh")
    mapfile -t paths < <(windows_paths)
    "${run[@]}" "$dir/deflate_bench.exe" --runs "$runs" "${paths[@]}"
    echo
    "${run[@]}" "$dir/crc_bench.exe" --runs 15 --mib 64
}
if /lib/ld-linux.so.2 --help >/dev/null 2>&1 && /usr/lib/wine/wine --version >/dev/null 2>&1; then
    win32=$(windows_tables i686 /usr/lib/wine/wine)
else
    win32="Not run on this machine: its kernel cannot run 32-bit programs (no 32-bit loader, so 32-bit
Wine cannot start). The 32-bit benchmark is built (build/bench-win-i686/deflate_bench.exe and
crc_bench.exe), and this script runs it on a machine that can. The 64-bit Windows build of the
same sources below checks the Windows benchmark itself; it does not stand for the 32-bit speed."
fi
win64=$(windows_tables x86_64 /usr/lib/wine/wine64)

# CRC-32 from memory, ours against zlib's; then whole console runs against bsdtar and zipfile.
crc=$("$build/crc_bench" --runs 15 --mib 64)
console=$("$here/console_run.sh" "$runs" --peers | sed -n '/^Console run against bsdtar/,$p')
threads=$("$here/threads_run.sh" "$runs")

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
{
    echo "# Deflate benchmark"
    echo
    echo "Our compressor at levels 8 and 1 against zlib's raw deflate at levels 8 and 9 and libdeflate"
    echo "at level 8, on a corpus that \`bench/run.sh\` assembles from files Debian packages ship"
    echo "(licence texts, the C headers in /usr/include concatenated, the cmake binary), a synthetic"
    echo "5 MiB anti-cheat error log and 2 MiB of random bytes (fixed seeds, \`make_corpus.py\`)."
    echo "Each cell: speed of compression from memory to memory (median of $runs interleaved rounds,"
    echo "each round running every compressor once), the median of the rounds' ratios of zlib -8's"
    echo "time to the compressor's (above 1: faster than zlib -8), and compressed size over original"
    echo "size. Run it again with \`bench/run.sh\`; it rewrites this file."
    echo
    echo "Machine: $cpu, $(nproc) cores shared with other work, so wall times are noisy;"
    echo "the instruction counts below are the steadier measure. Load average when the timings"
    echo "began: $load_at_start (1, 5 and 15 minutes)."
    echo
    echo "$table"
    echo
    echo "Instructions per input byte (callgrind, one compression, file reading subtracted):"
    echo
    echo "$ipb"
    echo
    echo "Small logs, the size most players send: instructions per input byte of one compression"
    echo "(callgrind, file reading subtracted), each engine's set-up included as a collection pays it:"
    echo "our state and output buffer once per thread, libdeflate's compressor once, zlib's stream"
    echo "per entry. The harness's output buffers are left uninitialised for every engine."
    echo
    echo "$small"
    echo
    echo "Random data in memory (\`deflate_bench --cpu 31\`, the thread's CPU clock, interleaved"
    echo "rounds; each cell the median of the rounds' time ratios, first and third quartile in"
    echo "brackets; the last column above 1 means ours is faster than libdeflate -8):"
    echo
    echo "$random"
    echo
    echo "CRC-32 on 64 MiB in memory (\`crc_bench\`, median of 15 interleaved runs on the thread's"
    echo "CPU clock; the first row is the kernel the program picks, the tables are its fallback):"
    echo
    echo "$crc"
    echo
    echo "## The Windows builds"
    echo
    echo "The same benchmarks built with mingw-w64 against Debian's mingw-w64 zlib (there is no"
    echo "libdeflate for these targets), timed on the wall clock (Windows counts a thread's CPU time"
    echo "in scheduler ticks), under Wine. Columns as in the first table."
    echo
    echo "### 32-bit (the product's build)"
    echo
    echo "$win32"
    echo
    echo "### 64-bit, under 64-bit Wine"
    echo
    echo "$win64"
    echo
    echo "$console"
    echo
    echo "## One large log by thread count"
    echo
    echo "$threads"
} > "$here/README.md"
cat "$here/README.md"
