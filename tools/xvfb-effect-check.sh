#!/usr/bin/env bash
# Signs in as the demo boss, opens "统计" from the boss home, goes to the
# coupon effect of the return coupons, from its unused-count button to the
# unused returned coupons, loads their next page, opens "短信提醒" (both
# choices, only the first ticked) and sends the reminder without a tap, then
# again with the second choice tapped; passes when the store simulator took
# scope 1, then scope 2. With an argument, screenshots go there.
exec "$(dirname "$0")/xvfb-signin-check.sh" --effect "$@"
