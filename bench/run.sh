#!/usr/bin/env bash
# Builds the benchmark, assembles the corpus and writes the table to bench/README.md.
#   bench/run.sh [runs]     (default 7 runs per cell; the median is reported)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build="$root/build/bench"
corpus="$build/corpus"
runs="${1:-7}"

need=()
for p in zlib1g-dev libdeflate-dev valgrind cmake ninja-build g++ python3; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
    apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${need[@]}"
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 >/dev/null
python3 "$here/make_corpus.py" "$corpus"

files=(GPL-3 Apache-2.0 LGPL-2.1 licences-all.txt headers.h anticheat.erl cmake-binary random.bin)
paths=()
for f in "${files[@]}"; do paths+=("$corpus/$f"); done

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

# CRC-32 from memory, ours against zlib's; then whole console runs against bsdtar and zipfile.
crc=$("$build/crc_bench" --runs 15 --mib 64)
console=$("$here/console_run.sh" "$runs" --peers | sed -n '/^Console run against bsdtar/,$p')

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
    echo "the instruction counts below are the steadier measure."
    echo
    echo "$table"
    echo
    echo "Instructions per input byte (callgrind, one compression, file reading subtracted):"
    echo
    echo "$ipb"
    echo
    echo "CRC-32 on 64 MiB in memory (\`crc_bench\`, median of 15 interleaved runs on the thread's"
    echo "CPU clock; the first row is the kernel the program picks, the tables are its fallback):"
    echo
    echo "$crc"
    echo
    echo "$console"
} > "$here/README.md"
cat "$here/README.md"
