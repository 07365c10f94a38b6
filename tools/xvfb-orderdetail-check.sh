#!/usr/bin/env bash
# Signs in as the demo boss, opens the order list, then the detail of an order
# with side dishes and a set meal; passes when the detail asked the store
# simulator for it. With an argument, screenshots go there.
exec "$(dirname "$0")/xvfb-signin-check.sh" --detail "$@"
