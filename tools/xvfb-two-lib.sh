# Two program instances on one store simulator, for the walks of two devices
# of one store: each device has its own data directory ($work/NAME) and its
# own virtual screen (the first is the one xvfb_begin made, the second is
# started here). Source after xvfb-lib.sh and xvfb_begin:
#
#   two_begin                 # the second screen
#   start_sim ...
#   on staff; start_device    # the program on the staff screen
#   on boss;  start_device    # the program on the boss screen
#   on staff; click 187 640   # the helpers of xvfb-lib.sh act on the device
#                             # chosen last (its screen, window and data)
#
# Each device's program writes its output to $work/NAME.out.log and its
# errors to $work/NAME.app.log. Screenshots are named by the walk; shot
# prefixes nothing, so a walk names them after the device.

declare -A DEV_DISPLAY DEV_APP DEV_WID
DEVICE=""
XVFB2=""

two_begin() {
  DEV_DISPLAY[boss]=$DISPLAY
  Xvfb -displayfd 3 -screen 0 "${XVFB_CHECK_SCREEN}x24" -nolisten tcp 3> "$work/display2" 2> "$work/xvfb2.log" &
  XVFB2=$!
  wait_until -n 100 test -s "$work/display2" || { echo "FAIL: the second virtual screen did not start"; exit 1; }
  DEV_DISPLAY[staff]=":$(cat "$work/display2")"
  trap two_cleanup EXIT
}

two_cleanup() {
  local d
  for d in "${!DEV_APP[@]}"; do kill "${DEV_APP[$d]}" 2>/dev/null || true; done
  APP=""
  [ -z "$XVFB2" ] || kill "$XVFB2" 2>/dev/null || true
  if [ -n "${KEEP_LOGS:-}" ]; then
    for d in "${!DEV_APP[@]}"; do echo "--- $d"; tail -n 30 "$work/$d.app.log" 2>/dev/null || true; done
  fi
  KEEP_LOGS="" xvfb_cleanup
}

# Chooses the device the helpers act on: its screen, program and data.
on() { # boss|staff
  DEVICE=$1
  export DISPLAY=${DEV_DISPLAY[$1]} MERCHANT_DATA_DIR="$work/$1"
  mkdir -p -m 700 "$MERCHANT_DATA_DIR"
  APP=${DEV_APP[$1]:-} WID=${DEV_WID[$1]:-}
}

# Starts the program (merchant) for the chosen device and waits for its
# window.
start_device() {
  "$BUILD/merchant" >> "$work/$DEVICE.out.log" 2>> "$work/$DEVICE.app.log" &
  APP=$!
  await_window "the $DEVICE device" "$work/$DEVICE.app.log"
  DEV_APP[$DEVICE]=$APP DEV_WID[$DEVICE]=$WID
}

# Whether the chosen device's program still runs.
device_alive() { kill -0 "${DEV_APP[$1]}" 2>/dev/null; }

# Ends the walk with the output and log of both programs.
fail() { # message
  local d
  echo "FAIL: $1"
  for d in "${!DEV_APP[@]}"; do
    echo "--- $d: output"; tail -n 20 "$work/$d.out.log" 2>/dev/null || true
    echo "--- $d: log"; tail -n 20 "$work/$d.app.log" 2>/dev/null || true
  done
  exit 1
}

# The sessions of one kind ("boss" or "device") the simulator opened, as a
# JSON list of ids.
session_ids() { curl -s "$base/__sim/sessions" | jq -c --arg k "$1" '[.[] | select(.kind == $k) | .id]'; }
kind_of() { [ "$1" = boss ] && echo boss || echo device; }
# Whether the simulator answered a request of the device's sessions to the
# path with "00" (since the log was last cleared) that meets the jq condition.
answered_by() { # boss|staff path [jq condition]
  local ids
  ids=$(session_ids "$(kind_of "$1")")
  sim_requests | jq -e --argjson ids "$ids" --arg p "$2" \
    "any(.[]; .path == \$p and .returnCode == \"00\" and (.sessionId as \$s | \$ids | index(\$s) != null) ${3:+and ($3)})" >/dev/null 2>&1
}
# How many requests of the device's sessions went to the path (any answer).
sent_by() { # boss|staff path
  local ids
  ids=$(session_ids "$(kind_of "$1")")
  sim_requests | jq --argjson ids "$ids" --arg p "$2" \
    '[.[] | select(.path == $p and (.sessionId as $s | $ids | index($s) != null))] | length'
}
# The answer the simulator gave to the last request to the path.
last_code() { sim_requests | jq -r --arg p "$1" '[.[] | select(.path == $p)] | last | .returnCode // "none"'; }

