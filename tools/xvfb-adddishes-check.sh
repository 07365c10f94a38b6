#!/usr/bin/env bash
# Signs in as the demo boss, opens the detail of a running order from the
# order list, touches "加菜", chooses 土笋冻 and double-clicks "提交订单" on
# the added-dishes confirmation; passes when the simulator was asked once to
# add the dish and the order detail takes clicks again. With an argument,
# screenshots go there.
exec "$(dirname "$0")/xvfb-signin-check.sh" --adddishes "$@"
