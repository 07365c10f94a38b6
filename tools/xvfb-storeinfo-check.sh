#!/usr/bin/env bash
# Signs in as the demo boss, opens the store management screen, touches the
# store's name at its top ("企业资料"), types "2" after the store's name and
# touches "保存". Passes when the store simulator took the new name under its save
# key, the screen went back and the store management screen shows the new
# name. With an argument, screenshots go there.
exec "$(dirname "$0")/xvfb-signin-check.sh" --storeinfo "$@"
