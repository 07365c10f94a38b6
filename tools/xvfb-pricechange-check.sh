#!/usr/bin/env bash
# Signs in as the demo boss; tools/sim-push.sh then sends a member's
# price-change request; passes when the program asked for the request, showed
# the popup and its decline button sent the answer. With an argument,
# screenshots go there.
exec "$(dirname "$0")/xvfb-signin-check.sh" --price "$@"
