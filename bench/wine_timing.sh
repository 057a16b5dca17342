# Sourced by the window benchmarks: a display and a Wine prefix of their own for
# the run, and the wall time of a tool run in the benchmark's folder ($work).
export LANG=C.UTF-8
source scripts/wine-env.sh
trap 'StopWine; StopDisplay' EXIT
StartDisplay || exit 1
StartWine || exit 1

# Seconds TOOL...: the wall time of one run in $work, its output dropped.
Seconds() {
  local start end
  start=$(date +%s%N)
  (cd "$work" && "$@" >/dev/null 2>&1)
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }'
}
