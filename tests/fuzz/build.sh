#!/usr/bin/env bash
# Configures and builds every fuzz target with clang into a folder (default build/fuzz):
#   tests/fuzz/build.sh [folder [cmake options...]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$(cd "$here/../.." && pwd)/build/fuzz}
shift || true
cmake -S "$here" -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None "$@" >/dev/null
cmake --build "$out" -j 2
