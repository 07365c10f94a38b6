#!/usr/bin/env bash
# Signs in as the demo boss, opens "统计" from the boss home and switches its
# pages 返券, 优惠券, 订单 and back to 返券; passes when every page loaded its
# figures from the store simulator (返券 twice). With an argument,
# screenshots go there.
exec "$(dirname "$0")/xvfb-signin-check.sh" --report "$@"
