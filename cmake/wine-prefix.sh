# Sourced by wine-run.sh and wine-server.sh: the environment of every Wine program of the tests,
# and the build's one Wine prefix, made on first use.
#   KESTRO_WINE_LOADER  the 32-bit or the 64-bit loader (default: the 32-bit one)
#   KESTRO_WINEPREFIX   the prefix, inside the build folder
#   KESTRO_WINEDEBUG    Wine's debug channels, none by default
loader="${KESTRO_WINE_LOADER:-/usr/lib/wine/wine}"
: "${KESTRO_WINEPREFIX:=$PWD/wineprefix}"
export WINEPREFIX="$KESTRO_WINEPREFIX"
# Wine's own messages stay off unless a test asks for some (KESTRO_WINEDEBUG=+loaddll).
export WINEDEBUG="${KESTRO_WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# A program that crashes would start Wine's crash debugger, which waits for someone to look: the
# test would hang until its time-out. Without the debugger the program ends at once, with its
# exception code, and Wine's one line on it ("Unhandled page fault ...") names the crash.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winedbg.exe=d"
wineserver_program=$(dirname "$loader")/wineserver
[ -x "$wineserver_program" ] || wineserver_program=wineserver
# The display of the test run, written by wine-server.sh start.
display_file="$WINEPREFIX.display"

loader_runs() {
    # KESTRO_ASSUME_NO_32BIT=1: as on a machine that cannot run 32-bit programs (scripts/test.sh).
    if [ "${KESTRO_ASSUME_NO_32BIT:-}" != 1 ] || [ "$loader" != /usr/lib/wine/wine ]; then
        "$loader" --version >/dev/null 2>&1 && return 0
    fi
    echo "cannot start the Wine loader \"$loader\"." >&2
    if [ "$loader" = /usr/lib/wine/wine ]; then
        echo "This machine cannot run 32-bit Linux programs (its kernel has no 32-bit support)," >&2
        echo "so 32-bit Windows programs cannot run under Wine here. The Windows tests run in the" >&2
        echo "64-bit Windows build instead: cmake --preset win64 && cmake --build --preset win64 &&" >&2
        echo "ctest --preset win64" >&2
    fi
    return 1
}

# A new prefix links Desktop, Documents and the other user folders into the Linux home folder;
# folders of its own take their place, so that no test ever writes into a real home.
own_user_folders() {
    local link
    for link in "$WINEPREFIX"/drive_c/users/*/*; do
        if [ -L "$link" ]; then
            rm -f "$link" && mkdir "$link" || return 1
        fi
    done
}

# Makes the prefix once; the first start takes a while. Its server is waited for, so that the new
# registry is on disk before anything else starts.
prefix_ready() {
    [ -f "$WINEPREFIX/system.reg" ] && return 0
    mkdir -p "$WINEPREFIX"
    (
        flock 9
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            "$loader" wineboot -i >/dev/null 2>&1
            "$wineserver_program" -w
            own_user_folders
        fi
    ) 9>"$WINEPREFIX.lock"
    [ -f "$WINEPREFIX/system.reg" ] || {
        echo "could not make the Wine prefix $WINEPREFIX" >&2
        return 1
    }
}
