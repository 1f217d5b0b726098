#!/usr/bin/env bash
# Checks the release command on the commit that is checked out (the test command runs this):
#   1. the release is the same bytes from any folder: a clone of the commit makes a release
#      (scripts/release.sh), and its kestro.exe and debug file must be byte for byte those of a
#      second folder of another name and depth. That folder is the checkout's own build of the
#      product when the caller names one (KESTRO_RELEASE_CHECK_BUILD, as the test command does with
#      build/win32) and the checkout holds no uncommitted changes; otherwise a second clone makes a
#      release of its own and the two dist/ folders must be the same. A second release in the
#      first clone must give its dist/ again: the packing is repeatable too;
#   2. the archive holds the program and both pages for support staff, the Korean one with its
#      byte-order mark; the released kestro.exe is hardened and names its debug file
#      (tests/wine/pe_hardening_test.py on the program inside the archive);
#   3. a release signed with a throw-away self-signed certificate: the signature inside the archive
#      verifies and the password shows nowhere in the output;
#   4. where this machine can run 32-bit programs, the released and the signed kestro.exe each run
#      under Wine: their usage, and a real console collection whose archive is read back. An
#      unknown game code would prove little: it ends before the program does any work.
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

# shellcheck source=scripts/machine.sh
. scripts/machine.sh

# runs_under_wine EXE WHAT: EXE's usage, and a console collection of two logs into an archive
# that Python's reader must find whole. A crash ends the program at once (no crash debugger).
runs_under_wine() {
    local exe=$1 what=$2 place=$work/run-$2 output status
    mkdir -p "$place/game/Client.Win32/GameGuard"
    printf 'first log\r\n' >"$place/game/Client.Win32/GameGuard/one.erl"
    printf 'second log\r\n' >"$place/game/Client.Win32/GameGuard/two.erl"
    # In the environment every Wine program of the tests has (cmake/wine-prefix.sh: no crash
    # debugger, no Wine messages, user folders of the prefix's own), in a prefix of this check's.
    wine_run() {
        (
            KESTRO_WINEPREFIX=$work/wineprefix
            . "$checkout/cmake/wine-prefix.sh"
            prefix_ready && timeout 300 "$loader" "$@" </dev/null 2>&1 | tr -d '\r'
        )
    }
    if ! wine_run "$exe" -h | head -n 1 | grep -q '^GameGuard ERL Collector$'; then
        fail "the $what kestro.exe does not show its usage under Wine"
        return
    fi
    output=$(cd "$place" && wine_run "$exe" -game:TKT -basedir:game -out:collected.zip)
    status=$?
    if [ "$status" -ne 0 ] || ! grep -q 'wrote .* with 2 logs' <<<"$output"; then
        fail "the $what kestro.exe did not collect (exit $status): $output"
        return
    fi
    if ! python3 -c 'import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None and sorted(z.namelist()) == ["one.erl", "two.erl"], z.namelist()' \
        "$place/collected.zip"; then
        fail "the $what kestro.exe wrote an archive that does not read back"
        return
    fi
    echo "check-release: the $what kestro.exe runs under Wine: usage, and a console collection"
}

# clone_and_release FOLDER LOG [environment...]: a clone of the commit in FOLDER, released there.
clone_and_release() {
    local folder=$1 log=$2
    shift 2
    git clone --quiet --no-hardlinks "$checkout" "$folder" || return 1
    (cd "$folder" && env "$@" bash scripts/release.sh) >"$log" 2>&1
}

