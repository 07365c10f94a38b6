#!/usr/bin/env bash
# The dish header's picture choice on a virtual screen, as a user does it:
# build/dish-header shows the header; a click on the picture button opens the
# file chooser of pictures in the user's Pictures folder (a fresh HOME holding
# one 640 x 480 picture drawn by build/qr-image); the file name is typed and
# Return pressed. Passes when the chooser opened in the Pictures folder and
# the header took the picture as its centred square (480 x 480). With an
# argument, screenshots (PNG) go into that folder.
#
# Needs: a build in build/ (dish-header, qr-image), xvfb-run, xdotool; xwd
# (x11-apps) and python3 only for the screenshots.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 1000x760 "$@"
need dish-header qr-image

export HOME="$work/home"
unset XDG_CONFIG_HOME XDG_PICTURES_DIR
mkdir -p "$HOME/Pictures"
"$BUILD/qr-image" "鹭禾小馆 招牌菜" "$HOME/Pictures/dish.png" >/dev/null
start_app dish-header
sleep 1

shot 1-header
# The picture button: 105 high at y 255.4 of the header, under the 64-point bar.
click 60 372 0
DIALOG=""
other_window() { DIALOG=$(xdotool search --pid "$APP" --onlyvisible 2>/dev/null | grep -vx "$WID" | head -1 || true); [ -n "$DIALOG" ]; }
wait_until -n 50 other_window || true
[ -n "$DIALOG" ] || { echo "FAIL: the picture button opened no file chooser"; cat "$work/app.log"; exit 1; }
sleep 1
shot 2-chooser
# The chooser lists the Pictures folder: typing the bare name finds the file there.
xdotool windowactivate --sync "$DIALOG" 2>/dev/null || true
xdotool type --delay 40 "dish.png"
sleep 0.3
xdotool key Return
wait_for '^picture ' 50 || true
sleep 0.5
shot 3-picked
alive || { echo "FAIL: the program ended"; cat "$work/app.log"; exit 1; }
got=$(grep '^picture ' "$work/out.log" | tail -1 || true)
if [ "$got" != "picture 480x480" ]; then
  echo "FAIL: the header took ${got:-no picture} (want picture 480x480)"
  cat "$work/app.log"
  exit 1
fi
echo PASS
