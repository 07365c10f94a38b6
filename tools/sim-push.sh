#!/usr/bin/env bash
# Sends a push message through the store simulator to every device listening
# (the program started by tools/run.sh listens once it has registered).
#
#   tools/sim-push.sh URL [bizType [orderId]]
#
# URL is the simulator's address that tools/run.sh prints ("store simulator on
# http://127.0.0.1:PORT"). bizType defaults to 1106 (a new order), orderId to
# an order of the demo store. The "aps" alert is only what the phone would
# show; the program reads "data".
set -euo pipefail
url=${1:?usage: tools/sim-push.sh URL [bizType [orderId]]}
biz=${2:-1106}
order=${3:-201612140001}
case "$biz" in (*[!0-9]*|'') echo "bizType must be a number" >&2; exit 2;; esac
case "$order" in (*[!0-9A-Za-z_-]*) echo "orderId: letters, digits, - and _ only" >&2; exit 2;; esac
body=$(printf '{"userInfo":{"aps":{"alert":"有新订单"},"data":{"bizType":%s,"orderId":"%s","notifyTitle":"有新订单"}}}' "$biz" "$order")
curl -fsS -X POST -H 'Content-Type: application/json' --data "$body" "${url%/}/__sim/push"
echo
