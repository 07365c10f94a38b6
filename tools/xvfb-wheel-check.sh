#!/usr/bin/env bash
# The mouse wheel pages the paged lists, walked on a virtual screen as a
# person with a mouse does it: signs in as the demo boss, opens 订单 and turns
# the wheel towards the user (xdotool click 5: X's wheel button, one notch a
# click, nothing when it stops) 120 times over the list; then 历史订单 (the
# order list's right bar button) the same; then 店铺管理 → 账户余额, 50 times.
# Each list must ask the store simulator for its page 2 (after page 1, and
# only those) and show it: three notches more then move the list on, below
# where page 1 ended, and ask for nothing. Prints PASS when all three paged.
# With an
# argument, screenshots (PNG) go into that folder: each list on its first
# page, loading after the wheel, with page 2 come and a few notches into it.
#
# Needs: a build in build/ (store-sim, merchant), xvfb-run, xdotool, curl,
# jq; xwd (x11-apps) and python3 only for the screenshots.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim merchant
SHOT_SIZE=375x667

start_sim
export MERCHANT_PUSH_SERVICE="127.0.0.1:$port"
start_app merchant
sleep 1
sign_in_boss
sleep 2

# The pages of a path the simulator answered with "00", in order.
pages() { # path
  sim_requests | jq -r --arg p "$1" '[.[] | select(.path == $p and .returnCode == "00") | .params.page] | join(",")'
}
wait_pages() { # path expected [tenths of a second]
  for _ in $(seq "${3:-100}"); do [ "$(pages "$1")" = "$2" ] && return 0; sleep 0.1; done
  fail "$1: the pages asked were \"$(pages "$1")\", not \"$2\""
}
# Notches of the wheel towards the user over the list, as a hand turns it
# (about 20 a second).
wheel() { # count
  xdotool mousemove --window "$WID" 187 400
  for _ in $(seq "$1"); do
    xdotool click 5
    sleep 0.04
  done
}
# Turns the wheel over a list showing its first page and checks that its
# page 2 was asked for once, and shown. Page 2's answer is held until the
# wheel has stopped (the pull is let go 0.2 s after the wheel last moved the
# list, while it still turns): the footer is seen loading, and no page 3
# follows.
page_with_the_wheel() { # name path notches
  wait_pages "$2" 1
  sleep 1.5
  shot "$1-1-first-page"
  sim_override "{\"path\": \"$2\", \"delayMs\": 60000, \"times\": 1}"
  wheel "$3"
  sleep 0.5
  shot "$1-2-loading"
  [ "$(curl -fsS "$base/__sim/held" | jq .held)" = 1 ] || fail "$1: no page asked for after $3 notches of the wheel"
  curl -fsS -X POST --data '{}' "$base/__sim/release" >/dev/null
  wait_pages "$2" 1,2
  sleep 2
  shot "$1-3-page-2"
  dump "$1-page-2"
  still_alive
  echo "$1: $3 notches of the wheel asked for pages $(pages "$2")"
  # Page 2 shown: three notches more move the list on from where page 1
  # ended (were its rows not there, the list would be at its end and spring
  # back to it, asking again).
  wheel 3
  sleep 1.5
  shot "$1-4-page-2-rows"
  dump "$1-on"
  still_alive
  same_list "$1-page-2" "$1-on" && fail "$1: three notches after page 2 came did not move the list"
  [ "$(pages "$2")" = 1,2 ] || fail "$1: three notches into page 2 asked for pages $(pages "$2")"
  echo "$1: page 2 shown"
}
# Whether two screen dumps show the same list: the window's part between the
# navigation bar and the bottom (the status bar's clock left out).
same_list() { # name name
  "$SWEEP_PYTHON" - "$work/$1.xwd" "$work/$2.xwd" <<'PY'
import struct, sys
def rows(path):
    d = open(path, 'rb').read()
    f = struct.unpack('>25I', d[:100])
    off, bpl = f[0] + f[19] * 12, f[12]
    return d[off + 70 * bpl: off + 660 * bpl]
sys.exit(0 if rows(sys.argv[1]) == rows(sys.argv[2]) else 1)
PY
}

clear_requests
click 310 395          # 订单
page_with_the_wheel orders /order/queryOrderListByGroupStatus.action 120

clear_requests
click 352 42           # 历史订单, at the right of the navigation bar
page_with_the_wheel history /order/queryHistoryOrderList.action 120

click 15 42            # back to the order list
sleep 1.2
click 15 42            # back to the boss home
sleep 1.5
clear_requests
click 352 42           # 店铺管理
wait_answered /order/queryAccountJournal.action || fail "the store management asked for no balance"
sleep 1.5
click 187 "${BALANCE_ROW_Y:-462}"   # 账户余额
page_with_the_wheel balance /order/queryAccountJournalNew.action 50
echo PASS
