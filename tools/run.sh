#!/usr/bin/env bash
# Installs what is missing, builds, starts the loopback store server with its
# demo data and the program pointed at it. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh >/dev/null || { echo "build failed; run tools/build.sh to see why"; exit 1; }
SIM_PID=""
if [ -x build/store-sim ]; then
  portfile=$(mktemp)
  build/store-sim --port 0 --port-file "$portfile" &
  SIM_PID=$!
  trap 'kill $SIM_PID 2>/dev/null || true; rm -f "$portfile"' EXIT
  for _ in $(seq 100); do [ -s "$portfile" ] && break; sleep 0.05; done
  port=$(cat "$portfile")
  export MERCHANT_STORE_SIM="http://127.0.0.1:${port}"
  export MERCHANT_WEB_HOST="$MERCHANT_STORE_SIM"
  export MERCHANT_SERVICE_ROOT="$MERCHANT_STORE_SIM/"
  export MERCHANT_PUSH_SERVICE="127.0.0.1:${port}"
  echo "store simulator on $MERCHANT_STORE_SIM"
fi
# Two simulated Bluetooth printers; their tickets go to <data dir>/printer-tickets/ (README).
export MERCHANT_BLUETOOTH="${MERCHANT_BLUETOOTH:-simulated}"
export MERCHANT_SIMULATED_PRINTERS="${MERCHANT_SIMULATED_PRINTERS:-58mm-Printer-1,58mm-Printer-2}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  xvfb-run -a build/merchant "$@"
  exit $?
fi
build/merchant "$@"
