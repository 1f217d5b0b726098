#!/usr/bin/env bash
# Builds the Linux port when needed and runs it with the given options, for example
#   ./run.sh -game:TKT -basedir:"$HOME/Games/TKT"
# writes TKT_erl.zip into the current folder. The exit code is the program's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if ! command -v cmake >/dev/null || ! command -v ninja >/dev/null || ! command -v g++ >/dev/null; then
    echo "run.sh: installing the native build tools (cmake, ninja, g++)" >&2
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd=sudo
    $sudo_cmd apt-get update -q >&2
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q cmake ninja-build g++ >&2
fi

# Configure without tests so that running the program needs nothing beyond the compiler.
if [ ! -f "$here/build/run/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$here/build/run" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >&2
fi
cmake --build "$here/build/run" --target kestro -j 2 >&2
exec "$here/build/run/kestro" "$@"
