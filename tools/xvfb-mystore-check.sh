#!/usr/bin/env bash
# The employee's "我的店铺" walked on a virtual screen: a fresh program shows
# its staff authorisation code after the welcome pages; tools/sim-authorise.sh
# authorises it for E1001 as the boss's scan would, and the program signs in
# as staff. A click on the tab "我的店铺", a click on the store's QR code
# (magnified over the window) and a click on "保存到相册" must leave a PNG
# picture in the album folder of the user's Pictures folder
# ($HOME/Pictures/鹭禾商户, HOME being a fresh folder here), and the message
# "保存完毕" must show in the middle of the screen (a dark message box, seen
# in the screen dumps taken just after the click; screenshots 5-saved-*).
# Passes when the file is there, is a square PNG picture, the message showed
# and the program still runs. With an argument, screenshots (PNG) go into
# that folder; look at them.
#
# Needs: a build in build/ (store-sim, merchant), xvfb-run, xdotool, curl, jq,
# xwd (x11-apps) and python3.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim merchant
SHOT_SIZE=375x667

# The data directory is fresh: the welcome pages show.
export MERCHANT_BLUETOOTH=simulated MERCHANT_SIMULATED_PRINTERS=""
# A home of its own, so the picture lands in a folder this check owns.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
album="$HOME/Pictures/鹭禾商户"

start_sim
export MERCHANT_PUSH_SERVICE="127.0.0.1:$port" MERCHANT_MOBILE_SITE_HOST="$base/m/"
start_app merchant
sleep 1

swipe_left
swipe_left
click 187 557          # 立即体验: the staff authorisation code
waiting=""
auth_pending() { sim_state | jq -e '(.pendingAuths // {}) | length > 0' >/dev/null 2>&1; }
wait_until auth_pending && waiting=1
shot 1-staff-code
[ -n "$waiting" ] || { echo "FAIL: the program showed no authorisation code to the simulator"; exit 1; }
MERCHANT_STORE_SIM="$base" tools/sim-authorise.sh E1001 前台收银 > /dev/null
signed=""
wait_until -n 150 answered /web/catering/getReturnCouponActivityInfo.action && signed=1
sleep 1.5
shot 2-staff-home
[ -n "$signed" ] || { echo "FAIL: the program did not sign in as staff"; tail -n 5 "$work/app.log"; exit 1; }
echo "authorised as staff of E1001"

click 337 640          # the tab 我的店铺
sleep 1.5
shot 3-my-store
still_alive
click 315 125          # the store's code, top right
sleep 1
shot 4-magnified
click 260 486 0       # 保存到相册
picture=""
for i in $(seq 50); do
  [ "$i" -gt 6 ] || dump "5-saved-$i"
  picture=$(find "$album" -maxdepth 1 -name '*.png' 2>/dev/null | head -1 || true)
  [ -n "$picture" ] && [ "$i" -gt 6 ] && break
  sleep 0.1
done
for i in $(seq 6); do topng "5-saved-$i"; done
still_alive
# The message box is dark in the middle of the window while the rest of the
# screen is light again (the magnified code, dark cover and all, has gone).
python3 - "$work"/5-saved-*.xwd <<'PY' || { echo "FAIL: no message showed after saving"; exit 1; }
import struct, sys
def pixel(d, x, y):
    f = struct.unpack('>25I', d[:100])
    hs, order, bpp, bpl, ncol = f[0], f[7], f[11], f[12], f[19]
    step = bpp // 8
    off = hs + ncol * 12 + y * bpl + x * step
    p = d[off:off + step]
    return (p[2], p[1], p[0]) if order == 0 else tuple(p[-3:])
def message_shows(path):
    d = open(path, 'rb').read()
    return min(pixel(d, 30, 590)) > 0xE0 and max(pixel(d, 187, 333)) < 0x60
assert any(message_shows(p) for p in sys.argv[1:])
PY
[ -n "$picture" ] || { echo "FAIL: no picture in $album"; exit 1; }
python3 - "$picture" <<'PY' || { echo "FAIL: $picture is not a PNG picture"; exit 1; }
import struct, sys
d = open(sys.argv[1], 'rb').read()
assert d[:8] == b'\x89PNG\r\n\x1a\n', 'signature'
w, h = struct.unpack('>II', d[16:24])
assert w >= 100 and w == h, (w, h)
print(f"saved {sys.argv[1].rsplit('/', 1)[-1]}: {w} x {h}")
PY
echo PASS
