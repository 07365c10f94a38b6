#!/usr/bin/env bash
# Sends a push message through the store simulator to every device listening
# (the program started by tools/run.sh listens once it has registered).
#
#   tools/sim-push.sh URL [bizType [orderId]]
#   tools/sim-push.sh URL paid [orderId [money]]
#   tools/sim-push.sh URL price [orderId]
#
# URL is the simulator's address that tools/run.sh prints ("store simulator on
# http://127.0.0.1:PORT"). bizType defaults to 1106 (a new order), orderId to
# an order of the demo store. The "aps" alert is only what the phone would
# show; the program reads "data". "paid" marks the order paid in the
# simulator (money in fen, default what is unpaid), which sends the payment
# result message (1109). "price" has a member of the demo store ask for a
# member price on the order (default 201612140002, which the fixtures offer
# two privileges for) and sends the price-change message (1112): the program
# asks for the request and lays the price-change popup over its window; the
# simulator answers its grant and decline.
set -euo pipefail
url=${1:?usage: tools/sim-push.sh URL [bizType [orderId]] | URL paid [orderId [money]] | URL price [orderId]}
if [ "${2:-}" = price ]; then
    order=${3:-201612140002}
    case "$order" in (*[!0-9A-Za-z_-]*|'') echo "orderId: letters, digits, - and _ only" >&2; exit 2;; esac
    curl -fsS -X POST -H 'Content-Type: application/json' --data "$(printf '{"orderId":"%s"}' "$order")" \
        "${url%/}/__sim/ask-price-change"
    echo
    exit 0
fi
if [ "${2:-}" = paid ]; then
    order=${3:-201612140001}
    money=${4:-}
    case "$order" in (*[!0-9A-Za-z_-]*|'') echo "orderId: letters, digits, - and _ only" >&2; exit 2;; esac
    case "$money" in (*[!0-9]*) echo "money: whole fen" >&2; exit 2;; esac
    if [ -n "$money" ]; then
        body=$(printf '{"orderId":"%s","money":%s}' "$order" "$money")
    else
        body=$(printf '{"orderId":"%s"}' "$order")
    fi
    curl -fsS -X POST -H 'Content-Type: application/json' --data "$body" "${url%/}/__sim/mark-paid"
    echo
    exit 0
fi
biz=${2:-1106}
order=${3:-201612140001}
case "$biz" in (*[!0-9]*|'') echo "bizType must be a number" >&2; exit 2;; esac
case "$order" in (*[!0-9A-Za-z_-]*) echo "orderId: letters, digits, - and _ only" >&2; exit 2;; esac
body=$(printf '{"userInfo":{"aps":{"alert":"有新订单"},"data":{"bizType":%s,"orderId":"%s","notifyTitle":"有新订单"}}}' "$biz" "$order")
curl -fsS -X POST -H 'Content-Type: application/json' --data "$body" "${url%/}/__sim/push"
echo
