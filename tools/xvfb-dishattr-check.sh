#!/usr/bin/env bash
# The dish editor's attribute dialog and pricing screen on a virtual screen,
# as a user does it: build/dish-attr shows a home with two buttons. A click on
# "添加属性" shows the new group dialog; a click in its name field brings up
# the tool's stand-in keyboard (the platform's keyboard notice), and the
# dialog must rise until its bottom is at least 10 points above the
# keyboard's top; a name typed and "确定" must reach the dialog's handler.
# A click on "单独定价" opens the pricing of [大, 小] x [麻辣, 香辣]; 12.5 is
# typed into the row 麻辣 of 大 and the back button must hand back
# 大|麻辣=1250 with the other combinations at the dish's 1500. Prints PASS
# when all of this held. With an argument, screenshots (PNG) go into that
# folder.
#
# Needs: a build in build/ (dish-attr), xvfb-run, xdotool; xwd (x11-apps)
# and python3 only for the screenshots.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 1000x760 "$@"
need dish-attr

export HOME="$work/home"
mkdir -p "$HOME"
start_app dish-attr
sleep 1

shot 1-home
# "添加属性": 50 high at y 40 of the screen, under the 64-point bar.
click 187 129 1
shot 2-dialog
# The name field: 50 high at y 50 of the 180-high dialog centred in 667.
click 220 318
wait_for '^lift ' 60 || fail "no keyboard came up for the name field"
shot 3-lifted
read -r bottom top < <(sed -n 's/^lift dialog-bottom=\([0-9.]*\) keyboard-top=\([0-9.]*\)$/\1 \2/p' "$work/out.log" | tail -1)
python3 -c "import sys; b, t = float(sys.argv[1]), float(sys.argv[2]); sys.exit(0 if b <= t - 10 + 0.01 else 1)" "$bottom" "$top" \
  || fail "the dialog's bottom ($bottom) is not 10 above the keyboard ($top)"
xdotool type --delay 40 "Size"
sleep 0.3
# "确定" on the lifted dialog: its bottom at $bottom, the button 15..54.5 above it.
click 224 "$(python3 -c "import sys; print(round(float(sys.argv[1]) - 35))" "$bottom")"
wait_for '^group Size$' 60 || fail "the dialog's confirm did not hand over the typed name"

# "单独定价": 50 high at y 120.
click 187 209 1.5
shot 4-pricing
# The first row (麻辣 of 大): under the 44-high section header.
click 260 133
# The field holds the dish's 15: clear it first.
xdotool key --delay 60 End BackSpace BackSpace
xdotool type --delay 60 "12.5"
sleep 0.5
shot 5-typed
# The back button at the bar's left.
click 14 42 1
wait_for '^prices ' 60 || fail "the back button handed back no prices"
shot 6-back
got=$(grep '^prices ' "$work/out.log" | tail -1)
want="prices 大|麻辣=1250 大|香辣=1500 小|麻辣=1500 小|香辣=1500"
[ "$got" = "$want" ] || fail "handed back: $got (want $want)"
alive || fail "the program ended"
echo PASS
