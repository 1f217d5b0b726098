#!/usr/bin/env bash
# Signs a Windows program in place with Authenticode (SHA-256), for the release command:
#   sign-exe.sh FILE.exe
# with the certificate and key of the PKCS#12 file KESTRO_SIGN_PFX, whose password is
# KESTRO_SIGN_PASSWORD, and a time stamp from KESTRO_SIGN_TIMESTAMP_URL when that is set.
# The password never appears on a command line (where any user could read it) or in the output:
# the signing tool reads it from a pipe.
set -euo pipefail

fail() {
    echo "sign-exe.sh: $*" >&2
    exit 1
}

[ $# -eq 1 ] || fail "usage: sign-exe.sh FILE.exe"
program=$1
[ -f "$program" ] || fail "no program \"$program\""
[ -n "${KESTRO_SIGN_PFX:-}" ] || fail "KESTRO_SIGN_PFX names no certificate"
[ -r "$KESTRO_SIGN_PFX" ] || fail "cannot read the certificate \"$KESTRO_SIGN_PFX\""
[ -n "${KESTRO_SIGN_PASSWORD+set}" ] || fail "KESTRO_SIGN_PASSWORD is not set"
command -v osslsigncode >/dev/null || fail "osslsigncode is missing (Debian osslsigncode, scripts/install-deps.sh)"

timestamp=()
[ -n "${KESTRO_SIGN_TIMESTAMP_URL:-}" ] && timestamp=(-ts "$KESTRO_SIGN_TIMESTAMP_URL")

signed="$program.signing"
rm -f "$signed"
trap 'rm -f "$signed"' EXIT
if ! osslsigncode sign -pkcs12 "$KESTRO_SIGN_PFX" -readpass <(printf '%s' "$KESTRO_SIGN_PASSWORD") \
    -h sha256 -n "Kestro GameGuard ERL Collector" "${timestamp[@]}" \
    -in "$program" -out "$signed" >"$signed.log" 2>&1; then
    reason=$(grep -v '^$' "$signed.log" | tail -n 3 | tr '\n' ' ')
    rm -f "$signed.log"
    fail "cannot sign \"$program\" with \"$KESTRO_SIGN_PFX\": $reason"
fi
rm -f "$signed.log"
mv "$signed" "$program"
echo "sign-exe.sh: signed \"$program\" with \"$KESTRO_SIGN_PFX\"${KESTRO_SIGN_TIMESTAMP_URL:+, time-stamped by $KESTRO_SIGN_TIMESTAMP_URL}" >&2
