#!/usr/bin/env bash
# Signs in as the demo boss, opens the store management screen from the boss
# home's bar, drags its list up to reach "关于鹭禾商家" and opens the about
# screen; touches "检查更新" (the store simulator's lookup answers with the
# installed version, so no upgrade is offered) and opens the user agreement.
# Passes when the lookup was asked for and the program still runs. With an
# argument, screenshots go there.
exec "$(dirname "$0")/xvfb-signin-check.sh" --about "$@"
