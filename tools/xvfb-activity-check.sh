#!/usr/bin/env bash
# Signs in as the demo boss, opens the store management screen from the boss
# home's bar, then "返券活动"; touches the validity row, turns the validity
# wheel with the mouse wheel from 15 to 45 days and touches "确定". Passes
# when the store simulator took 45 days and the screen, opened again, reads
# them back. With an argument, screenshots go there.
exec "$(dirname "$0")/xvfb-signin-check.sh" --activity "$@"
