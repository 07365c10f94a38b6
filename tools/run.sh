#!/usr/bin/env bash
# Installs what is missing, builds the program and the store simulator (only
# those two), starts the simulator with its demo data and the program pointed
# at it. Extra arguments go to the program.
#
# The simulator listens on one address across runs (127.0.0.1:8090, or
# MERCHANT_SIM_PORT) and keeps its world (sessions, tokens, authorised
# devices, orders changed) in a state file beside the program's data:
# $MERCHANT_SIM_STATE, else store-sim-state.json in the data directory
# ($MERCHANT_DATA_DIR, else $XDG_DATA_HOME/merchant, else
# ~/.local/share/merchant). Removing that directory starts afresh. The
# program's session there names the simulator's port: run.sh stops, saying so,
# when it is started on another port with the same data directory.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
source tools/build-env.sh
# The store and its phone share one zone: the simulator keeps the store's
# China time, so the program counts its days there too, whatever this
# machine's zone is. The phone speaks Chinese (Qt's own dialogs too).
export TZ=Asia/Shanghai MERCHANT_TIME_ZONE=Asia/Shanghai MERCHANT_LOCALE="${MERCHANT_LOCALE:-zh_Hans_CN}"
echo "building the program and the store simulator into build/ (the first build takes several minutes)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMC_WERROR="$MC_WERROR" >/dev/null
cmake --build build -j"$MC_JOBS" --target merchant store-sim

data_dir=${MERCHANT_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/merchant}
mkdir -p -m 700 "$data_dir"
state=${MERCHANT_SIM_STATE:-$data_dir/store-sim-state.json}
port=${MERCHANT_SIM_PORT:-8090}

portfile=$(mktemp)
rm -f "$portfile" # the simulator writes it once it listens
build/store-sim --port "$port" --port-file "$portfile" --state "$state" >/dev/null &
SIM_PID=$!
trap 'kill $SIM_PID 2>/dev/null || true; rm -f "$portfile"' EXIT
for _ in $(seq 200); do
  [ -s "$portfile" ] && break
  kill -0 "$SIM_PID" 2>/dev/null || { wait "$SIM_PID" || true; echo "the store simulator did not start (see above)" >&2; exit 1; }
  sleep 0.05
done
[ -s "$portfile" ] || { echo "the store simulator did not start in time" >&2; exit 1; }
port=$(cat "$portfile")
# The program keeps its session in the data directory, with the address of the
# store server it signed in to (the simulator names itself with its port): on
# another port it would sign in silently and then talk to the old one. Say so
# and stop, before the program starts.
defaults="$data_dir/user-defaults.cbor"
if [ -f "$defaults" ]; then
  old=$(grep -aoE 'http://127\.0\.0\.1:[0-9]+' "$defaults" | grep -vx "http://127.0.0.1:${port}" | sort -u | head -n 1 || true)
  if [ -n "$old" ]; then
    echo "the session kept in $data_dir was made with the store simulator on ${old##*:}, and the program would keep" >&2
    echo "talking to that port, not to ${port}: start with MERCHANT_SIM_PORT=${old##*:}, or give another data directory" >&2
    echo "(MERCHANT_DATA_DIR=...), or remove $data_dir to start afresh (the demo's changes go with it)" >&2
    exit 1
  fi
fi
# Every address the program has points at this simulator.
source tools/sim-addresses.sh
sim_addresses "http://127.0.0.1:${port}"
echo "store simulator on $MERCHANT_STORE_SIM (its state: $state)"
# Two simulated Bluetooth printers; their tickets go to <data dir>/printer-tickets/ (README).
export MERCHANT_BLUETOOTH="${MERCHANT_BLUETOOTH:-simulated}"
export MERCHANT_SIMULATED_PRINTERS="${MERCHANT_SIMULATED_PRINTERS:-58mm-Printer-1,58mm-Printer-2}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  xvfb-run -a build/merchant "$@"
  exit $?
fi
build/merchant "$@"
