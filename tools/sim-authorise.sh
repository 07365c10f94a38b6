#!/usr/bin/env bash
# Authorises the staff device that shows its authorisation QR code (the
# program's first screen after the welcome pages), as the boss's scan would,
# through the store simulator that tools/run.sh started. The program then
# gets the "authorised" push and signs in as staff.
#
#   tools/sim-authorise.sh [--device ID] [entId [deviceName]]
#
# entId defaults to E1001 (鹭禾小馆), deviceName to 收银台. The waiting device
# is found in the simulator; with several waiting, choose one with --device
# (32 hexadecimal digits, or the dashed form of the data directory's
# device_identifier file). The simulator's address: $MERCHANT_STORE_SIM, else
# http://127.0.0.1:${MERCHANT_SIM_PORT:-8090}.
set -euo pipefail
url=${MERCHANT_STORE_SIM:-http://127.0.0.1:${MERCHANT_SIM_PORT:-8090}}
url=${url%/}
device=""
if [ "${1:-}" = "--device" ]; then
  device=${2:?usage: tools/sim-authorise.sh [--device ID] [entId [deviceName]]}
  shift 2
fi
ent=${1:-E1001}
name=${2:-收银台}

state=$(curl -fsS "$url/__sim/state") || { echo "no store simulator answers at $url (start it with tools/run.sh)" >&2; exit 1; }
if [ -z "$device" ]; then
  mapfile -t waiting < <(jq -r '(.pendingAuths // {}) | [.[] | .deviceId // empty] | unique | .[]' <<<"$state")
  case ${#waiting[@]} in
    0) echo "no device waits for authorisation: open the program's staff screen with the QR code first" >&2; exit 1 ;;
    1) device=${waiting[0]} ;;
    *) echo "several devices wait for authorisation (${waiting[*]}): choose one with --device ID" >&2; exit 2 ;;
  esac
fi
body=$(jq -cn --arg d "$device" --arg e "$ent" --arg n "$name" '{deviceId: $d, entId: $e, deviceName: $n}')
out=$(curl -sS -X POST -H 'Content-Type: application/json' --data "$body" -w '\n%{http_code}' "$url/__sim/authorise-device")
status=${out##*$'\n'}
reply=${out%$'\n'*}
if [ "$status" != 200 ]; then
  echo "the simulator refused: $(jq -r '.error // .' <<<"$reply" 2>/dev/null || echo "$reply")" >&2
  exit 1
fi
if [ "$(jq '.pushed | length' <<<"$reply")" -gt 0 ]; then
  echo "device $device authorised for $ent as \"$name\"; the waiting program was sent the grant and signs in as staff"
else
  echo "device $device authorised for $ent as \"$name\"; no program listening was told (none shows its QR code now)"
fi
