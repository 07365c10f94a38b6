#!/usr/bin/env bash
# Signs in as the demo boss, opens the store management screen from the boss
# home's bar, touches "营业时间" (the wheels open on the hours the row shows,
# the store's 09:00-22:00), turns only the closing wheel to 21:00 and touches
# "确定": the simulator must take 09:00-21:00. Then it turns the two wheels
# with finger drags to 22:00 and 02:00 and touches "确定". Passes when the
# store simulator took the overnight hours and the screen, opened again, reads
# them back. With an argument, screenshots go there.
exec "$(dirname "$0")/xvfb-signin-check.sh" --hours "$@"
