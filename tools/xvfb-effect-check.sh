#!/usr/bin/env bash
# Signs in as the demo boss, opens "统计" from the boss home, goes to the
# coupon effect of the return coupons, from its unused-count button to the
# unused returned coupons, opens "短信提醒" and sends the reminder; passes when
# the store simulator took it. With an argument, screenshots go there.
exec "$(dirname "$0")/xvfb-signin-check.sh" --effect "$@"
