#!/usr/bin/env bash
# Checks the release command on the commit that is checked out (the test command runs this):
#   1. two clones of the commit, in two folders of different names and depths, each make a release
#      (scripts/release.sh) one after the other: their dist/ folders must be byte for byte the same;
#   2. the released kestro.exe is hardened and names its debug file (tests/wine/pe_hardening_test.py
#      on the program inside the archive);
#   3. a release signed with a throw-away self-signed certificate: the signature inside the archive
#      verifies, the password shows nowhere in the output, and the signed program runs under Wine
#      where this machine can run 32-bit programs.
# Uncommitted changes are not part of a clone: commit first. Exits with 1 when a check fails.
set -uo pipefail
cd "$(dirname "$0")/.."
checkout=$(pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/kestro-release-check.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "check-release: FAILED: $*" >&2
    failures=$((failures + 1))
}

# clone_and_release FOLDER LOG [environment...]: a clone of the commit in FOLDER, released there.
clone_and_release() {
    local folder=$1 log=$2
    shift 2
    git clone --quiet --no-hardlinks "$checkout" "$folder" || return 1
    (cd "$folder" && env "$@" bash scripts/release.sh) >"$log" 2>&1
}

echo "check-release: $(git rev-parse --short HEAD): two clones released one after the other"
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "check-release: the checkout has uncommitted changes; the clones hold the commit only"
fi
first=$work/a/kestro
second=$work/second/place/Kestro-Other
started=$(date +%s)
clone_and_release "$first" "$work/first.log" || { cat "$work/first.log"; fail "the first release failed"; }
clone_and_release "$second" "$work/second.log" || { cat "$work/second.log"; fail "the second release failed"; }
echo "check-release: both released in $(($(date +%s) - started)) s"

if [ "$failures" -eq 0 ]; then
    if diff -r "$first/dist" "$second/dist" >/dev/null; then
        echo "check-release: the two dist/ folders are byte for byte the same:"
        sed 's/^/    /' "$first/dist/SHA256SUMS"
    else
        fail "the two releases differ:"
        cmp -l "$first/dist"/*.zip "$second/dist"/*.zip | head -n 5 >&2
        diff "$first/dist/SHA256SUMS" "$second/dist/SHA256SUMS" >&2
    fi
    tail -n 1 "$work/first.log"
fi

archive=$(ls "$first"/dist/kestro-*-win32.zip 2>/dev/null | head -n 1)
debug_file=$(ls "$first"/dist/kestro-*-win32.debug 2>/dev/null | head -n 1)
if [ -n "$archive" ] && [ -n "$debug_file" ]; then
    unpacked=$work/unpacked
    mkdir -p "$unpacked"
    python3 -m zipfile -e "$archive" "$unpacked" || fail "cannot unpack $archive"
    cp "$debug_file" "$unpacked/"
    if KESTRO_SOURCE_DIR=$first KESTRO_BINARY_DIR=$first/build/release \
        python3 tests/wine/pe_hardening_test.py "$unpacked/kestro.exe" i386 \
        "$unpacked/$(basename "$debug_file")" i686-w64-mingw32-nm >"$work/hardening.log" 2>&1; then
        echo "check-release: the released kestro.exe is hardened (tests/wine/pe_hardening_test.py)"
    else
        cat "$work/hardening.log" >&2
        fail "the released kestro.exe is not hardened as it must be"
    fi
fi

# A signed release, in the first clone again (its build is reused).
password="check-release $$ pass"
certificates=$work/certificates
mkdir -p "$certificates"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Kestro release check" \
    -addext extendedKeyUsage=codeSigning -keyout "$certificates/key.pem" \
    -out "$certificates/certificate.pem" >/dev/null 2>&1 &&
    openssl pkcs12 -export -inkey "$certificates/key.pem" -in "$certificates/certificate.pem" \
        -out "$certificates/signer.pfx" -passout "pass:$password" ||
    fail "openssl could not make a throw-away certificate"
if (cd "$first" && KESTRO_SIGN_PFX="$certificates/signer.pfx" KESTRO_SIGN_PASSWORD="$password" \
    bash scripts/release.sh) >"$work/signed.log" 2>&1; then
    grep -qF "$password" "$work/signed.log" && fail "the signed release printed the password"
    tail -n 1 "$work/signed.log" | grep -q "(signed kestro.exe" || fail "the release does not say it signed"
    signed=$work/signed
    mkdir -p "$signed"
    python3 -m zipfile -e "$first"/dist/kestro-*-win32.zip "$signed"
    if osslsigncode verify -in "$signed/kestro.exe" -CAfile "$certificates/certificate.pem" \
        >"$work/verify.log" 2>&1; then
        echo "check-release: the signed release's kestro.exe verifies (osslsigncode verify)"
    else
        cat "$work/verify.log" >&2
        fail "the signature of the signed release does not verify"
    fi
    if /lib/ld-linux.so.2 --help >/dev/null 2>&1; then
        prefix=$work/wineprefix
        if WINEPREFIX=$prefix WINEDEBUG=-all /usr/lib/wine/wine "$signed/kestro.exe" -h 2>/dev/null |
            tr -d '\r' | head -n 1 | grep -q '^GameGuard ERL Collector$'; then
            echo "check-release: the signed kestro.exe runs under Wine"
        else
            fail "the signed kestro.exe does not run under Wine"
        fi
        WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null
    else
        echo "check-release: the signed kestro.exe is not run: this machine cannot run 32-bit programs" \
            "(the Windows tests run a signed 64-bit build under Wine: wine_kestro_exe_signed)"
    fi
else
    cat "$work/signed.log" >&2
    fail "the signed release failed"
fi

if [ "$failures" -ne 0 ]; then
    echo "check-release: $failures check(s) failed" >&2
    exit 1
fi
echo "check-release: passed"
