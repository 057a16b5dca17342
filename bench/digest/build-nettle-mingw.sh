#!/usr/bin/env bash
# Builds nettle for i686-w64-mingw32 from Debian's own source package, as a
# black-box peer for the Windows build of the digest benchmark: Debian packages
# no mingw nettle. Everything lands under build/nettle-mingw; nothing of it is
# part of the project. Prints the install prefix on success.
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WORK="$ROOT/build/nettle-mingw"
PREFIX="$WORK/install"
if [ -f "$PREFIX/lib/libnettle.a" ]; then
  echo "$PREFIX"
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
if ! grep -rqs '^Types: deb-src' /etc/apt/sources.list.d/; then
  $sudo tee /etc/apt/sources.list.d/debian-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  $sudo apt-get update -qq
fi
for package in dpkg-dev m4 autoconf; do
  dpkg -s "$package" >/dev/null 2>&1 || \
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$package" >/dev/null
done

mkdir -p "$WORK"
cd "$WORK"
if ! ls -d nettle-*/ >/dev/null 2>&1; then
  apt-get source -qq nettle >/dev/null
fi
cd "$(ls -d nettle-*/ | head -n 1)"
./configure -q --host=i686-w64-mingw32 --prefix="$PREFIX" \
  --disable-public-key --disable-shared --disable-documentation \
  CC=i686-w64-mingw32-gcc-posix >/dev/null
make -s -j2 >/dev/null
make -s install >/dev/null
echo "$PREFIX"
