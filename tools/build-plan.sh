#!/usr/bin/env bash
# Says what building a target will cost before it starts: the objects it will
# compile (by target), the programs and libraries it will link, the headers
# changed since the last commit, and how long the same steps took the last
# time they ran (from ninja's log: wall seconds at that time's load; steps the
# log has not seen are counted apart). Nothing is built. tools/dev-test.sh
# prints it before each build.
#
#   tools/build-plan.sh BUILD_DIR TARGET
set -euo pipefail
dir=${1:?usage: tools/build-plan.sh BUILD_DIR TARGET}
target=${2:?usage: tools/build-plan.sh BUILD_DIR TARGET}
jobs=${MC_JOBS:-$(nproc)}
# ninja's dry run: one line per step, "[n/N] Building CXX object OUTPUT" or
# "[n/N] Linking CXX executable OUTPUT". It runs on a copy of build.ninja: on
# the file itself, the dry run stops at CMake's check of the globbed folders,
# which it takes for a change of the build file (the build runs that check).
copy="$dir/.build-plan.ninja"
cp "$dir/build.ninja" "$copy"
trap 'rm -f "$copy"' EXIT
plan=$(ninja -C "$dir" -f .build-plan.ninja -n "$target" 2>/dev/null | grep -E '^\[[0-9]+/[0-9]+\] (Building CXX object|Linking CXX)' || true)
if [ -z "$plan" ]; then
  echo "build plan: $target is up to date (nothing to compile)"
  exit 0
fi
headers=$( { git diff --name-only HEAD -- '*.h'; git ls-files --others --exclude-standard -- '*.h'; } 2>/dev/null | sort -u | paste -sd' ' || true)
log=/dev/null
[ -f "$dir/.ninja_log" ] && log="$dir/.ninja_log"
awk -v jobs="$jobs" -v target="$target" -v headers="$headers" '
  # .ninja_log (first file): start, end, mtime, output, hash in ms; the last line of an output is its last build
  FNR == NR { if (FNR > 1) took[$4] = ($2 - $1) / 1000; next }
  {
    out = $NF
    if ($2 == "Building") {  # Building CXX object OUTPUT
      compiles++
      t = out
      if (match(out, /CMakeFiles\/[^\/]+\.dir\//)) t = substr(out, RSTART + 11, RLENGTH - 16)
      if (!(t in per)) order[++n] = t
      per[t]++
      if (out ~ /-w[0-9]+\.cpp\.o$/) small++
    } else {
      links++
    }
    if (out in took) { known += took[out]; seen++ } else unseen++
  }
  END {
    by = ""
    for (i = 1; i <= n; i++) by = by (i > 1 ? ", " : "") order[i] " " per[order[i]]
    printf "build plan for %s: %d compiles (%s), %d links\n", target, compiles, by, links
    if (headers != "") printf "  headers changed since the last commit: %s\n", headers
    # A batch compiled, not served by the compiler cache, took 15-100 s at
    # load 15 on the shared machine (docs/figures.md); a batch of 4 less.
    if (compiles > 0)
      printf "  compiled anew, about %.0f-%.0f min at MC_JOBS=%d (15-100 s a compile); less where the compiler cache holds the same source\n",
        compiles * 15 / 60 / jobs, compiles * 100 / 60 / jobs, jobs
    if (seen > 0)
      printf "  the same %d steps took %.1f min of wall time the last time they ran here (cache hits take seconds)\n", seen, known / 60
    if (unseen > 0) printf "  %d steps not run here before\n", unseen
    if (compiles >= 20 && small > 0)
      printf "  %d of the compiles are batches of 4 of the folders being worked on. For a change this wide (a header), CI%cs fewer, larger batches cost less: `tools/dev-test.sh --reset`, then `tools/build.sh --target %s` and run build/%s (tools/dev-test.sh puts the folder back into batches of 4)\n", small, 39, target, target
  }' "$log" FS='[ \t]+' - <<<"$plan"
