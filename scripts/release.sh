#!/usr/bin/env bash
# Makes a release of the 32-bit product from the commit that is checked out, into dist/ (emptied
# first):
#   kestro-VERSION-win32.zip    kestro.exe, without its debug information, and README.txt for
#                               support staff
#   kestro-VERSION-win32.debug  the program's debug information, which kestro.exe names (its debug
#                               link): put the two side by side to read a crash address
#   SHA256SUMS                  the checksums of both
# VERSION is the program's own, read from its version resource. The same commit gives the same
# bytes from any folder at any time: the archive's file times are the commit's.
#
# Environment:
#   KESTRO_SIGN_PFX, KESTRO_SIGN_PASSWORD  sign kestro.exe with Authenticode (a PKCS#12 file and
#                                          its password) before it is packed; unsigned without
#   KESTRO_SIGN_TIMESTAMP_URL              a time-stamp server for the signature (RFC 3161)
#   KESTRO_SUPPORT_MAILBOX                 the mailbox the English dialog names (a placeholder
#                                          that reaches nobody otherwise)
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
    echo "release: $*" >&2
    exit 1
}

# What signing needs is checked before anything is built.
signing=no
if [ -n "${KESTRO_SIGN_PFX:-}" ]; then
    [ -r "$KESTRO_SIGN_PFX" ] || fail "cannot read the certificate \"$KESTRO_SIGN_PFX\" (KESTRO_SIGN_PFX)"
    [ -n "${KESTRO_SIGN_PASSWORD+set}" ] ||
        fail "KESTRO_SIGN_PFX is set but KESTRO_SIGN_PASSWORD is not (set it, empty for none)"
    signing=yes
elif [ -n "${KESTRO_SIGN_PASSWORD+set}" ]; then
    fail "KESTRO_SIGN_PASSWORD is set but KESTRO_SIGN_PFX is not"
fi

if [ "$(id -u)" -eq 0 ]; then
    bash scripts/install-deps.sh || fail "scripts/install-deps.sh failed"
else
    sudo bash scripts/install-deps.sh || fail "scripts/install-deps.sh failed"
fi

# The file times in the archive: the commit's, so that a later build gives the same bytes.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
        fail "not a git checkout: cannot take the file times from the commit (set SOURCE_DATE_EPOCH)"
fi
if [ -n "$(git status --porcelain --untracked-files=no 2>/dev/null)" ]; then
    echo "release: the checkout has uncommitted changes: this release is not the commit's" >&2
fi

mailbox=(-UKESTRO_SUPPORT_MAILBOX)
[ -n "${KESTRO_SUPPORT_MAILBOX:-}" ] && mailbox=(-DKESTRO_SUPPORT_MAILBOX="$KESTRO_SUPPORT_MAILBOX")
cmake --preset release "${mailbox[@]}" >/dev/null || fail "cannot configure the product (build/release)"
cmake --build --preset release || fail "cannot build the product (build/release)"
cmake --preset release-tools >/dev/null || fail "cannot configure the tools (build/release-tools)"
cmake --build --preset release-tools || fail "cannot build the tools (build/release-tools)"

program=build/release/kestro.exe
version=$(python3 scripts/pe_image.py version "$program") || fail "cannot read the version of $program"
name=kestro-$version-win32
debug_file=build/release/$name.debug
[ -f "$debug_file" ] || fail "the debug file \"$debug_file\" is missing (the build names it by the project's version)"

stage=build/release/stage
rm -rf "$stage"
mkdir -p "$stage"
cp "$program" "$stage/kestro.exe"
if [ "$signing" = yes ]; then
    bash scripts/sign-exe.sh "$stage/kestro.exe" || fail "cannot sign $program"
    state="signed"
else
    echo "release: no certificate given (KESTRO_SIGN_PFX, KESTRO_SIGN_PASSWORD): kestro.exe is not signed" >&2
    state="unsigned"
fi
# The text is read on Windows: CRLF line ends.
sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' release/README.txt >"$stage/README.txt"
chmod 0644 "$stage/kestro.exe" "$stage/README.txt"

rm -rf dist
mkdir dist
build/release-tools/tools/kzip --time "$SOURCE_DATE_EPOCH" "dist/$name.zip" \
    "$stage/kestro.exe" "$stage/README.txt" || fail "cannot write dist/$name.zip"
cp "$debug_file" "dist/$name.debug"
chmod 0644 "dist/$name.debug"
(cd dist && sha256sum "$name.zip" "$name.debug" >SHA256SUMS) || fail "cannot write dist/SHA256SUMS"

echo "release: wrote dist/$name.zip ($state kestro.exe, README.txt), dist/$name.debug and dist/SHA256SUMS"
