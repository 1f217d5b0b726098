#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix kept inside the build tree, so that tests never
# touch a user's own prefix. KESTRO_WINE_LOADER picks the 32-bit or the 64-bit loader. The exit
# code is Wine's, which carries the program's low 8 bits. Carriage returns are dropped from
# standard output so that test runners see plain lines.
set -o pipefail
loader="${KESTRO_WINE_LOADER:-/usr/lib/wine/wine}"
: "${KESTRO_WINEPREFIX:=$PWD/wineprefix}"
export WINEPREFIX="$KESTRO_WINEPREFIX"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

if ! "$loader" --version >/dev/null 2>&1; then
    echo "wine-run.sh: cannot start the Wine loader \"$loader\"." >&2
    if [ "$loader" = /usr/lib/wine/wine ]; then
        echo "This machine cannot run 32-bit Linux programs (its kernel has no 32-bit support)," >&2
        echo "so 32-bit Windows programs cannot run under Wine here. The Windows tests run in the" >&2
        echo "64-bit Windows build instead: cmake --preset win64 && cmake --build --preset win64 &&" >&2
        echo "ctest --preset win64" >&2
    fi
    exit 125
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    (
        flock 9
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            "$loader" wineboot -i >/dev/null 2>&1
            WINESERVER=$(dirname "$loader")/wineserver
            [ -x "$WINESERVER" ] || WINESERVER=wineserver
            "$WINESERVER" -w
        fi
    ) 9>"$WINEPREFIX.lock"
fi
"$loader" "$@" | tr -d '\r'
