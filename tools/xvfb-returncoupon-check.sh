#!/usr/bin/env bash
# Signs in as the demo boss, opens "返券" from the boss home, types the amount
# 480 on the entry keypad, then the diner's number 13900001234 on the
# returning screen's keypad, and sends; passes when the store simulator
# accepted the returned coupons. With an argument, screenshots go there.
exec "$(dirname "$0")/xvfb-signin-check.sh" --return "$@"
