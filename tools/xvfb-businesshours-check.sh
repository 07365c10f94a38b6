#!/usr/bin/env bash
# Signs in as the demo boss, opens the store management screen from the boss
# home's bar, touches "营业时间", turns the two wheels with the mouse wheel to
# 22:00 and 02:00 and touches "确定". Passes when the store simulator took
# the overnight hours and the screen, opened again, reads them back. With an
# argument, screenshots go there.
exec "$(dirname "$0")/xvfb-signin-check.sh" --hours "$@"
