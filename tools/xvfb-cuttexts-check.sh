#!/usr/bin/env bash
# Signs in as the demo boss, opens "验券" and types the demo diner's number
# 13900000001: the query result's three tabs show the coupon tickets (the
# lottery coupon's title and prize, a not-started coupon's two dates, the
# badges with their words), the two net coupons chosen in advance are
# verified at a common desk (their lines unfolded, the lottery coupon's line
# naming its kind), the receipt shows; then the store management's 授权管理
# lists the devices. Passes when the verification was accepted and the
# devices were loaded. With an argument, screenshots go there (look at them:
# no text is cut, no name covered).
exec "$(dirname "$0")/xvfb-signin-check.sh" --texts "$@"
