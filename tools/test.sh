#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (with --all: also
# under the sanitizers, and the fuzz targets).
set -euo pipefail
cd "$(dirname "$0")/.."
# --all (what CI runs): this suite, then the same suite under the sanitizers
# (tools/test-sanitize.sh), then a short run of every fuzz target
# (tools/test-fuzz.sh); the first that fails ends the run.
if [ "${1:-}" = "--all" ]; then
  bash tools/test.sh
  bash tools/test-sanitize.sh
  exec bash tools/test-fuzz.sh
fi
tools/install-deps.sh
source tools/build-env.sh
log=$(mktemp)
[ -f build/build.ninja ] || echo "building into build/: a first build takes about 20 minutes on two cores (less with more, a few with the compiler cache filled); later ones only what changed"
if ! tools/build.sh 2>&1 | tee "$log" | mc_build_progress build; then
  grep -E 'error|Error|FAILED' "$log" | head -n 60
  tail -n 40 "$log"
  exit 1
fi
echo "running the tests"
exec bash tools/run-tests.sh build 900
