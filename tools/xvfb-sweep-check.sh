#!/usr/bin/env bash
# Runs the four double-click sweeps one after the other (orders and printing,
# menu, coupons and marketing, settings), each printing its table of
# controls with their counts, and passes when all four passed. Prints how
# long each took. With an argument, each sweep's screenshots go into a
# folder of that name there.
set -uo pipefail
cd "$(dirname "$0")"
failed=()
for part in orders menu marketing settings; do
  start=$SECONDS
  echo "==== tools/xvfb-sweep-$part-check.sh"
  bash "./xvfb-sweep-$part-check.sh" ${1:+"$1/$part"} || failed+=("$part")
  echo "==== $part: $((SECONDS - start)) s"
done
echo "the sweeps took $SECONDS s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAIL: the sweeps of ${failed[*]} found a control that did not cause its request or job once"
  exit 1
fi
echo "PASS: every swept control caused its request or print job once"
