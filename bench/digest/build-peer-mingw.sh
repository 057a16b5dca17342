#!/usr/bin/env bash
# Builds a peer library for i686-w64-mingw32 from Debian's own source package,
# as a black-box peer for the Windows build of the digest benchmark: Debian
# packages neither nettle nor libsodium for mingw. Everything lands under
# build/PACKAGE-mingw; nothing of it is part of the project. Prints the
# install prefix on success.
# usage: build-peer-mingw.sh nettle|libsodium
set -eu
PACKAGE=$1
case "$PACKAGE" in
  nettle) LIBRARY=libnettle.a; OPTIONS=(--disable-public-key --disable-documentation) ;;
  libsodium) LIBRARY=libsodium.a; OPTIONS=() ;;
  *) echo "build-peer-mingw.sh: no recipe for $PACKAGE" >&2; exit 2 ;;
esac
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WORK="$ROOT/build/$PACKAGE-mingw"
PREFIX="$WORK/install"
if [ -f "$PREFIX/lib/$LIBRARY" ]; then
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
for package in dpkg-dev m4 autoconf automake libtool; do
  dpkg -s "$package" >/dev/null 2>&1 || \
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$package" >/dev/null
done

mkdir -p "$WORK"
cd "$WORK"
if ! ls -d "$PACKAGE"-*/ >/dev/null 2>&1; then
  apt-get source -qq "$PACKAGE" >/dev/null
fi
cd "$(ls -d "$PACKAGE"-*/ | head -n 1)"
# Some source packages leave configure to be generated.
[ -x configure ] || autoreconf -fi >/dev/null 2>&1
./configure -q --host=i686-w64-mingw32 --prefix="$PREFIX" --disable-shared "${OPTIONS[@]}" \
  CC=i686-w64-mingw32-gcc-posix >/dev/null
make -s -j2 >/dev/null
make -s install >/dev/null
echo "$PREFIX"
