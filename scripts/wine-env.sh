# Sourced wherever Wine runs: a private prefix and display under build/, and only
# the processes started here are ended here.

ROOT=${ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX="$ROOT/build/wineprefix"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

XVFB_PID=""

# Starts a private Xvfb on the first free display and exports DISPLAY. Says so
# on stderr and returns 1 when the server did not come up.
StartDisplay() {
  local n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  local i
  for i in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -e "/tmp/.X11-unix/X$n" ] || ! kill -0 "$XVFB_PID" 2>/dev/null; then
    echo "set-up failed: Xvfb did not start on display :$n" >&2
    XVFB_PID=""
    return 1
  fi
  export DISPLAY=":$n"
}

StopDisplay() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
}

# Creates the prefix on first use and keeps one wineserver alive meanwhile. Says
# so on stderr and returns 1 when the prefix did not initialise.
StartWine() {
  mkdir -p "$WINEPREFIX"
  local status=0
  wineboot -i >/dev/null 2>&1 || status=$?
  wineserver -w
  if [ "$status" -ne 0 ] || [ ! -s "$WINEPREFIX/system.reg" ]; then
    echo "set-up failed: the Wine prefix $WINEPREFIX did not initialise (wineboot exit $status)" >&2
    return 1
  fi
  wineserver -p 30
}

# Ends the wineserver of our own prefix, and with it every program left in it.
StopWine() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
}
