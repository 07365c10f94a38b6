#!/usr/bin/env bash
# The account balance walked on a virtual screen, as a boss does it:
# build/account-balance signs the demo boss of E1001 in against the store
# simulator and opens "账户余额"; the journal is dragged up with the mouse
# until the footer loads the next page, and again, to the last page (3), where
# the footer says "没有更多数据了"; a drag down reloads page 1; a click on
# "提现历史" opens the withdrawal history. Passes when the simulator answered
# pages 1, 2, 3 of the journal in that order, the reload of page 1 and the
# first page of the withdrawals, and the program still runs. With an
# argument, screenshots (PNG) go into that folder; look at them.
#
# Needs: a build in build/ (store-sim, account-balance), xvfb-run, xdotool,
# curl, jq; xwd (x11-apps) and python3 only for the screenshots.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim account-balance
SHOT_SIZE=375x667

start_sim
export MERCHANT_PUSH_SERVICE="127.0.0.1:1"
start_app account-balance

# The journal pages the simulator answered with "00", in order.
pages() {
  sim_requests | jq -r '[.[] | select(.path == "/order/queryAccountJournalNew.action" and .returnCode == "00") | .params.page] | join(",")'
}
wait_pages() { # expected [tenths of a second]
  for _ in $(seq "${2:-100}"); do [ "$(pages)" = "$1" ] && return 0; sleep 0.1; done
  echo "FAIL: the journal pages asked were \"$(pages)\", not \"$1\""
  exit 1
}
# A finger drag from (x, y1) to (x, y2) in 20 steps, held at the end a moment.
drag() {
  xdotool mousemove --window "$WID" 187 "$1" mousedown 1
  local step=$(( ($2 - $1) / 20 ))
  for i in $(seq 1 20); do xdotool mousemove --window "$WID" 187 $(( $1 + i * step )); sleep 0.02; done
  sleep 0.2
  xdotool mouseup 1
  sleep 1
}
# Drags up until the footer has asked for the page, then waits for it.
pull_up_to() { # expected pages after
  for _ in $(seq 8); do
    drag 600 150
    [ "$(pages)" = "$1" ] && break
  done
  wait_pages "$1"
}

wait_pages 1
grep -q "signed in" "$work/out.log" || { echo "FAIL: no sign-in"; cat "$work/out.log"; exit 1; }
sleep 1
shot 1-balance
pull_up_to 1,2
sleep 1
shot 2-page-2
pull_up_to 1,2,3
sleep 0.5
shot 3-end-of-list
still_alive
echo "paged the journal to its last page (1, 2, 3)"

for _ in $(seq 12); do drag 150 640; [ "$(pages)" = "1,2,3,1" ] && break; done
wait_pages 1,2,3,1
sleep 1
shot 4-pulled-down
still_alive
echo "a pull-down reloaded page 1"

click 335 42 0          # 提现历史, at the right of the navigation bar
ok=""
wait_answered /order/querySettleHistoryForEnt.action '.params.page == "1"' && ok=1
sleep 1.5
shot 5-withdrawals
[ -n "$ok" ] || { echo "FAIL: 提现历史 did not ask for the withdrawals"; exit 1; }
still_alive
echo "提现历史 showed the withdrawals"
echo PASS
