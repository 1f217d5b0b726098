# Sourced by the bench scripts; needs $work, the script's scratch folder.
#
# Prints "cpu_seconds wall_seconds max_rss_kb" of one command: CPU time and peak RSS from
# /usr/bin/time -v, the wall time to the nanosecond around it (time's own is in hundredths, too
# coarse for runs of a fifth of a second).
measure() {
    local start end
    start=$(date +%s%N)
    /usr/bin/time -v "$@" 2>"$work/time.txt" >/dev/null || { cat "$work/time.txt" >&2; exit 1; }
    end=$(date +%s%N)
    awk -F': ' -v w="$(( (end - start) / 1000 ))" '
        /User time/ {u=$2} /System time/ {s=$2} /Maximum resident/ {m=$2}
        END {printf "%.3f %.4f %d\n", u+s, w / 1e6, m}' "$work/time.txt"
}
