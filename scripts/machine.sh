# Sourced by the scripts that ask what this machine can run.
#   can_run_32bit   true where the kernel runs 32-bit Linux programs, so 32-bit Wine starts;
#                   KESTRO_ASSUME_NO_32BIT=1 answers as a machine that cannot, to see what such a
#                   machine (and its CI) does
can_run_32bit() {
    [ "${KESTRO_ASSUME_NO_32BIT:-}" != 1 ] && /lib/ld-linux.so.2 --help >/dev/null 2>&1
}
