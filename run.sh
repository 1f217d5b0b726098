#!/usr/bin/env bash
# Builds the Linux port when needed and runs it with the given options. From the checkout,
#   ./run.sh -game:TKT -basedir:examples/TKT -out:build/TKT_erl.zip
# collects the sample install folder into build/TKT_erl.zip. The exit code is the program's.
# Only the program speaks once it is built: the first build says one line, and the build's output
# goes to build/run/build.log, shown only when the build fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$here/build/run
log=$build/build.log

if ! command -v cmake >/dev/null || ! command -v ninja >/dev/null || ! command -v g++ >/dev/null; then
    echo "run.sh: installing the native build tools (cmake, ninja, g++)" >&2
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd=sudo
    $sudo_cmd apt-get update -q >&2
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q cmake ninja-build g++ >&2
fi

build_program() {
    # Configured without tests so that running the program needs nothing beyond the compiler.
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
    fi
    cmake --build "$build" --target kestro -j 2
}

mkdir -p "$build"
[ -x "$build/kestro" ] || echo "run.sh: building the Linux port, once (its output goes to build/run/build.log)" >&2
if ! build_program >"$log" 2>&1; then
    cat "$log" >&2
    echo "run.sh: the build failed; its output is above and in $log" >&2
    exit 1
fi
exec "$build/kestro" "$@"
