# The harness of the tools/xvfb-*-check.sh walks: a virtual screen, the store
# simulator on a free port, the program in its window, clicks, screenshots and
# clean-up. A check sources it after taking its own options, then begins:
#
#   . "$(dirname "$0")/xvfb-lib.sh"
#   xvfb_begin 400x700 "$@"       # screen size, [screenshot-dir]
#   need store-sim merchant
#
# xvfb_begin runs the check again under xvfb-run (once), goes to the source
# tree and makes a fresh work folder ($work, removed on exit, with the
# program's data directory $MERCHANT_DATA_DIR in it). A screenshot folder
# given relative is taken from where the check was called.
#
# Set before the helpers are used, if needed:
#   SHOT_SIZE   WIDTHxHEIGHT: screenshots keep only that top-left part of
#               the screen (default: the whole screen)
#   KEEP_LOGS   when set, the program's logs are printed on exit
#   XVFB_DISPLAY the first display number xvfb-run tries (default: drawn at
#               random from 100 to 5099)
#
# Needs: xvfb-run, xdotool, curl; jq for most walks; xwd (x11-apps) and
# python3 for the screenshots; tesseract (chi_sim) for the sweeps' slow mode.

xvfb_begin() { # SCREEN [screenshot-dir]
  local screen=$1 script
  script=$(realpath "$0")
  SHOTS=${2:-}
  if [ -n "$SHOTS" ]; then
    mkdir -p "$SHOTS"
    SHOTS=$(cd "$SHOTS" && pwd)
  fi
  if [ -z "${XVFB_CHECK_SCREEN:-}" ]; then
    # The first display number tried is drawn at random: walks started
    # together (or on machines whose displays this one cannot see the locks
    # of) would all try :99 first and may end up sharing it.
    # The virtual screen's own errors are kept (XVFB_ERRORS) and shown when
    # the program finds no screen.
    # Temporary files (xvfb-run's authority file, the walk's work folder)
    # go into a folder of the build's own, removed at the end: /tmp may be
    # shared and cleaned beneath a walk, and a program started without its
    # authority file finds no screen.
    local rc=0 build=${BUILD:-build} root
    root=$(cd "$(dirname "$script")/.." && pwd)
    [[ $build == /* ]] || build=$root/$build
    TMPDIR=$(mktemp -d -p "$build" walk-tmp.XXXXXX 2>/dev/null || mktemp -d)
    XVFB_ERRORS=$TMPDIR/xvfb-errors
    export TMPDIR XVFB_ERRORS
    XVFB_CHECK_SCREEN=$screen xvfb-run -a -n "${XVFB_DISPLAY:-$((100 + RANDOM % 5000))}" -e "$XVFB_ERRORS" \
      -s "-screen 0 ${screen}x24" "$script" ${SHOTS:+"$SHOTS"} || rc=$?
    rm -rf "$TMPDIR"
    exit "$rc"
  fi
  cd "$(dirname "$script")/.."
  BUILD=${BUILD:-build}
  work=$(mktemp -d)
  APP="" SIM="" WID=""
  trap xvfb_cleanup EXIT
  export MERCHANT_DATA_DIR="$work/data"
  mkdir -p "$MERCHANT_DATA_DIR"
  # The program counts days in the store's zone and speaks its language, as
  # tools/run.sh has it.
  export TZ=Asia/Shanghai MERCHANT_TIME_ZONE=Asia/Shanghai MERCHANT_LOCALE=zh_Hans_CN
}

xvfb_cleanup() {
  if [ -n "${KEEP_LOGS:-}" ]; then
    tail -n 30 "$work/app.log" 2>/dev/null || true
    cat "$work/out.log" 2>/dev/null || true
  fi
  kill $APP $SIM 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}

need() { # program...: each must be built in $BUILD
  local exe
  for exe in "$@"; do
    [ -x "$BUILD/$exe" ] || { echo "FAIL: $BUILD/$exe is not built (cmake --build $BUILD --target $exe)"; exit 1; }
  done
}

# Runs a command every tenth of a second until it succeeds, 100 times at
# most (-n: another number of tries); fails when it never did.
wait_until() { # [-n TRIES] command...
  local tries=100
  if [ "$1" = "-n" ]; then tries=$2; shift 2; fi
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# ---- the store simulator

# Starts the store simulator (its log in $work/sim.log) on SIM_PORT (default
# 0: any free port), with the store-sim options given, and points the
# program's web host and service root at it. Sets $port and $base.
start_sim() { # [store-sim option...]
  rm -f "$work/port"
  "$BUILD/store-sim" --port "${SIM_PORT:-0}" --port-file "$work/port" "$@" >> "$work/sim.log" 2>&1 &
  SIM=$!
  wait_until -n 100 test -s "$work/port" 2>/dev/null || true
  [ -s "$work/port" ] || { echo "FAIL: the store simulator did not start"; cat "$work/sim.log"; exit 1; }
  port=$(cat "$work/port")
  base="http://127.0.0.1:$port"
  export MERCHANT_WEB_HOST="$base" MERCHANT_SERVICE_ROOT="$base/"
}
sim_requests() { curl -s "$base/__sim/requests"; }
sim_state() { curl -s "$base/__sim/state"; }
clear_requests() { curl -fsS -X POST --data "{}" "$base/__sim/requests/clear" >/dev/null; }
# Whether the simulator answered a request to the path with "00" (since the
# log was last cleared), and the request met the jq condition, if one is given.
answered() { # path [jq condition on the request]
  sim_requests | jq -e --arg p "$1" "any(.[]; .path == \$p and .returnCode == \"00\" ${2:+and ($2)})" >/dev/null 2>&1
}
wait_answered() { wait_until answered "$@"; }
# The last requests the simulator took: path, answer and parameters.
show_requests() { # [count]
  sim_requests | jq -c '.[] | [.path, .returnCode, .params]' | tail -n "${1:-5}"
}

# ---- the program

# Starts a program of $BUILD (standard output in $work/out.log, emptied
# first; errors in $work/app.log), waits for its window ($WID) and moves it
# to the screen's corner.
start_app() { # program [argument...]
  local exe=$1
  shift
  : > "$work/out.log"
  "$BUILD/$exe" "$@" >> "$work/out.log" 2>> "$work/app.log" &
  APP=$!
  await_window "$exe" "$work/app.log"
}
# Waits for the window of the program just started ($APP) and moves it to
# the screen's corner ($WID); without one, fails with the program's errors.
await_window() { # name error-log
  WID=""
  for _ in $(seq 100); do
    WID=$(xdotool search --pid "$APP" --onlyvisible 2>/dev/null | head -1 || true)
    [ -n "$WID" ] && break
    sleep 0.1
  done
  if [ -z "$WID" ]; then
    echo "FAIL: the window of $1 did not show"
    cat "$2"
    [ ! -s "${XVFB_ERRORS:-}" ] || { echo "--- the virtual screen's errors"; tail -n 20 "$XVFB_ERRORS"; }
    exit 1
  fi
  xdotool windowmove "$WID" 0 0
}
stop() { # pid: asks it to end, as closing the window does
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
alive() { kill -0 "$APP" 2>/dev/null; }
# Ends the check when the program is gone.
still_alive() {
  alive || { echo "FAIL: the program ended"; tail -n 5 "$work/app.log"; exit 1; }
}
fail() { # message: ends the check with the program's output and log
  echo "FAIL: $1"
  echo "--- output"
  cat "$work/out.log"
  echo "--- log"
  cat "$work/app.log"
  exit 1
}
# Waits for a line of the program's output (an extended regular expression).
wait_for() { # pattern [tenths of a second]
  wait_until -n "${2:-100}" grep -qE "$1" "$work/out.log"
}

# ---- the mouse and the screen

click() { # x y [seconds to wait after, default 0.6]
  xdotool mousemove --window "$WID" "$1" "$2" click 1
  sleep "${3:-0.6}"
}
dclick() { # x y [seconds to wait after, default 0.6]: a double click, 60 ms between the presses
  xdotool mousemove --window "$WID" "$1" "$2" click --repeat 2 --delay 60 1
  sleep "${3:-0.6}"
}
swipe_left() {
  xdotool mousemove --window "$WID" 330 300 mousedown 1
  for x in $(seq 330 -20 40); do xdotool mousemove --window "$WID" "$x" 300; sleep 0.01; done
  xdotool mouseup 1
  sleep 1.2
}
# The system's own Python (a version manager's shim costs seconds a call).
SWEEP_PYTHON=$(command -v /usr/bin/python3 || command -v python3)
# The screen dumped at once (xwd) and turned into $SHOTS/NAME.png later, so a
# short message is caught while it shows.
dump() { xwd -root -silent > "$work/$1.xwd"; }
topng() { # name
  [ -n "$SHOTS" ] || return 0
  "$SWEEP_PYTHON" - "$work/$1.xwd" "$SHOTS/$1.png" ${SHOT_SIZE:+${SHOT_SIZE%x*} ${SHOT_SIZE#*x}} <<'PY'
import struct, sys, zlib
d = open(sys.argv[1], 'rb').read()
f = struct.unpack('>25I', d[:100])
hs, W, H, order, bpp, bpl, ncol = f[0], f[4], f[5], f[7], f[11], f[12], f[19]
w, h = (min(int(sys.argv[3]), W), min(int(sys.argv[4]), H)) if len(sys.argv) > 4 else (W, H)
step, off = bpp // 8, hs + ncol * 12
rows = []
for y in range(h):
    line = d[off + y * bpl: off + y * bpl + w * step]
    row = bytearray(b'\0')
    for x in range(w):
        p = line[x * step: x * step + step]
        row += bytes((p[2], p[1], p[0])) if order == 0 else bytes(p[-3:])
    rows.append(bytes(row))
def chunk(t, b): return struct.pack('>I', len(b)) + t + b + struct.pack('>I', zlib.crc32(t + b) & 0xffffffff)
open(sys.argv[2], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                              + chunk(b'IDAT', zlib.compress(b''.join(rows), 6)) + chunk(b'IEND', b''))
PY
}
shot() { # name: a screenshot, when there is a screenshot folder
  [ -n "$SHOTS" ] || return 0
  dump "$1"
  topng "$1"
}
typeinto() { # x y text: a click into the field, its text replaced
  click "$1" "$2" 0.4
  xdotool key --delay 40 ctrl+a BackSpace
  xdotool type --delay 40 "$3"
  sleep 0.3
}

# ---- the program's sign-in

# From the staff sign-in: 老板登录, the phone number and SMS code typed
# (default: the demo boss of one store), 登录 not yet tapped.
fill_boss_sign_in() { # [phone] [sms-code]
  click 187 573          # 老板登录
  sleep 1
  click 220 109          # the number
  xdotool type --delay 60 "${1:-13800000001}"
  click 165 159          # the SMS code
  xdotool type --delay 60 "${2:-123456}"
}
# The welcome pages passed: two swipes and 立即体验.
pass_welcome() {
  swipe_left
  swipe_left
  click 187 557          # 立即体验
  sleep 1.5
}
# From the welcome pages to the sign-in sent: the welcome passed, the boss
# sign-in filled in, 登录 (default: the demo boss of one store).
submit_boss_sign_in() { # [phone] [sms-code] [seconds to wait after 登录]
  pass_welcome
  fill_boss_sign_in "${1:-13800000001}" "${2:-123456}"
  click 187 236 "${3:-0.6}" # 登录
}
# submit_boss_sign_in, then the boss home's figures asked for and answered.
sign_in_boss() { # [phone] [sms-code]
  submit_boss_sign_in "$@"
  wait_answered /lhmc/login.action && wait_answered /web/catering/getTodayCouponStatistics.action \
    || fail "the boss was not signed in"
}

# The boss of two stores signed in to the second, E2002 鹭禾面馆 二店 (no
# groups, no dishes, no ad), and its 菜品管理 opened from 店铺管理. `shot_choice`:
# a screenshot name for the store choice (none when empty).
open_second_store_dishes() { # [shot_choice]
  submit_boss_sign_in 13800000002 654321 3 # the store choice
  if [ -n "${1:-}" ]; then shot "$1"; fi
  clear_requests
  click 187 215          # 鹭禾面馆 二店
  wait_answered /lhmc/login.action || fail "no sign-in to E2002"
  sleep 2
  click 352 42           # 店铺管理
  wait_answered /web/catering/getStoreBaseInfo.action || fail "the store management screen did not load"
  sleep 1.5
  click 187 237 2        # 菜品管理
}

# ---- the dish editor's walks

# Begins a walk of build/dish-editor (the editdish and setmeal checks): the
# virtual screen, a fresh home folder and store simulator, the program with
# the demo boss of E1001 signed in, and the first screenshot (1-home).
dish_editor_begin() { # [screenshot-dir]
  xvfb_begin 400x700 "$@"
  need store-sim dish-editor
  export HOME="$work/home"
  mkdir -p "$HOME"
  start_sim
  export MERCHANT_PUSH_SERVICE="127.0.0.1:1" MERCHANT_PICTURE_ROOT="$base/pictures/"
  start_app dish-editor
  wait_for '^signed in$' || fail "the boss was not signed in"
  sleep 1
  shot 1-home
}

# ---- the double-click sweep (tools/xvfb-sweep-*-check.sh)
#
# A sweep walk keeps its controls as a table at its head, one row a line:
#
#   id | screen | control | what one tap must cause
#
# where the fourth column is a request path of the simulator's log (counted
# since the double click), or "ticket PRINTER TITLE": the ticket lines reading
# TITLE alone that the simulated printer PRINTER printed since (one per copy;
# two taps sent at once end up in one job with the title twice). A number at
# the end is the count expected instead of 1 ("PATH 0": must not come).
# sweep_table reads the table; sweep_dclick double-clicks one control and
# counts what it caused, sweep_also counts another row of the same double
# click; sweep_report prints the table with the counts and fails the walk
# when any is not the expected one (a row not reached counts "-").
#
# Three more columns say what the slow mode (below) checks:
#
#   ... | outcome | leave | after
#
#   outcome  a text the user must see once the reply came: the message, or
#            a text of the screen the control leads to ("-": none to check)
#   leave    how the screen is left at once: "back" (the back arrow), "tab X
#            Y" (a tab at X Y), "-" where it cannot be left (or the row is
#            counted with another's tap)
#   after    a request that must follow the outcome: the screen shown then
#            loading the server's new state ("-": none)
declare -A SWEEP_WHAT SWEEP_COUNT SWEEP_SCREEN SWEEP_CONTROL SWEEP_TICKETS
declare -A SWEEP_OUTCOME SWEEP_LEAVE SWEEP_AFTER SWEEP_AFTER_COUNT SWEEP_MODE
SWEEP_IDS=()
trim() { local s=$1; s=${s#"${s%%[![:space:]]*}"}; echo "${s%"${s##*[![:space:]]}"}"; }
sweep_table() { # table text
  local id screen control what outcome leave after printer title
  if sweep_slow; then
    case $SWEEP_SLOW in again|leave|lost|away) ;; *) echo "FAIL: SWEEP_SLOW is again, leave, lost or away, not $SWEEP_SLOW"; exit 1 ;; esac
    tesseract --list-langs 2>/dev/null | grep -qx chi_sim \
      || { echo "FAIL: the slow mode reads the screen with tesseract (tesseract-ocr, tesseract-ocr-chi-sim: tools/install-deps.sh)"; exit 1; }
  fi
  while IFS='|' read -r id screen control what outcome leave after; do
    id=$(trim "$id")
    [ -n "$id" ] && [ "${id:0:1}" != "#" ] || continue
    [ -z "${SWEEP_ONLY:-}" ] || [[ " $SWEEP_ONLY " == *" $id "* ]] || continue
    SWEEP_IDS+=("$id")
    SWEEP_WHAT[$id]=$(trim "$what")
    SWEEP_SCREEN[$id]=$(trim "$screen")
    SWEEP_CONTROL[$id]=$(trim "$control")
    outcome=$(trim "$outcome") leave=$(trim "$leave") after=$(trim "$after")
    SWEEP_OUTCOME[$id]=${outcome:--}
    SWEEP_LEAVE[$id]=${leave:--}
    SWEEP_AFTER[$id]=${after:--}
    if [[ ${SWEEP_WHAT[$id]} == ticket\ * ]]; then
      read -r _ printer title _ <<< "${SWEEP_WHAT[$id]}"
      SWEEP_TICKETS["$printer $title"]=0
    fi
  done <<< "$1"
}
# The requests to a path in the simulator's log.
requests_to() { sim_requests | jq --arg p "$1" '[.[] | select(.path == $p)] | length'; }
# The lines reading TITLE alone in the tickets a simulated printer saved.
ticket_lines() { # printer title
  cat "$MERCHANT_DATA_DIR/printer-tickets/$1"/ticket-*.txt 2>/dev/null | grep -cE "^[[:space:]]*$2[[:space:]]*\$" || true
}
# Double-clicks the control of row ID at x y (two presses 60 ms apart) and
# counts what it caused: the requests to its path, once one came and a
# second had time to follow (SWEEP_SETTLE seconds, default 2), or the ticket
# lines, once the printer ended its job.
sweep_dclick() { # id x y
  local id=$1 what=${SWEEP_WHAT[$1]:-} k
  [ -n "$what" ] || { echo "FAIL: the sweep table has no row $id"; exit 1; }
  if sweep_slow; then
    if [[ $what != ticket\ * ]]; then sweep_slow_tap "$@"; return; fi
    SWEEP_MODE[$id]="double click"
  fi
  for k in "${!SWEEP_TICKETS[@]}"; do SWEEP_TICKETS[$k]=$(ticket_lines $k); done
  clear_requests
  dclick "$2" "$3" 0.2
  if [[ $what == ticket\ * ]]; then
    local printer title
    read -r _ printer title _ <<< "$what"
    wait_until -n 80 test "$(ticket_lines "$printer" "$title")" -gt "${SWEEP_TICKETS["$printer $title"]}" || true
    sleep 3      # a printer ends its job 2 s after its last byte
  else
    wait_until -n 60 test "$(requests_to "${what%% *}")" -gt 0 || true
    sleep "${SWEEP_SETTLE:-2}"
  fi
  sweep_also "$id"
  shot "sweep-$id"
}
# Counts what the last double click caused for row ID too: another request
# or ticket of the same tap, or one that must not come (count 0).
sweep_also() { # id
  local id=$1 what=${SWEEP_WHAT[$1]:-} n
  [ -n "$what" ] || { echo "FAIL: the sweep table has no row $id"; exit 1; }
  if [[ $what == ticket\ * ]]; then
    local printer title
    read -r _ printer title _ <<< "$what"
    n=$(( $(ticket_lines "$printer" "$title") - ${SWEEP_TICKETS["$printer $title"]:-0} ))
  else
    n=$(requests_to "${what%% *}")
  fi
  SWEEP_COUNT[$id]=$n
  echo "swept $id: $n"
}
# The count a row expects: the number that ends its last column, else 1.
sweep_expected() { # id
  local last=${SWEEP_WHAT[$1]##* }
  if [[ $last =~ ^[0-9]+$ ]]; then echo "$last"; else echo 1; fi
}
# Prints the table with each control's count; fails when a count is not the
# expected one. In the slow mode, the table says for each row what it
# expected and what was seen: the count, the outcome read back from the
# screen, whether the screen stayed on top (leave), the request that must
# follow, and PASS or FAIL.
sweep_report() {
  local id bad=0 n e
  if sweep_slow; then sweep_slow_report; return; fi
  echo "id | screen | control | once | count"
  for id in "${SWEEP_IDS[@]}"; do
    n=${SWEEP_COUNT[$id]:--}
    e=$(sweep_expected "$id")
    [ "$n" = "$e" ] || bad=$((bad + 1))
    echo "$id | ${SWEEP_SCREEN[$id]} | ${SWEEP_CONTROL[$id]} | ${SWEEP_WHAT[$id]} | $n$([ "$n" = "$e" ] || echo "  <-- expected $e")"
  done
  echo "the sweep took $SECONDS s; $bad of ${#SWEEP_IDS[@]} rows off"
  return $bad
}

# ---- the slow mode of the sweeps
#
# SWEEP_SLOW=again or SWEEP_SLOW=leave runs a sweep walk as a poor network
# meets it: each row's request path answers after 3 s (the simulator holds
# the reply: /__sim/override with delayMs), and in place of the double click
#   again   the control is tapped, then tapped again a second later;
#   leave   the control is tapped, then the screen left at once (0.3 s later:
#           the row's leave column, the back arrow or a tab); a row that
#           cannot be left is tapped once, and so is every row not named in
#           SWEEP_LEAVE_ROWS when that is set (ids, spaces between: rows left
#           later in a walk whose earlier leaving lost the screen).
#   lost    the row's request is handled and its answer lost (the simulator
#           resets the connection with no byte of the answer: /__sim/override
#           with loseReply "reset", which the HTTP stack would answer by
#           sending a change again; SWEEP_LOSS=close cuts the reply after its
#           head instead); the control is tapped once, and the screen must find
#           out from the server that the change was made and show its
#           outcome (the outcome column), or, for a row named in
#           SWEEP_LOST_CANNOT_TELL (a request whose result the server offers
#           no way to tell), say that it cannot tell. A row named in
#           SWEEP_LOST_KEEP (a request that changes nothing on the server,
#           such as a payment code or a query) keeps its answer.
# Each row tapped must then cause its request once, show its outcome (the
# outcome column, read back from the screen by OCR once the reply came),
# with leave keep its screen on top while the request runs (a busy HUD over
# the whole window swallows the leaving tap: the navigation bar's title is
# the one it was), and be followed by the row's after request. A row whose
# last column is a print ticket has no request to hold: it is double-clicked
# as in the plain sweep (its mode "double click"), its outcome not read.
#
# Needs tesseract with the simplified Chinese data (tesseract-ocr,
# tesseract-ocr-chi-sim). Screenshots, with a screenshot folder: slow-ID-0
# (before the tap), -1 (before leaving), -held (2 s after the tap; lost: 0.2 s,
# and -held2 when the reply was seen) and
# -out1, 3 and 5 (at once after the reply, 0.75 s and 2.2 s later), with
# slow-ID.txt, the text read from five screens over those 2.2 s.
SWEEP_HOLD_MS=${SWEEP_HOLD_MS:-3000}
SWEEP_OCR_PIDS=()
sweep_slow() { [ -n "${SWEEP_SLOW:-}" ]; }
# A reply of the simulator held (or, with "clear", no longer) for a path.
sim_hold() { # path [clear]
  local body
  if [ "${2:-}" = clear ]; then
    body=$(jq -cn --arg p "$1" '{path: $p, clear: true}')
  elif [ "${SWEEP_SLOW:-}" = lost ]; then
    body=$(jq -cn --arg p "$1" --arg how "${SWEEP_LOSS:-reset}" '{path: $p, loseReply: $how, times: 1}')
  else
    body=$(jq -cn --arg p "$1" --argjson ms "$SWEEP_HOLD_MS" '{path: $p, delayMs: $ms}')
  fi
  curl -fsS -X POST --data "$body" "$base/__sim/override" >/dev/null
}
# Whether the simulator has answered a request to the path (any code).
replied() { # path
  sim_requests | jq -e --arg p "$1" 'any(.[]; .path == $p and .returnCode != null)' >/dev/null 2>&1
}
# The slow run of one row: the hold, the taps, the screen dumped before, while
# held and after the reply (read by OCR in the background), the counts.
sweep_slow_tap() { # id x y
  local id=$1 x=$2 y=$3 what=${SWEEP_WHAT[$1]} path="" mode=$SWEEP_SLOW leave=${SWEEP_LEAVE[$1]} k t0 i burst
  [[ $what == /* ]] && path=${what%% *}
  if [ "$mode" = lost ]; then
    mode=once
    [[ " ${SWEEP_LOST_KEEP:-} " != *" $id "* ]] || path=""
  fi
  if [ "$mode" = leave ] && { [ "$leave" = - ] || { [ -n "${SWEEP_LEAVE_ROWS:-}" ] && [[ " $SWEEP_LEAVE_ROWS " != *" $id "* ]]; }; }; then
    mode=once
  fi
  SWEEP_MODE[$id]=$mode
  for k in "${!SWEEP_TICKETS[@]}"; do SWEEP_TICKETS[$k]=$(ticket_lines $k); done
  clear_requests
  [ -z "$path" ] || sim_hold "$path"
  dump "slow-$id-0"
  t0=$(date +%s%N)
  burst=""
  if [ "$SWEEP_SLOW" = lost ]; then
    # A lost answer is found out with one more load and its success may
    # show for 1.5 s only, while a loaded machine takes seconds to look at
    # the log and to answer that load: the screen is dumped every quarter of
    # a second over the first 4 s beside the walk.
    ( for k in $(seq 16); do sleep 0.25; dump "slow-$id-b$k"; done ) &
    burst=$!
  fi
  click "$x" "$y" 0
  case $mode in
    again) sleep 1; click "$x" "$y" 0 ;;
    leave)
      sleep 0.25
      dump "slow-$id-1"
      case $leave in
        back) click 15 42 0 ;;
        tab\ *) read -r _ k i <<< "$leave"; click "$k" "$i" 0 ;;
        *) echo "FAIL: row $id: no way to leave called $leave"; exit 1 ;;
      esac ;;
  esac
  # (A lost answer is not held: its outcome follows within a second.)
  sleep "$(awk -v t0="$t0" -v now="$(date +%s%N)" -v held="$([ "$SWEEP_SLOW" = lost ] && echo 0.2 || echo 2)" \
    'BEGIN { d = held - (now - t0) / 1e9; print (d > 0 ? d : 0) }')"
  dump "slow-$id-held"
  if [[ $what == ticket\ * ]]; then
    local printer title
    read -r _ printer title _ <<< "$what"
    wait_until -n 80 test "$(ticket_lines "$printer" "$title")" -gt "${SWEEP_TICKETS["$printer $title"]}" || true
  elif [ -n "$path" ]; then
    wait_until -n 120 replied "$path" || true
    # A lost answer is found out with one more load first; on a loaded
    # machine its outcome may show, and fade, while the log is read: the
    # screen is dumped once more at once.
    if [ "$SWEEP_SLOW" = lost ]; then
      dump "slow-$id-held2"
      sleep 0.25
    fi
  fi
  # A success that only fades out shows for a moment: the first dump at once.
  k=1
  for i in 0 0.3 0.45 0.6 0.8; do sleep "$i"; dump "slow-$id-out$k"; k=$((k + 1)); done
  [ -z "$burst" ] || wait "$burst" || true
  sleep "${SWEEP_SETTLE:-2}"
  [ -z "$path" ] || sim_hold "$path" clear
  sweep_also "$id"
  if [ "${SWEEP_AFTER[$id]}" != - ]; then
    SWEEP_AFTER_COUNT[$id]=$(requests_to "${SWEEP_AFTER[$id]}")
  fi
  sweep_slow_read "$id" &
  SWEEP_OCR_PIDS+=($!)
  shot "sweep-$id"
}
# The text on the screen of a dump (xwd), read by tesseract from a grey
# picture at twice the size: the navigation bar's title and a HUD's message
# first (each alone), then the whole screen.
ocr_dump() { # name
  [ -f "$work/$1.xwd" ] || return 0
  sweep_py pgm "$work/$1.xwd" "$work/$1.pgm"
  OMP_THREAD_LIMIT=1 tesseract "$work/$1-title.pgm" - -l chi_sim --oem 1 --psm 7 2>/dev/null | tr -d ' \n'
  echo
  if [ -f "$work/$1-hud.pgm" ]; then
    OMP_THREAD_LIMIT=1 tesseract "$work/$1-hud.pgm" - -l chi_sim --oem 1 --psm 6 2>/dev/null | tr -d ' \n'
    echo
  fi
  OMP_THREAD_LIMIT=1 tesseract "$work/$1.pgm" - -l chi_sim --oem 1 --psm 11 2>/dev/null | tr -d ' \n'
  echo
  rm -f "$work/$1.pgm" "$work/$1-hud.pgm" "$work/$1-title.pgm"
}
# The text of a part of the screen (an alert's card) read alone.
ocr_box() { # name x0 y0 x1 y1 [negative]
  [ -f "$work/$1.xwd" ] || return 0
  sweep_py box "$work/$1.xwd" "$work/$1-box.pgm" "$2" "$3" "$4" "$5" ${6:-}
  OMP_THREAD_LIMIT=1 tesseract "$work/$1-box.pgm" - -l chi_sim --oem 1 --psm 6 2>/dev/null | tr -d ' \n'
  echo
  rm -f "$work/$1-box.pgm"
}
# A HUD's message alone, when the dump shows one (the quick look at the
# lost mode's first seconds).
ocr_hud() { # name
  [ -f "$work/$1.xwd" ] || return 0
  sweep_py pgm "$work/$1.xwd" "$work/$1.pgm"
  if [ -f "$work/$1-hud.pgm" ]; then
    OMP_THREAD_LIMIT=1 tesseract "$work/$1-hud.pgm" - -l chi_sim --oem 1 --psm 6 2>/dev/null | tr -d ' \n'
    echo
  fi
  rm -f "$work/$1.pgm" "$work/$1-hud.pgm" "$work/$1-title.pgm"
}
# In the background: a row's dumps after the reply read into
# $work/slow-ID.text, and its screenshots written.
sweep_slow_read() { # id
  local id=$1 n
  # A lost answer is found out at once, so its outcome may show, and fade,
  # before the reply is seen in the log: the dumps 0.2 s after the tap and
  # when the reply was seen are read too.
  {
    if [ "$SWEEP_SLOW" = lost ]; then
      for n in $(seq 16); do ocr_hud "slow-$id-b$n"; done
      ocr_dump "slow-$id-held"
      ocr_dump "slow-$id-held2"
    fi
    for n in 1 2 3 4 5; do ocr_dump "slow-$id-out$n"; done
  } > "$work/slow-$id.text"
  [ -z "$SHOTS" ] || cp "$work/slow-$id.text" "$SHOTS/slow-$id.txt"
  for n in 0 1 held held2 out1 out3 out5; do
    [ -f "$work/slow-$id-$n.xwd" ] && topng "slow-$id-$n"
  done
  return 0
}
sweep_slow_report() {
  local id bad=0 n e pid outcome seen top after verdict pass mode
  for pid in "${SWEEP_OCR_PIDS[@]}"; do wait "$pid" || true; done
  if [ "$SWEEP_SLOW" = away ]; then
    echo "id | screen | control | mode | what must reach the server in all | expected | seen | shown where the person went | seen there | after 不再等待 | after coming back | verdict"
  else
    echo "id | screen | control | mode | what one tap must cause | expected | seen | outcome expected | outcome seen | on top | after: request, count | verdict"
  fi
  for id in "${SWEEP_IDS[@]}"; do
    n=${SWEEP_COUNT[$id]:--}
    e=$(sweep_expected "$id")
    pass=1
    [ "$n" = "$e" ] || pass=0
    outcome=${SWEEP_OUTCOME[$id]} seen=- top=- after=-
    # A row that counts the order's detail (none must follow) sees the one
    # read that finds a lost answer out.
    if [ "$SWEEP_SLOW" = lost ] && [[ " ${SWEEP_LOST_READBACK:-} " == *" $id "* ]]; then
      e=1
      [ "$n" = "$e" ] && pass=1
    fi
    if [ "$SWEEP_SLOW" = lost ] && [[ " ${SWEEP_LOST_CANNOT_TELL:-} " == *" $id "* ]]; then
      outcome=无法确认
    fi
    if [ "${SWEEP_MODE[$id]:-}" = "corrected retry" ]; then
      if seen=$(sweep_retry_verdict "$id"); then :; else pass=0; fi
      IFS='|' read -r seen top after <<< "$seen"
    elif [ "${SWEEP_MODE[$id]:-}" = "left and back" ]; then
      if seen=$(sweep_away_verdict "$id"); then :; else pass=0; fi
      IFS='|' read -r seen top after <<< "$seen"
    elif [ -n "${SWEEP_MODE[$id]:-}" ]; then
      if [ "$outcome" != - ]; then
        if seen=$(sweep_py match "$outcome" "$work/slow-$id.text"); then :; else pass=0; fi
      fi
      if [ "${SWEEP_MODE[$id]}" = leave ]; then
        if sweep_py same-title "$work/slow-$id-1.xwd" "$work/slow-$id-held.xwd"; then top=yes; else top=no; pass=0; fi
      fi
      if [ "${SWEEP_AFTER[$id]}" != - ]; then
        after="${SWEEP_AFTER[$id]} ${SWEEP_AFTER_COUNT[$id]:--}"
        [ "${SWEEP_AFTER_COUNT[$id]:-0}" -ge 1 ] 2>/dev/null || pass=0
      fi
    elif [ "$n" = - ]; then
      pass=0
    fi
    if [ $pass = 1 ]; then verdict=PASS; else verdict=FAIL; bad=$((bad + 1)); fi
    mode=${SWEEP_MODE[$id]:-(same tap)}
    [ "$n" != - ] || mode="not reached"
    echo "$id | ${SWEEP_SCREEN[$id]} | ${SWEEP_CONTROL[$id]} | $mode | ${SWEEP_WHAT[$id]} | $e | $n | $outcome | $seen | $top | $after | $verdict"
  done
  echo "the slow sweep ($SWEEP_SLOW) took $SECONDS s; $bad of ${#SWEEP_IDS[@]} rows failed"
  return $bad
}
# The slow mode's picture work: pgm IN.xwd OUT.pgm (grey, twice the size,
# for OCR); same-title A.xwd B.xwd (whether the navigation bars' titles are
# alike: the dark strokes against the bar's own colour, so a dimmed or
# brightened bar counts the same); match TEXT FILE (prints the stretch of the
# read text nearest to TEXT, ignoring spaces and punctuation, and fails
# when it is not near enough).
sweep_py() {
  "$SWEEP_PYTHON" - "$@" <<'PY'
import difflib, re, struct, sys

def xwd(path):
    d = open(path, 'rb').read()
    f = struct.unpack('>25I', d[:100])
    hs, w, h, order, bpp, bpl, ncol = f[0], f[4], f[5], f[7], f[11], f[12], f[19]
    step, off = bpp // 8, hs + ncol * 12
    def grey(x, y):
        p = d[off + y * bpl + x * step: off + y * bpl + x * step + step]
        r, g, b = (p[2], p[1], p[0]) if order == 0 else (p[-3], p[-2], p[-1])
        return (r * 299 + g * 587 + b * 114) // 1000
    return w, h, grey

cmd = sys.argv[1]
if cmd == 'pgm':
    # The least of the three channels stands for grey: white texts on the
    # coloured buttons and bars stand out as well as dark texts on white.
    d = open(sys.argv[2], 'rb').read()
    f = struct.unpack('>25I', d[:100])
    hs, W, H, order, bpp, bpl, ncol = f[0], f[4], f[5], f[7], f[11], f[12], f[19]
    step, off = bpp // 8, hs + ncol * 12
    w, h = min(W, 375), min(H, 667)
    chans = (0, 1, 2) if order == 0 else (step - 3, step - 2, step - 1)
    lo, hi = [], []
    for y in range(h):
        line = d[off + y * bpl: off + y * bpl + w * step]
        c = [line[k::step] for k in chans]
        lo.append(bytes(map(min, *c)))
        hi.append(bytes(map(max, *c)))
    def save(path, rows):
        rows = [bytes(v for v in r for _ in (0, 1)) for r in rows]
        open(path, 'wb').write(b'P5 %d %d 255\n' % (len(rows[0]), 2 * len(rows)) + b''.join(r + r for r in rows))
    save(sys.argv[3], lo)
    # The navigation bar's title (white on the bar), read apart in negative.
    flip = bytes(range(255, -1, -1))
    white = bytes([255]) * 315
    save(sys.argv[3][:-4] + '-title.pgm',
         [white] * 10 + [bytes([255]) * 20 + lo[y][50:325].translate(flip) + bytes([255]) * 20 for y in range(22, 62)] + [white] * 10)
    # The HUD's panel: a block of dark grey; its message, white on it, is
    # read apart, in negative and with a white margin.
    panel = [[30 <= a <= 130 and b - a < 12 for a, b in zip(lo[y], hi[y])] for y in range(h)]
    def longest(ks):
        # The longest run of numbers less than 8 apart (a panel over a dark
        # picture has gaps): grey elsewhere stays out.
        runs, start = [], ks[0]
        for a, b in zip(ks, ks[1:] + [None]):
            if b is None or b - a >= 8:
                runs.append((start, a))
                start = b
        return max(runs, key=lambda r: r[1] - r[0])
    ys = [y for y in range(h) if sum(panel[y]) > 60]
    if ys:
        y0, y1 = longest(ys)
        cols = [sum(panel[y][x] for y in range(y0, y1 + 1)) for x in range(w)]
        xs = [x for x in range(w) if cols[x] > (y1 - y0 + 1) // 3]
        if xs and y1 - y0 >= 20:
            x0, x1 = longest(xs)
            crop = [lo[y][x0:x1 + 1].translate(flip) for y in range(y0, y1 + 1)]
            white = bytes([255]) * (x1 - x0 + 41)
            save(sys.argv[3][:-4] + '-hud.pgm',
                 [white] * 20 + [bytes([255]) * 20 + r + bytes([255]) * 20 for r in crop] + [white] * 20)
elif cmd == 'box':
    # A part of the screen alone (x0 y0 x1 y1), grey, twice the size: an
    # alert's text over a dimmed screen.
    w, h, grey = xwd(sys.argv[2])
    x0, y0, x1, y1 = (int(v) for v in sys.argv[4:8])
    rows = [bytes(min(255, grey(x, y)) for x in range(x0, x1) for _ in (0, 1)) for y in range(y0, y1)]
    if sys.argv[8:] == ['negative']:
        # White text on a dark panel: read in negative.
        rows = [r.translate(bytes(range(255, -1, -1))) for r in rows]
    open(sys.argv[3], 'wb').write(b'P5 %d %d 255\n' % (len(rows[0]), 2 * len(rows)) + b''.join(r + r for r in rows))
elif cmd == 'same-title':
    def strokes(path):
        w, h, grey = xwd(path)
        px = [[grey(x, y) for x in range(60, 316)] for y in range(24, 61)]
        flat = sorted(v for row in px for v in row)
        bar = flat[len(flat) // 2]
        return {(x, y) for y, row in enumerate(px) for x, v in enumerate(row) if abs(v - bar) > max(40, bar // 4)}
    a, b = strokes(sys.argv[2]), strokes(sys.argv[3])
    if not a and not b:
        sys.exit(0)
    sys.exit(0 if len(a ^ b) <= 0.25 * max(len(a), len(b)) else 1)
elif cmd == 'match':
    def norm(t): return re.sub(r'[\s\W_]+', '', t)
    want = norm(sys.argv[2])
    try:
        lines = open(sys.argv[3], encoding='utf-8', errors='replace').read().splitlines()
    except OSError:
        lines = []
    best, best_r = '', 0.0
    for line in lines:
        got = norm(line)
        for i in range(max(1, len(got) - len(want) + 1)):
            for n in (len(want) - 1, len(want), len(want) + 1):
                part = got[i:i + n]
                r = difflib.SequenceMatcher(None, want, part).ratio()
                if r > best_r:
                    best, best_r = part, r
    print('"%s" %.2f' % (best, best_r))
    sys.exit(0 if best_r >= 0.75 else 1)
PY
}

# ---- the corrected retry (a row of the lost mode, last in its table)
#
# What people do after 未查到: correct the form and tap again. sweep_retry
# holds the row's request well past the way out (SWEEP_RETRY_HOLD_MS, default
# 30 s) and taps the control; when the busy HUD offers 不再等待 (after 10 s) it
# is pressed, and the check must find nothing (未查到: the server has not
# acted yet). /__sim/release then makes the earlier change land late, the
# walk corrects the form (the command given) and taps the control again. The
# row's columns say what must follow that tap:
#   what     its request path and count: 1 for an update of one record (the
#            earlier send is said to have gone through, and the corrected
#            record is sent as its own change), 0 for a creation (what landed
#            is named and nothing is sent)
#   outcome  the texts the screen must show, " then " between them (an
#            update's corrected send is held a moment, SWEEP_RETRY_SEND_MS,
#            so that what its busy HUD says can be read)
#   after    for a creation, the request a further tap must cause once ("-":
#            none)
# SWEEP_RETRY_STATE[ID], when set, is a jq condition on the simulator's state
# that must hold at the end (the server holds the corrected record). The
# report's after column says what was seen before the corrected tap.
# Screenshots: retry-ID-slow (the way out offered), -stop1 and -stop3 (after
# 不再等待), slow-ID-out1 ... (after the corrected tap), retry-ID-corrected and
# -again; retry-ID.txt and slow-ID.txt, the text read after 不再等待 and after
# the corrected tap.
SWEEP_RETRY_HOLD_MS=${SWEEP_RETRY_HOLD_MS:-30000}
SWEEP_RETRY_SEND_MS=${SWEEP_RETRY_SEND_MS:-1500}
declare -A SWEEP_RETRY_STATE SWEEP_RETRY_FIRST SWEEP_RETRY_HOLDS
sim_override() { curl -fsS -X POST --data "$1" "$base/__sim/override" >/dev/null; }
sweep_retry() { # id x y command...: the correction
  local id=$1 x=$2 y=$3 what=${SWEEP_WHAT[$1]:-} path k i
  shift 3
  [ -n "$what" ] || { echo "FAIL: the sweep table has no row $id"; exit 1; }
  path=${what%% *}
  SWEEP_MODE[$id]="corrected retry"
  clear_requests
  sim_override "$(jq -cn --arg p "$path" --argjson ms "$SWEEP_RETRY_HOLD_MS" '{path: $p, delayMs: $ms}')"
  click "$x" "$y" 10.8
  dump "retry-$id-slow"
  click 187 372 0        # 不再等待
  # 已停止等待, then the check's finding: a message of 2.5 s each.
  for i in 1 2 3 4; do sleep 0.5; dump "retry-$id-stop$i"; done
  sleep 1.5
  SWEEP_RETRY_FIRST[$id]=$(requests_to "$path")
  # The earlier change lands late.
  curl -fsS -X POST --data '{}' "$base/__sim/release" >/dev/null
  sim_override "$(jq -cn --arg p "$path" '{path: $p, clear: true}')"
  clear_requests
  "$@"
  [ "$(sweep_expected "$id")" = 0 ] \
    || sim_override "$(jq -cn --arg p "$path" --argjson ms "$SWEEP_RETRY_SEND_MS" '{path: $p, delayMs: $ms}')"
  click "$x" "$y" 0
  k=1
  for i in 0.4 0.5 0.5; do sleep "$i"; dump "slow-$id-out$k"; k=$((k + 1)); done
  if [ "$(sweep_expected "$id")" != 0 ]; then
    wait_until -n 80 replied "$path" || true
    for i in 0 0.3 0.4 0.5; do sleep "$i"; dump "slow-$id-out$k"; k=$((k + 1)); done
  fi
  sleep "${SWEEP_SETTLE:-2}"
  sim_override "$(jq -cn --arg p "$path" '{path: $p, clear: true}')"
  sweep_also "$id"
  shot "retry-$id-corrected"
  if [ "${SWEEP_AFTER[$id]}" != - ]; then
    # A further tap is the person's own choice: a new send.
    sleep 1
    clear_requests
    click "$x" "$y" 0
    wait_until -n 60 replied "${SWEEP_AFTER[$id]}" || true
    sleep "${SWEEP_SETTLE:-2}"
    SWEEP_AFTER_COUNT[$id]=$(requests_to "${SWEEP_AFTER[$id]}")
    shot "retry-$id-again"
  fi
  if [ -n "${SWEEP_RETRY_STATE[$id]:-}" ]; then
    if sim_state | jq -e "${SWEEP_RETRY_STATE[$id]}" >/dev/null 2>&1; then
      SWEEP_RETRY_HOLDS[$id]=held
    else
      SWEEP_RETRY_HOLDS[$id]="not held"
    fi
  fi
  { sweep_retry_read "$id" $((k - 1)); } &
  SWEEP_OCR_PIDS+=($!)
}
# In the background: what the screen said after 不再等待
# ($work/retry-ID.text) and after the corrected tap ($work/slow-ID.text).
sweep_retry_read() { # id dumps
  local id=$1 n
  for n in 1 2 3 4; do ocr_dump "retry-$id-stop$n"; done > "$work/retry-$id.text"
  for n in $(seq "$2"); do ocr_dump "slow-$id-out$n"; done > "$work/slow-$id.text"
  if [ -n "$SHOTS" ]; then
    cp "$work/retry-$id.text" "$SHOTS/retry-$id.txt"
    cp "$work/slow-$id.text" "$SHOTS/slow-$id.txt"
  fi
  for n in slow stop1 stop3; do [ -f "$work/retry-$id-$n.xwd" ] && topng "retry-$id-$n"; done
  for n in $(seq "$2"); do [ -f "$work/slow-$id-out$n.xwd" ] && topng "slow-$id-out$n"; done
  return 0
}
# The verdict of a corrected-retry row, for sweep_slow_report: prints the
# outcome seen and what was seen before the corrected tap; fails when any is
# not what the row expects.
sweep_retry_verdict() { # id
  local id=$1 ok=0 part seen="" before s
  local rest=${SWEEP_OUTCOME[$id]}
  while [ -n "$rest" ]; do
    part=${rest%% then *}
    [ "$part" = "$rest" ] && rest="" || rest=${rest#* then }
    if s=$(sweep_py match "$part" "$work/slow-$id.text"); then seen+="$s "; else seen+="$s (missing) "; ok=1; fi
  done
  before="held once: ${SWEEP_RETRY_FIRST[$id]:--}"
  [ "${SWEEP_RETRY_FIRST[$id]:-}" = 1 ] || ok=1
  if s=$(sweep_py match 未查到此次操作 "$work/retry-$id.text"); then before+=", 未查到 $s"; else before+=", no 未查到 ($s)"; ok=1; fi
  if [ -n "${SWEEP_RETRY_STATE[$id]:-}" ]; then
    before+=", the server's record: ${SWEEP_RETRY_HOLDS[$id]:--}"
    [ "${SWEEP_RETRY_HOLDS[$id]:-}" = held ] || ok=1
  fi
  if [ "${SWEEP_AFTER[$id]}" != - ]; then
    before+=", a further tap: ${SWEEP_AFTER[$id]} ${SWEEP_AFTER_COUNT[$id]:--}"
    [ "${SWEEP_AFTER_COUNT[$id]:-}" = 1 ] || ok=1
  fi
  echo "$seen| - | $before"
  return $ok
}

# ---- the way out taken, the screen left and come back to (SWEEP_SLOW=away)
#
# What people do once 不再等待 has freed the window: they go elsewhere, and
# come back later to do it again. sweep_away holds the row's request far
# past the way out (once: SWEEP_AWAY_HOLD_MS, default 600 s), taps the
# control and presses 不再等待 when the busy HUD offers it (after 10 s); the
# check must find nothing yet (未查到: the server still holds the request).
# Then the row's leaving runs (a command: back to the menu, to the list, to
# the boss home, or another tap while the first is held), /__sim/release
# makes the held change land late, the row's coming back runs (a command:
# the road back to the control) and the control is tapped again at X2 Y2, as
# a person who does it again. The row's columns:
#   what     the request path and how many of them the server must have
#            taken in all (1: the held one; nothing is sent again)
#   outcome  a text the screen the person is on must show once they came
#            back (the finding: a success message or a text of the page it
#            opens); " then " between several, each to be read
#   leave    how the person left, for the table
#   after    a request the screen must make after the tap again (it loads
#            the server's new state; "-": none)
# Set per row:
#   SWEEP_AWAY_FAILURE[ID]  a failure text that must not show after the
#                           coming back
#   SWEEP_AWAY_GONE[ID]     a number (its digits, as read) or a name shown
#                           where the person went that must be gone from the
#                           screen at the end (the row of a record the change
#                           takes off a list, told by its diner's phone or
#                           its dish's name)
#   SWEEP_AWAY_LANDED[ID]   a jq expression on the simulator's state, read at
#                           the release: the number of the record that
#                           landed late, which the screen at the end must
#                           show (the page of the order found names that
#                           order, not another)
#   SWEEP_AWAY_STATE[ID]    a jq condition on the simulator's state that must
#                           hold at the end (the change made once)
#   SWEEP_AWAY_HOW[ID]      a jq object that holds the row's request instead
#                           of the delay (loseReply "timeout": the server
#                           acts at once and its answer never comes)
#   SWEEP_AWAY_ALSO[ID]     a further override (a jq object with its path),
#                           set before the tap and cleared at the release
#                           (the check's read held: "skip": 1 lets the read
#                           before the send through)
#   SWEEP_AWAY_HELD_N[ID]   how many requests the server holds when the way
#                           out shows (default 1)
#   SWEEP_AWAY_STOP[ID]     a text the screen must show after 不再等待
#                           (default 未查到此次操作)
#   SWEEP_AWAY_OFFER[ID]    seconds from the tap to 不再等待 (default 10.8:
#                           more where the held request is one the screen
#                           the tap leads to sends)
#   SWEEP_AWAY_QUICK[ID]    set: the leaving runs at once after 不再等待 (a
#                           back tap as the finding's page slides in)
#   SWEEP_AWAY_STOP_BOX[ID] the part of the screen (x0 y0 x1 y1) where the
#                           message after 不再等待 lies over a coloured
#                           control, which hides its panel from the reading
#                           of the whole screen: read alone, in negative
#   SWEEP_AWAY_CARD[ID]     set: the tap again raises a question, whose card
#                           is read alone too (its grey text on white is lost
#                           in the reading of the whole screen)
#   SWEEP_AWAY_GO_ON[ID]    X Y of the button that goes on: the first tap
#                           itself asks (an earlier send of the same record,
#                           named found but maybe another device's, may still
#                           arrive), with SWEEP_AWAY_ASK's question, read
#                           (dumps away-ID-first1 ... 3, nothing sent while
#                           it asks), and is answered by going on
#   SWEEP_AWAY_ASK[ID]      a question the leaving's own tap must raise (its
#                           dumps named away-ID-ask1 ... 4 by the leaving
#                           command, which answers it and sets
#                           SWEEP_AWAY_ASKS[ID] to the requests made by then:
#                           1, the held one)
# Screenshots: away-ID-first1 ... (the first tap's own question, with
# SWEEP_AWAY_GO_ON), away-ID-slow (the way out offered), -stop1 and -stop3 (the
# check's finding after 不再等待), -left (where the person went), -ask1 ...,
# away-ID-out1 ... (after the tap again) and away-ID-found (where the person
# is at the end); away-ID.txt, the text read from them.
# SWEEP_ONLY (ids, spaces between) walks those rows alone: the others are
# passed over (the roads to them still walked) and left out of the table.
SWEEP_AWAY_HOLD_MS=${SWEEP_AWAY_HOLD_MS:-600000}
declare -A SWEEP_AWAY_FAILURE SWEEP_AWAY_GONE SWEEP_AWAY_STATE SWEEP_AWAY_ASK SWEEP_AWAY_HOLDS SWEEP_AWAY_HELD
declare -A SWEEP_AWAY_FIRST SWEEP_AWAY_ASKS SWEEP_AWAY_LANDED SWEEP_AWAY_NAME
declare -A SWEEP_AWAY_HOW SWEEP_AWAY_ALSO SWEEP_AWAY_HELD_N SWEEP_AWAY_STOP SWEEP_AWAY_QUICK
declare -A SWEEP_AWAY_STOP_BOX SWEEP_AWAY_OFFER SWEEP_AWAY_CARD SWEEP_AWAY_GO_ON SWEEP_AWAY_FIRST_SENT
sweep_away() { # id x y leave-command back-command x2 y2
  local id=$1 x=$2 y=$3 leave=$4 back=$5 x2=$6 y2=$7 what=${SWEEP_WHAT[$1]:-} path i k from
  if [ -z "$what" ] && [ -n "${SWEEP_ONLY:-}" ] && [[ " $SWEEP_ONLY " != *" $id "* ]]; then
    echo "row $id passed over (SWEEP_ONLY)"
    return 0
  fi
  [ -n "$what" ] || { echo "FAIL: the sweep table has no row $id"; exit 1; }
  path=${what%% *}
  SWEEP_MODE[$id]="left and back"
  clear_requests
  sim_override "$(jq -cn --arg p "$path" --argjson ms "$SWEEP_AWAY_HOLD_MS" --argjson how "${SWEEP_AWAY_HOW[$id]:-null}" \
    'if $how then {path: $p, times: 1} + $how else {path: $p, delayMs: $ms, times: 1} end')"
  [ -z "${SWEEP_AWAY_ALSO[$id]:-}" ] || sim_override "${SWEEP_AWAY_ALSO[$id]}"
  if [ -n "${SWEEP_AWAY_GO_ON[$id]:-}" ]; then
    # The tap asks first (an earlier send of the record may still arrive):
    # read, and answered by going on.
    click "$x" "$y" 0
    for i in 1 2 3; do sleep 0.5; dump "away-$id-first$i"; done
    SWEEP_AWAY_FIRST_SENT[$id]=$(requests_to "$path")
    # shellcheck disable=SC2086
    click ${SWEEP_AWAY_GO_ON[$id]} "${SWEEP_AWAY_OFFER[$id]:-10.8}"
  else
    click "$x" "$y" "${SWEEP_AWAY_OFFER[$id]:-10.8}"
  fi
  dump "away-$id-slow"
  SWEEP_AWAY_HELD[$id]=$(curl -fsS "$base/__sim/held" | jq -r .held)
  click 187 372 0        # 不再等待
  [ -z "${SWEEP_AWAY_QUICK[$id]:-}" ] || "$leave"
  # 已停止等待, then the check's finding: a message of 2.5 s each.
  for i in 1 2 3 4; do sleep 0.5; dump "away-$id-stop$i"; done
  sleep 1.5
  SWEEP_AWAY_FIRST[$id]=$(requests_to "$path")
  [ -n "${SWEEP_AWAY_QUICK[$id]:-}" ] || "$leave"
  sleep 1
  dump "away-$id-left"
  # The change lands late, while the person is away.
  curl -fsS -X POST --data '{}' "$base/__sim/release" >/dev/null
  sim_override "$(jq -cn --arg p "$path" '{path: $p, clear: true}')"
  [ -z "${SWEEP_AWAY_ALSO[$id]:-}" ] || sim_override "$(jq -c '{path, clear: true}' <<< "${SWEEP_AWAY_ALSO[$id]}")"
  sleep 0.5              # the held read answers
  [ -z "${SWEEP_AWAY_LANDED[$id]:-}" ] || SWEEP_AWAY_NAME[$id]=$(sim_state | jq -r "${SWEEP_AWAY_LANDED[$id]}")
  sleep 1
  "$back"
  from=$(sim_requests | jq length)
  click "$x2" "$y2" 0
  k=1
  for i in 0.3 0.4 0.5 0.5 0.6 0.8; do sleep "$i"; dump "away-$id-out$k"; k=$((k + 1)); done
  sleep "${SWEEP_SETTLE:-2}"
  dump "away-$id-found"
  sweep_also "$id"
  if [ "${SWEEP_AFTER[$id]}" != - ]; then
    SWEEP_AFTER_COUNT[$id]=$(sim_requests | jq --argjson from "$from" --arg p "${SWEEP_AFTER[$id]}" \
      '[.[$from:][] | select(.path == $p)] | length')
  fi
  if [ -n "${SWEEP_AWAY_STATE[$id]:-}" ]; then
    if sim_state | jq -e "${SWEEP_AWAY_STATE[$id]}" >/dev/null 2>&1; then
      SWEEP_AWAY_HOLDS[$id]=held
    else
      SWEEP_AWAY_HOLDS[$id]="not held"
    fi
  fi
  { sweep_away_read "$id"; } &
  SWEEP_OCR_PIDS+=($!)
}
# In the background: what the screen said after 不再等待 ($work/away-ID.stop),
# to the leaving's own tap ($work/away-ID.ask) and after the tap again
# ($work/away-ID.text, the last dump first: where the person is at the end).
sweep_away_read() { # id
  local id=$1 n
  for n in 1 2 3 4; do
    ocr_dump "away-$id-stop$n"
    # shellcheck disable=SC2086
    [ -z "${SWEEP_AWAY_STOP_BOX[$id]:-}" ] || ocr_box "away-$id-stop$n" ${SWEEP_AWAY_STOP_BOX[$id]} negative
  done > "$work/away-$id.stop"
  # The question's card, 280 x 150 in the middle of the window, read alone.
  for n in 1 2 3 4; do ocr_dump "away-$id-ask$n"; ocr_box "away-$id-ask$n" 47 258 328 409; done > "$work/away-$id.ask"
  for n in 1 2 3; do ocr_box "away-$id-first$n" 47 258 328 409; done > "$work/away-$id.first"
  ocr_dump "away-$id-left" > "$work/away-$id.left"
  ocr_dump "away-$id-found" > "$work/away-$id.end"
  { cat "$work/away-$id.end"
    for n in 1 2 3 4 5 6; do
      ocr_dump "away-$id-out$n"
      [ -z "${SWEEP_AWAY_CARD[$id]:-}" ] || ocr_box "away-$id-out$n" 47 258 328 409
    done; } > "$work/away-$id.text"
  if [ -n "$SHOTS" ]; then
    { [ -z "${SWEEP_AWAY_GO_ON[$id]:-}" ] || { echo "== the first tap's question"; cat "$work/away-$id.first"; }
      echo "== after 不再等待"; cat "$work/away-$id.stop"
      echo "== where the person went"; cat "$work/away-$id.left"
      echo "== the leaving's own tap"; cat "$work/away-$id.ask"
      echo "== after coming back (the end first)"; cat "$work/away-$id.text"; } > "$SHOTS/away-$id.txt"
  fi
  for n in first1 first2 first3 slow stop1 stop3 left ask1 ask2 ask3 ask4 out1 out2 out3 out4 out5 out6 found; do
    [ -f "$work/away-$id-$n.xwd" ] && topng "away-$id-$n"
  done
  return 0
}
# Whether a text read from the screen holds a number (its digits) or a name
# (read near enough).
away_reads() { # number-or-name file
  if [[ $1 =~ ^[0-9]+$ ]]; then
    tr -cd '0-9\n' < "$2" | grep -q "$1"
  else
    sweep_py match "$1" "$2" > /dev/null
  fi
}
# The verdict of a row of the away mode, for sweep_slow_report: prints the
# outcome seen where the person went, what was seen after 不再等待 and after
# coming back; fails when any is not what the row expects.
sweep_away_verdict() { # id
  local id=$1 ok=0 seen="" before after s part rest=${SWEEP_OUTCOME[$id]}
  while [ -n "$rest" ]; do
    part=${rest%% then *}
    [ "$part" = "$rest" ] && rest="" || rest=${rest#* then }
    if s=$(sweep_py match "$part" "$work/away-$id.text"); then seen+="$s "; else seen+="$s (missing) "; ok=1; fi
  done
  seen=${seen% }
  before=""
  if [ -n "${SWEEP_AWAY_GO_ON[$id]:-}" ]; then
    if s=$(sweep_py match "${SWEEP_AWAY_ASK[$id]}" "$work/away-$id.first"); then
      before+="the first tap asked $s, "
    else
      before+="the first tap did not ask ($s), "
      ok=1
    fi
    before+="sent while it asked: ${SWEEP_AWAY_FIRST_SENT[$id]:--}, "
    [ "${SWEEP_AWAY_FIRST_SENT[$id]:-}" = 0 ] || ok=1
  fi
  before+="held: ${SWEEP_AWAY_HELD[$id]:--}, sent before leaving: ${SWEEP_AWAY_FIRST[$id]:--}"
  [ "${SWEEP_AWAY_HELD[$id]:-}" = "${SWEEP_AWAY_HELD_N[$id]:-1}" ] && [ "${SWEEP_AWAY_FIRST[$id]:-}" = 1 ] || ok=1
  local stop=${SWEEP_AWAY_STOP[$id]:-未查到此次操作}
  if s=$(sweep_py match "$stop" "$work/away-$id.stop"); then before+=", $stop $s"; else before+=", no $stop ($s)"; ok=1; fi
  if [ -n "${SWEEP_AWAY_ASK[$id]:-}" ]; then
    if s=$(sweep_py match "${SWEEP_AWAY_ASK[$id]}" "$work/away-$id.ask"); then
      before+=", asked $s"
    else
      before+=", not asked ($s)"
      ok=1
    fi
    before+=", sent while asked: ${SWEEP_AWAY_ASKS[$id]:--}"
    [ "${SWEEP_AWAY_ASKS[$id]:-}" = 1 ] || ok=1
  fi
  after=""
  if [ -n "${SWEEP_AWAY_FAILURE[$id]:-}" ]; then
    if s=$(sweep_py match "${SWEEP_AWAY_FAILURE[$id]}" "$work/away-$id.text"); then
      after+="failure shown $s"
      ok=1
    else
      after+="no ${SWEEP_AWAY_FAILURE[$id]}"
    fi
  fi
  if [ -n "${SWEEP_AWAY_LANDED[$id]:-}" ]; then
    if [ -n "${SWEEP_AWAY_NAME[$id]:-}" ] && [ "${SWEEP_AWAY_NAME[$id]}" != null ] \
        && tr -cd '0-9\n' < "$work/away-$id.end" | grep -q "${SWEEP_AWAY_NAME[$id]}"; then
      after+=", names ${SWEEP_AWAY_NAME[$id]}"
    else
      after+=", does not name ${SWEEP_AWAY_NAME[$id]:-what landed}"
      ok=1
    fi
  fi
  if [ -n "${SWEEP_AWAY_GONE[$id]:-}" ]; then
    # Read where the person went first, so that its absence at the end is
    # not a misreading.
    s=${SWEEP_AWAY_GONE[$id]}
    if away_reads "$s" "$work/away-$id.left"; then
      after+=", $s shown when left"
    else
      after+=", $s not read when left"
      ok=1
    fi
    if away_reads "$s" "$work/away-$id.end"; then
      after+=", still shown at the end"
      ok=1
    else
      after+=", gone at the end"
    fi
  fi
  if [ "${SWEEP_AFTER[$id]}" != - ]; then
    after+=", ${SWEEP_AFTER[$id]##*/} ${SWEEP_AFTER_COUNT[$id]:--}"
    [ "${SWEEP_AFTER_COUNT[$id]:-0}" -ge 1 ] 2>/dev/null || ok=1
  fi
  if [ -n "${SWEEP_AWAY_STATE[$id]:-}" ]; then
    after+=", the server's record: ${SWEEP_AWAY_HOLDS[$id]:--}"
    [ "${SWEEP_AWAY_HOLDS[$id]:-}" = held ] || ok=1
  fi
  echo "$seen | $before | ${after#, }"
  return $ok
}

# Ends a sweep walk that could not reach a control: the screen as it was and
# the simulator's log (sweep-failed.png and sweep-failed-requests.json, with
# a screenshot folder), the table as far as it went, then FAIL.
sweep_fail() { # message
  shot sweep-failed
  [ -z "$SHOTS" ] || sim_requests > "$SHOTS/sweep-failed-requests.json"
  sweep_report || true
  echo "FAIL: $1"
  exit 1
}
# The program closed and started again as a signed-in boss: back on the boss
# home, its figures asked for ($APP is the program started last).
home_again() {
  stop "$APP"
  clear_requests
  start_app merchant
  wait_answered /web/catering/getTodayCouponStatistics.action || sweep_fail "no boss home after a restart"
  sleep 1.5
}
