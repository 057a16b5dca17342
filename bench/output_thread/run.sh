#!/usr/bin/env bash
# Runs the output-thread benchmark under Wine in the project's prefix, with the
# audio captured under build/ (the tests' ALSA configuration).
# usage: bench/output_thread/run.sh [SECONDS]
set -u
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
cd "$ROOT"
source scripts/setup.sh
BuildBothTrees >/dev/null || { echo "build failed"; exit 1; }
source scripts/wine-env.sh
trap 'StopWine' EXIT
StartWine || exit 1
wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d alsa /f >/dev/null 2>&1
export ALSA_CONFIG_PATH="$ROOT/build/win32/audio/capture.conf"
export MHC_CAPTURE_FILE="$ROOT/build/win32/audio/output_thread_bench.raw"
scripts/wine-exec build/win32/bench/output_thread/output_thread_bench.exe "$@"
