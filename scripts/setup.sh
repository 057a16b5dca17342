# Sourced by scripts/test and scripts/run: installs what the build and the tests
# need, only where it is missing, so a fresh Debian machine needs nothing by hand.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

SETUP_PACKAGES=(
  cmake g++ ninja-build googletest python3
  g++-mingw-w64-i686 wine wine32:i386 xvfb xdotool x11-utils imagemagick xclip
  # test and benchmark peers, the fuzzer's compiler and the audio checks
  nettle-dev libssl-dev zlib1g-dev libz-mingw-w64-dev libxmp-dev libopenmpt-dev libsodium-dev libb2-dev b3sum
  clang libclang-rt-14-dev sox rhash
)

EnsurePackages() {
  local missing=() package
  for package in "${SETUP_PACKAGES[@]}"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "setup: installing ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
  fi
  if ! $sudo apt-get update -qq; then
    echo "set-up failed: apt-get update" >&2
    return 1
  fi
  # With recommends: Wine's bring its own fonts (the dialogs' Tahoma) and the X
  # libraries that the window tests measure against.
  if ! DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null; then
    echo "set-up failed: apt-get install ${missing[*]}" >&2
    return 1
  fi
}

# BuildTree NAME [cmake options...]: configures and builds build/NAME. It configures
# every time, since folders that appear (a new tool, a new test area) are found then.
BuildTree() {
  local name=$1; shift
  local dir="$ROOT/build/$name"
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null || return 1
  cmake --build "$dir" -j "$(nproc)"
}

BuildBothTrees() {
  BuildTree host || return 1
  BuildTree win32 -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake"
}