# same_dist FIRST SECOND: the two dist/ folders are byte for byte the same.
same_dist() {
    if diff -r "$1" "$2" >/dev/null; then
        return 0
    fi
    cmp -l "$1"/*.zip "$2"/*.zip | head -n 5 >&2
    diff "$1/SHA256SUMS" "$2/SHA256SUMS" >&2
    return 1
}

# same_program DIST BUILD: the program and the debug file released in DIST are BUILD's.
same_program() {
    local unpacked=$work/compared debug
    mkdir -p "$unpacked"
    python3 -m zipfile -e "$1"/kestro-*-win32.zip "$unpacked" || return 1
    cmp "$unpacked/kestro.exe" "$2/kestro.exe" || return 1
    for debug in "$1"/kestro-*-win32.debug; do
        cmp "$debug" "$2/$(basename "$debug")" || return 1
    done
}

commit=$(git rev-parse --short HEAD)
build=${KESTRO_RELEASE_CHECK_BUILD:-}
if [ -n "$build" ] && [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "check-release: the checkout has uncommitted changes, so its $build is not the commit's:" \
        "a second clone is released instead"
    build=
elif [ -z "$build" ] && [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "check-release: the checkout has uncommitted changes; the clones hold the commit only"
fi
first=$work/a/kestro
second=$work/second/place/Kestro-Other
started=$(date +%s)
echo "check-release: $commit: a clone released in $first"
clone_and_release "$first" "$work/first.log" || { cat "$work/first.log"; fail "the release failed"; }
echo "check-release: released in $(($(date +%s) - started)) s"

if [ "$failures" -eq 0 ] && [ -n "$build" ]; then
    if [ -f "$build/kestro.exe" ] && same_program "$first/dist" "$build"; then
        echo "check-release: the released kestro.exe and debug file are byte for byte those of" \
            "the checkout's $build"
    else
        fail "the release differs from the checkout's $build (or it has no kestro.exe)"
    fi
elif [ "$failures" -eq 0 ]; then
    clone_and_release "$second" "$work/second.log" || { cat "$work/second.log"; fail "the second release failed"; }
    if [ "$failures" -eq 0 ]; then
        if same_dist "$first/dist" "$second/dist"; then
            echo "check-release: the two clones' dist/ folders are byte for byte the same"
        else
            fail "the two clones' releases differ"
        fi
    fi
fi
if [ "$failures" -eq 0 ]; then
    cp -r "$first/dist" "$work/first-dist"
    (cd "$first" && bash scripts/release.sh) >"$work/again.log" 2>&1 ||
        { cat "$work/again.log"; fail "the second release in the first clone failed"; }
    if same_dist "$work/first-dist" "$first/dist"; then
        echo "check-release: a second release in the same clone gives the same dist/:"
        sed 's/^/    /' "$first/dist/SHA256SUMS"
    else
        fail "a second release in the same clone differs from the first"
    fi
    # What it wrote, and the mailbox warning where the release still names the placeholder.
    grep -E '^release: (wrote|WARNING)' "$work/first.log" | tail -n 2
fi

archive=$(ls "$first"/dist/kestro-*-win32.zip 2>/dev/null | head -n 1)
debug_file=$(ls "$first"/dist/kestro-*-win32.debug 2>/dev/null | head -n 1)
if [ -n "$archive" ] && [ -n "$debug_file" ]; then
    unpacked=$work/unpacked
    mkdir -p "$unpacked"
    python3 -m zipfile -e "$archive" "$unpacked" || fail "cannot unpack $archive"
    cp "$debug_file" "$unpacked/"
    # The archive is what players and support staff get: the program and the two pages.
    if python3 -c 'import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert sorted(z.namelist()) == ["README-ko.txt", "README.txt", "kestro.exe"], z.namelist()
    assert z.read("README-ko.txt").startswith(b"\xef\xbb\xbf"), "README-ko.txt has no byte-order mark"' \
        "$archive"; then
        echo "check-release: the archive holds kestro.exe, README.txt and README-ko.txt (UTF-8 with" \
            "its byte-order mark)"
    else
        fail "the archive does not hold kestro.exe and both pages as it must"
    fi
    if KESTRO_SOURCE_DIR=$first KESTRO_BINARY_DIR=$first/build/release \
        python3 tests/wine/pe_hardening_test.py "$unpacked/kestro.exe" i386 \
        "$unpacked/$(basename "$debug_file")" i686-w64-mingw32-nm >"$work/hardening.log" 2>&1; then
        echo "check-release: the released kestro.exe is hardened (tests/wine/pe_hardening_test.py)"
    else
        cat "$work/hardening.log" >&2
        fail "the released kestro.exe is not hardened as it must be"
    fi
    can_run_32bit && runs_under_wine "$unpacked/kestro.exe" released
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
    grep '^release: wrote' "$work/signed.log" | grep -q "(signed kestro.exe" ||
        fail "the release does not say it signed"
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
    if can_run_32bit; then
        runs_under_wine "$signed/kestro.exe" signed
    else
        echo "check-release: the released and the signed kestro.exe are not run: this machine" \
            "cannot run 32-bit programs (the Windows tests run a signed 64-bit build under Wine:" \
            "wine_kestro_exe_signed)"
    fi
else
    cat "$work/signed.log" >&2
    fail "the signed release failed"
fi

can_run_32bit && WINEPREFIX=$work/wineprefix /usr/lib/wine/wineserver -k 2>/dev/null
if [ "$failures" -ne 0 ]; then
    echo "check-release: $failures check(s) failed" >&2
    exit 1
fi
echo "check-release: passed"
