#!/usr/bin/env bash
# Checking a list of 100,000 lines: the verify window (i686 under Wine), mhcalc -c
# and sha256sum -c over the same list, one after the other in the same run, and
# what Wine itself costs: a plain i686 program that opens, reads and closes each
# listed file under Wine, hashing nothing.
#  1. 100,000 lines naming 100,000 small files (64 bytes each);
#  2. 100,000 lines naming one real file and 99,999 missing ones (reading the
#     list and little else).
# The window's time runs from the call that shows it until its summary is
# final (Wine's own start is not counted); the tools' from their start to
# their exit. The window is asked for its summary every 20 ms throughout.
# usage: bench/verify_list/run.sh [LINES]
set -u
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
cd "$ROOT"
LINES=${1:-100000}
source scripts/setup.sh
BuildTree host >/dev/null || exit 1
cmake -S "$ROOT" -B build/win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" >/dev/null &&
  cmake --build build/win32 -j 2 --target verify_list_bench >/dev/null || exit 1

work=build/bench-files/verify-list-$LINES
python3 - "$work" "$LINES" <<'PY' || exit 1
import hashlib, os, sys
work, lines = sys.argv[1], int(sys.argv[2])
files = os.path.join(work, "files")
os.makedirs(files, exist_ok=True)
if not os.path.exists(os.path.join(work, "distinct.sha256")):
    out = []
    for n in range(lines):
        data = (b"%064d" % n)[:64]
        name = "files/%06d.bin" % n
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
        out.append("%s  %s\n" % (hashlib.sha256(data).hexdigest(), name))
    with open(os.path.join(work, "distinct.sha256"), "w") as f:
        f.write("".join(out))
    missing = [out[0]] + ["%s  gone/%06d.bin\n" % (hashlib.sha256(b"%d" % n).hexdigest(), n) for n in range(1, lines)]
    with open(os.path.join(work, "missing.sha256"), "w") as f:
        f.write("".join(missing))
PY

source bench/wine_timing.sh

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for list in distinct missing; do
  echo "== $LINES lines: $list"
  cat "$work/$list.sha256" >/dev/null
  listPath="Z:$(echo "$ROOT/$work/$list.sha256" | tr / '\\')"
  window=$(scripts/wine-exec build/win32/bench/verify_list/verify_list_bench.exe "$listPath" | tr -d '\r')
  echo "window: $window" | head -1
  windowSeconds=$(echo "$window" | sed -n 's/^seconds //p')
  floor=$(scripts/wine-exec build/win32/bench/verify_list/verify_list_bench.exe --floor "$listPath" | tr -d '\r')
  echo "under Wine, $floor" | head -1
  floorSeconds=$(echo "$floor" | sed -n 's/^seconds //p')
  mhcalc=$(Seconds "$ROOT/build/host/tools/mhcalc/mhcalc" -c "$list.sha256")
  sha256sum=$(Seconds sha256sum -c "$list.sha256")
  awk -v w="$windowSeconds" -v f="$floorSeconds" -v m="$mhcalc" -v s="$sha256sum" 'BEGIN {
    printf "window %.2f s (opening and reading alone under Wine %.2f s), mhcalc -c %.2f s, sha256sum -c %.2f s;", w, f, m, s
    printf " window/Wine floor %.2f, window/sha256sum %.2f, mhcalc/sha256sum %.2f\n", w / f, w / s, m / s }'
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
