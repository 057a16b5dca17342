#!/usr/bin/env bash
# The window with large files, i686 under Wine:
#  1. wall time of the real main dialog for 1 GiB of noise dropped on it, until
#     the last box holds its result, against MD2 alone over the same file in the
#     same run (window_file_bench.exe);
#  2. the real program with a sparse 3 GiB file chosen through "...": the
#     slowest of the answers to a message sent every 0.1 s from another process
#     while it hashes, and the process's peak resident memory against the idle
#     window (live.py).
# usage: bench/window_file/run.sh
set -u
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
cd "$ROOT"
source scripts/setup.sh
cmake -S "$ROOT" -B build/win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" >/dev/null &&
  cmake --build build/win32 -j 2 --target MorvaneHashCalc window_probe window_file_bench >/dev/null || exit 1

files=build/bench-files
mkdir -p "$files"
noise=$files/window-noise-1g.bin
sparse=$files/window-sparse-3g.bin
[ -f "$noise" ] || head -c $((1024 * 1024 * 1024)) /dev/urandom >"$noise"
[ -f "$sparse" ] || truncate -s $((3 * 1024 * 1024 * 1024)) "$sparse"

export LANG=C.UTF-8
source scripts/wine-env.sh
trap 'StopWine; StopDisplay' EXIT
StartDisplay
StartWine || exit 1

echo "== 1 GiB dropped on the window against MD2 alone"
scripts/wine-exec build/win32/bench/window_file/window_file_bench.exe "Z:$ROOT/$noise" | tr -d '\r'
echo "== 3 GiB through \"...\": responsiveness and memory"
python3 bench/window_file/live.py build/win32/app/MorvaneHashCalc.exe build/win32/tests/gui/window_probe.exe \
  "$ROOT/$sparse"
