#!/usr/bin/env bash
# Signs in as the demo boss, opens the store management screen, touches
# "菜品管理", then "编辑菜品" on the dish main screen; switches groups by the
# bar, a swipe and the drop-down, and searches "scm". Passes when the menu was
# loaded from the store simulator and the program still runs. With an
# argument, screenshots go there (look at them: they show each step).
exec "$(dirname "$0")/xvfb-signin-check.sh" --dishes "$@"
