#!/usr/bin/env bash
# Makes a release of the 32-bit product from the commit that is checked out, into dist/ (emptied
# first):
#   kestro-VERSION-win32.zip    kestro.exe, without its debug information, and the pages for
#                               support staff: README.txt (English) and README-ko.txt (Korean)
#   SHA256SUMS                  the checksum of the archive, the one file that is handed out
#   kestro-VERSION-win32.debug  the program's debug information, which kestro.exe names (its debug
#                               link): put the two side by side to read a crash address
#   kestro-VERSION-win32.debug.sha256  the debug file's checksum, kept apart from what is published
# VERSION is the program's own, read from its version resource. The same commit gives the same
# bytes from any folder at any time: the archive's file times are the commit's.
#
# Environment:
#   KESTRO_SIGN_PFX, KESTRO_SIGN_PASSWORD  sign kestro.exe with Authenticode (a PKCS#12 file and
#                                          its password) before it is packed; unsigned without
#   KESTRO_SIGN_TIMESTAMP_URL              a time-stamp server for the signature (RFC 3161)
#   KESTRO_SUPPORT_MAILBOX                 the mailbox the English dialog names (a placeholder
#                                          that reaches nobody otherwise)
# The builds' output goes to build/release.log, shown when a build fails.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
    echo "release: $*" >&2
    exit 1
}

# quietly LOG-LABEL COMMAND...: the command's output goes to the log; on failure its end is shown.
build_log=build/release.log
quietly() {
    local what=$1
    shift
    echo "== $what: $*" >>"$build_log"
    if ! "$@" >>"$build_log" 2>&1; then
        tail -n 40 "$build_log" >&2
        fail "cannot $what (the whole output is in $build_log)"
    fi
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

# The placeholder reaches nobody: a release that names it is said so now and in the last line.
placeholder=$(sed -n 's/^set(KESTRO_SUPPORT_MAILBOX_PLACEHOLDER "\(.*\)")$/\1/p' cmake/KestroSupportMailbox.cmake)
mailbox=(-UKESTRO_SUPPORT_MAILBOX)
mailbox_warning=""
if [ -n "${KESTRO_SUPPORT_MAILBOX:-}" ] && [ "$KESTRO_SUPPORT_MAILBOX" != "$placeholder" ]; then
    mailbox=(-DKESTRO_SUPPORT_MAILBOX="$KESTRO_SUPPORT_MAILBOX")
else
    mailbox_warning="WARNING: the English dialog names the placeholder mailbox $placeholder, which reaches nobody; release again with KESTRO_SUPPORT_MAILBOX=support@your-domain.example bash scripts/release.sh"
    echo "release: $mailbox_warning" >&2
fi

mkdir -p build
: >"$build_log"
echo "release: building the 32-bit program (build/release) and kzip (build/release-tools); output in $build_log"
quietly "configure the product (build/release)" cmake --preset release "${mailbox[@]}"
quietly "build the product (build/release)" cmake --build --preset release -j "$(nproc)"
quietly "configure the tools (build/release-tools)" cmake --preset release-tools
quietly "build the tools (build/release-tools)" cmake --build --preset release-tools -j "$(nproc)"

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
# The pages are read on Windows: CRLF line ends. The Korean one starts with a byte-order mark, so
# that Notepad reads it as UTF-8 on every Windows.
pages=(README.txt README-ko.txt)
for page in "${pages[@]}"; do
    sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' "release/$page" >"$stage/$page"
done
[ "$(head -c 3 "$stage/README-ko.txt" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
    fail "release/README-ko.txt does not start with the UTF-8 byte-order mark"
chmod 0644 "$stage/kestro.exe" "${pages[@]/#/$stage/}"

rm -rf dist
mkdir dist
build/release-tools/tools/kzip --time "$SOURCE_DATE_EPOCH" "dist/$name.zip" \
    "$stage/kestro.exe" "${pages[@]/#/$stage/}" || fail "cannot write dist/$name.zip"
cp "$debug_file" "dist/$name.debug"
chmod 0644 "dist/$name.debug"
# SHA256SUMS checks what a support team publishes; the debug file stays in-house with its own sum.
(cd dist && sha256sum "$name.zip" >SHA256SUMS) || fail "cannot write dist/SHA256SUMS"
(cd dist && sha256sum "$name.debug" >"$name.debug.sha256") || fail "cannot write dist/$name.debug.sha256"

wrote="wrote dist/$name.zip ($state kestro.exe, README.txt, README-ko.txt), dist/SHA256SUMS, dist/$name.debug and dist/$name.debug.sha256"
if [ -n "$mailbox_warning" ]; then
    echo "release: $wrote" >&2
    echo "release: $mailbox_warning" >&2
else
    echo "release: $wrote"
fi
