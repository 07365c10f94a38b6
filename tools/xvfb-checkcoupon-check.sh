#!/usr/bin/env bash
# Signs in as the demo boss, opens "验券" from the boss home, types the demo
# coupon code 8801000103 on the keypad, confirms the coupon, picks a common
# desk and verifies with a double click; passes when the store simulator accepted one
# verification. With an argument, screenshots go there.
exec "$(dirname "$0")/xvfb-signin-check.sh" --coupon "$@"
