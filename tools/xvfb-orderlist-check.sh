#!/usr/bin/env bash
# Signs in as the demo boss by clicks and typing on a virtual screen, touches
# "订单" on the boss home, and passes when the order list asked the store
# simulator for its first page. With an argument, screenshots go there.
exec "$(dirname "$0")/xvfb-signin-check.sh" --orders "$@"
