#!/usr/bin/env bash
# Signs in as the demo boss with the camera seeing the sticker of desk 3,
# touches "点菜" on the boss home, orders 沙茶面 (大份, 微辣, one 加卤蛋) and
# 土笋冻, submits the order with a double click and passes when the simulator
# took exactly that order, once, and the order search opened from the order
# list finds it. With an
# argument, screenshots go there.
exec "$(dirname "$0")/xvfb-signin-check.sh" --ordering "$@"
