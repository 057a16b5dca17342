#!/usr/bin/env bash
# Many files at once: the list window (i686 under Wine) over a folder, mhcalc -a
# sha256 -r over the same folder and sha256sum over the same files (named in the
# walk's order), one after the other in the same run, each file read from the
# page cache (the files are read once before), and what Wine itself costs: a
# plain i686 program that opens, reads and closes each file, hashing nothing.
#  1. SMALL files of 100 KiB (1000 by default);
#  2. LARGE files of LARGE_MIB MiB each (8 of 256 MiB by default).
# The window's time runs from the call that shows it until its summary is
# final (Wine's own start is not counted); the tools' from their start to
# their exit. The window is asked for its summary every 20 ms throughout.
# usage: bench/list_window/run.sh [SMALL [LARGE [LARGE_MIB]]]
set -u
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
cd "$ROOT"
SMALL=${1:-1000}
LARGE=${2:-8}
LARGE_MIB=${3:-256}
source scripts/setup.sh
BuildTree host >/dev/null || exit 1
cmake -S "$ROOT" -B build/win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" >/dev/null &&
  cmake --build build/win32 -j 2 --target verify_list_bench >/dev/null || exit 1

work=build/bench-files/list-window
python3 - "$work" "$SMALL" "$LARGE" "$LARGE_MIB" <<'PY' || exit 1
import os, sys
work, small, large, mib = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
def Make(folder, count, size):
    os.makedirs(folder, exist_ok=True)
    names = set("%05d.bin" % n for n in range(count))
    for name in os.listdir(folder):
        if name not in names or os.path.getsize(os.path.join(folder, name)) != size:
            os.remove(os.path.join(folder, name))
    block = os.urandom(1 << 20)
    for name in sorted(names):
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            with open(path, "wb") as f:
                left = size
                while left > 0:
                    f.write(block[:min(left, len(block))])
                    left -= min(left, len(block))
Make(os.path.join(work, "small"), small, 100 << 10)
Make(os.path.join(work, "large"), large, mib << 20)
PY

source bench/wine_timing.sh

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for set in small large; do
  count=$(ls "$work/$set" | wc -l)
  echo "== $set: $count files of $(stat -c %s "$work/$set/00000.bin") bytes"
  cat "$work/$set"/* >/dev/null
  folder="Z:$(echo "$ROOT/$work/$set" | tr / '\\')"
  window=$(scripts/wine-exec build/win32/bench/verify_list/verify_list_bench.exe --files "$folder" | tr -d '\r')
  echo "window: $window" | head -1
  windowSeconds=$(echo "$window" | sed -n 's/^seconds //p')
  # What any Windows program pays here to open and read the same files under Wine.
  (cd "$work" && sha256sum $set/* >"$set.sha256")
  listPath="Z:$(echo "$ROOT/$work/$set.sha256" | tr / '\\')"
  floor=$(scripts/wine-exec build/win32/bench/verify_list/verify_list_bench.exe --floor "$listPath" | tr -d '\r')
  floorSeconds=$(echo "$floor" | sed -n 's/^seconds //p')
  mhcalc=$(Seconds "$ROOT/build/host/tools/mhcalc/mhcalc" -a sha256 -r "$set")
  sha256sum=$(Seconds sh -c "ls $set/* | xargs sha256sum")
  awk -v w="$windowSeconds" -v f="$floorSeconds" -v m="$mhcalc" -v s="$sha256sum" 'BEGIN {
    printf "window %.2f s (opening and reading alone under Wine %.2f s), mhcalc -a sha256 -r %.2f s, sha256sum %.2f s;", w, f, m, s
    printf " window/sha256sum %.2f, mhcalc/sha256sum %.2f\n", w / s, m / s }'
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
