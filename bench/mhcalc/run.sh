#!/usr/bin/env bash
# mhcalc against its lower bound and its peers, in one run on the same bytes:
#   one large file: all eleven against MD2 alone (the slowest, serial algorithm,
#   so the best the engine can do), and peak memory;
#   single algorithms against md5sum, sha1sum, sha256sum, sha224sum, sha384sum,
#   sha512sum, b2sum and b3sum (b3sum maps the file into memory and hashes it
#   on all cores; mhcalc reads it through its ring of chunks);
#   many files, large and small (where several are hashed at once), and -c
#   against sha256sum.
# Usage: bench/mhcalc/run.sh [MIB] [--huge]   (MIB: size of the large file, 1024 by
# default; --huge also hashes a sparse file of 4 GiB + 5 bytes with all eleven)
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
MHCALC="$ROOT/build/host/tools/mhcalc/mhcalc"
SIZE_MIB=${1:-1024}
HUGE=${2:-}
WORK="$ROOT/build/bench-mhcalc"
[ -x "$MHCALC" ] || { echo "build first: cmake --build build/host --target mhcalc"; exit 1; }
rm -rf "$WORK"
mkdir -p "$WORK/many" "$WORK/small"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

head -c "${SIZE_MIB}M" /dev/urandom > large.bin
for i in $(seq -w 1 128); do head -c 4M /dev/urandom > "many/file-$i.bin"; done
for i in $(seq -w 1 1000); do head -c 100K /dev/urandom > "small/file-$i.bin"; done
cat large.bin many/* small/* > /dev/null   # from the page cache from here on

# Seconds (wall) and peak resident KiB of a command, its output discarded.
Measure() {
  /usr/bin/time -f "%e %M" -o time.txt "$@" > /dev/null
  cat time.txt
}

Row() {  # name, ours "seconds kib", peer "seconds kib"
  read -r ourSeconds ourKib <<< "$2"
  read -r peerSeconds _ <<< "$3"
  awk -v n="$1" -v a="$ourSeconds" -v b="$peerSeconds" -v m="$ourKib" \
    'BEGIN { printf "| %s | %.2f s | %.2f s | %.2f | %.1f MiB |\n", n, a, b, (a > 0 ? b / a : 0), m / 1024 }'
}

echo "large file: ${SIZE_MIB} MiB; $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| what | mhcalc | peer or bound | peer/ours (above 1: ours faster) | mhcalc peak memory |"
echo "|---|---|---|---|---|"
Row "all eleven vs MD2 alone" "$(Measure "$MHCALC" large.bin)" "$(Measure "$MHCALC" -a md2 large.bin)"
Row "md5 vs md5sum" "$(Measure "$MHCALC" -a md5 large.bin)" "$(Measure md5sum large.bin)"
Row "sha1 vs sha1sum" "$(Measure "$MHCALC" -a sha1 large.bin)" "$(Measure sha1sum large.bin)"
Row "sha256 vs sha256sum" "$(Measure "$MHCALC" -a sha256 large.bin)" "$(Measure sha256sum large.bin)"
Row "sha224 vs sha224sum" "$(Measure "$MHCALC" -a sha224 large.bin)" "$(Measure sha224sum large.bin)"
Row "sha384 vs sha384sum" "$(Measure "$MHCALC" -a sha384 large.bin)" "$(Measure sha384sum large.bin)"
Row "sha512 vs sha512sum" "$(Measure "$MHCALC" -a sha512 large.bin)" "$(Measure sha512sum large.bin)"
Row "blake2b vs b2sum" "$(Measure "$MHCALC" -a blake2b large.bin)" "$(Measure b2sum large.bin)"
Row "blake3 vs b3sum" "$(Measure "$MHCALC" -a blake3 large.bin)" "$(Measure b3sum large.bin)"
Row "md5 from a pipe vs md5sum" "$(Measure sh -c "cat large.bin | '$MHCALC' -a md5")" \
  "$(Measure sh -c 'cat large.bin | md5sum')"
Row "128 x 4 MiB sha256 vs sha256sum" "$(Measure "$MHCALC" -a sha256 many/*)" "$(Measure sha256sum many/*)"
Row "1000 x 100 KiB sha256 vs sha256sum" "$(Measure "$MHCALC" -a sha256 small/*)" "$(Measure sha256sum small/*)"
sha256sum many/* > many.sha256
Row "-c of 128 files vs sha256sum -c" "$(Measure "$MHCALC" -c many.sha256)" "$(Measure sha256sum -c many.sha256)"

if [ "$HUGE" = "--huge" ]; then
  truncate -s 4294967301 huge.bin   # sparse: zeros the kernel makes up, no disk
  Row "4 GiB + 5 bytes, all eleven vs MD2 alone" "$(Measure "$MHCALC" huge.bin)" "$(Measure "$MHCALC" -a md2 huge.bin)"
fi
