#!/usr/bin/env bash
# The window with large files, i686 under Wine:
#  1. the real main dialog with 1 GiB of noise dropped on it: the time until
#     each box holds its result, against MD2 alone (a) and the ten beside MD2
#     alone (b) through the same job over the same file in the same run
#     (window_file_bench.exe), and sha256sum over the same cached file before
#     and after;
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

# Seconds of sha256sum over the file, read from the page cache.
Sha256sum() {
  /usr/bin/time -f "%e" sha256sum "$noise" 2>&1 >/dev/null | tail -n 1
}

echo "== 1 GiB dropped on the window: each box against (a) MD2 alone and (b) the ten alone; $(nproc) cores," \
  "load $(cut -d' ' -f1-3 /proc/loadavg)"
cat "$noise" >/dev/null
before=$(Sha256sum)
scripts/wine-exec build/win32/bench/window_file/window_file_bench.exe "Z:$ROOT/$noise" | tr -d '\r'
echo "sha256sum over the same file: ${before} s before, $(Sha256sum) s after; load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== 3 GiB through \"...\": responsiveness and memory"
python3 bench/window_file/live.py build/win32/app/MorvaneHashCalc.exe build/win32/tests/gui/window_probe.exe \
  "$ROOT/$sparse"