# ---- the table of cases

declare -A CASE_WHAT CASE_RESULT
CASE_IDS=()
# Records a case: its id, what must hold, and what was seen; PASS when the
# last argument is "pass".
case_result() { # id "what must hold" "what was seen" pass|fail
  CASE_IDS+=("$1")
  CASE_WHAT[$1]=$2
  CASE_RESULT[$1]="$3 | $([ "$4" = pass ] && echo PASS || echo FAIL)"
  echo "case $1: $3 ($([ "$4" = pass ] && echo PASS || echo FAIL))"
}
# Prints the table; fails when a case failed.
case_report() {
  local id bad=0
  echo "case | what must hold | seen | result"
  for id in "${CASE_IDS[@]}"; do
    echo "$id | ${CASE_WHAT[$id]} | ${CASE_RESULT[$id]}"
    [[ ${CASE_RESULT[$id]} == *"| PASS" ]] || bad=$((bad + 1))
  done
  echo "$bad of ${#CASE_IDS[@]} cases failed; the walk took $SECONDS s"
  return $bad
}

# Whether two screen dumps (dump NAME) show the same below the status bar
# (whose clock may move between them), within SHOT_SIZE when set.
same_screen() { # name name
  python3 - "$work/$1.xwd" "$work/$2.xwd" ${SHOT_SIZE:+${SHOT_SIZE%x*} ${SHOT_SIZE#*x}} <<'PY'
import struct, sys
def rows(path):
    d = open(path, 'rb').read()
    f = struct.unpack('>25I', d[:100])
    hs, W, H, bpp, bpl, ncol = f[0], f[4], f[5], f[11], f[12], f[19]
    w, h = (min(int(sys.argv[3]), W), min(int(sys.argv[4]), H)) if len(sys.argv) > 4 else (W, H)
    off = hs + ncol * 12
    return [d[off + y * bpl: off + y * bpl + w * bpp // 8] for y in range(20, h)]
sys.exit(0 if rows(sys.argv[1]) == rows(sys.argv[2]) else 1)
PY
}

# The chosen device's window found again, at the screen's corner: the one of
# the phone's size (Qt makes the window anew when the browser engine first
# draws into it).
find_window() {
  local w
  for _ in $(seq 30); do
    for w in $(xdotool search --pid "$APP" --onlyvisible 2>/dev/null); do
      if [ "$(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/.*Geometry: //p')" = "375x667" ]; then
        WID=$w
        DEV_WID[$DEVICE]=$w
        xdotool windowmove "$WID" 0 0 2>/dev/null || true
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}
# The chosen device's other visible windows (a file chooser), one a line.
other_windows() { xdotool search --pid "$APP" --onlyvisible 2>/dev/null | grep -vx "$WID" || true; }
# Whether the chosen device shows another window (for wait_until).
has_other_window() { [ -n "$(other_windows)" ]; }
# A click on the chosen device's window found again first (its window may be
# made anew at any moment once the browser engine has drawn): tried five
# times.
click_found() { # x y [seconds to wait after, default 0.6]
  local try
  for try in 1 2 3 4 5; do
    find_window && xdotool mousemove --window "$WID" "$1" "$2" click 1 2>/dev/null && break
    [ "$try" = 5 ] && fail "the $DEVICE device's window is gone"
    sleep 0.5
  done
  sleep "${3:-0.6}"
}
