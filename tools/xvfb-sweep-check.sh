#!/usr/bin/env bash
# Runs the four double-click sweeps one after the other (orders and printing,
# menu, coupons and marketing, settings), each printing its table of
# controls with their counts, and passes when all four passed. Prints how
# long each took. With a folder, each sweep's screenshots go into a folder
# of its name there.
#
# --slow runs the sweeps' slow mode instead (see tools/xvfb-lib.sh): each
# sweep twice, its rows' replies held 3 s, once with every control tapped
# again a second later (again) and once with its screen left at once
# (leave); the screenshot folders are named NAME-again and NAME-leave.
#
# --lost runs the lost-answer mode (SWEEP_SLOW=lost): each row's request is
# handled and its answer lost, and the screen must find out and show the
# outcome; the screenshot folders are named NAME-lost.
#
# --away runs the away mode (SWEEP_SLOW=away) of the sweeps: a change held
# far past the way out, 不再等待, the screen left, the change made late, the
# person back doing it again; it must be made once and found where the
# person went; the folders are NAME-away.
#
#   tools/xvfb-sweep-check.sh [--slow | --lost | --away] [screenshot-dir]
set -uo pipefail
cd "$(dirname "$0")"
modes=("")
if [ "${1:-}" = --slow ]; then
  modes=(again leave)
  shift
elif [ "${1:-}" = --lost ]; then
  modes=(lost)
  shift
elif [ "${1:-}" = --away ]; then
  modes=(away)
  shift
fi
parts=(orders menu marketing settings)
failed=()
for part in "${parts[@]}"; do
  for mode in "${modes[@]}"; do
    start=$SECONDS
    name=$part${mode:+-$mode}
    echo "==== tools/xvfb-sweep-$part-check.sh${mode:+ (SWEEP_SLOW=$mode)}"
    SWEEP_SLOW=$mode bash "./xvfb-sweep-$part-check.sh" ${1:+"$1/$name"} || failed+=("$name")
    echo "==== $name: $((SECONDS - start)) s"
  done
done
echo "the sweeps took $SECONDS s"
if [ ${#failed[@]} -gt 0 ]; then
  if [ "${modes[0]}" = away ]; then
    echo "FAIL: the away sweeps of ${failed[*]} found a change made again after the person came back, or a finding not shown where they went"
  elif [ -n "${modes[0]}" ]; then
    echo "FAIL: the ${modes[0]} sweeps of ${failed[*]} found a control that did not cause its request once, show its outcome or keep its screen"
  else
    echo "FAIL: the sweeps of ${failed[*]} found a control that did not cause its request or job once"
  fi
  exit 1
fi
if [ "${modes[0]}" = away ]; then
  echo "PASS: every change left after 不再等待 and done again on coming back was made once and found where the person went"
elif [ "${modes[0]}" = lost ]; then
  echo "PASS: every swept control, its answer lost, caused its request once and showed what the server had done"
elif [ -n "${modes[0]}" ]; then
  echo "PASS: every swept control, its reply held, caused its request once, showed its outcome and kept its screen"
else
  echo "PASS: every swept control caused its request or print job once"
fi
