#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
log=$(mktemp)
if ! tools/build.sh >"$log" 2>&1; then
  grep -E 'error|Error|FAILED' "$log" | head -n 60
  tail -n 40 "$log"
  exit 1
fi
cd build
QT_QPA_PLATFORM=offscreen ctest -j"$(nproc)" --output-on-failure --timeout 300 >"$log" 2>&1 && rc=0 || rc=$?
if [ "$rc" -ne 0 ]; then cat "$log"; else tail -n 3 "$log"; fi
exit "$rc"
