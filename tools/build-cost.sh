#!/usr/bin/env bash
# Measures what CI costs: clones the repository (HEAD, or the commit given)
# into a fresh folder, turns the compiler cache off, and runs the steps of
# `tools/test.sh --all` one by one, printing for each its wall time and the
# CPU time (user + sys) of everything it ran, then the whole, then the ten
# most expensive build steps of each build (from ninja's log) and the CPU time
# of each target's compiles and links, by group (tools/cpu-launcher.sh, with
# which both builds are configured here; the suites print each executable's).
#
#   tools/build-cost.sh [COMMIT]
#   BUILD_COST_DIR=/tmp/x   where the clone goes (default: a new temporary folder)
#   BUILD_COST_CACHE=1      keep the compiler cache on (to measure a warm run)
#   BUILD_COST_FROM=asan-build  start at that step (the ones before it are not run)
#   BUILD_COST_STEPS="build asan-build"  run only these steps (the builds' cost alone)
#   taskset -c 0,1 tools/build-cost.sh   as on a two-core CI machine
#   CI=true tools/build-cost.sh          what CI builds (no benchmarks or walk tools: tools/build.sh)
#
# Dependencies are installed before the clock starts (tools/install-deps.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
commit=${1:-HEAD}
dir=${BUILD_COST_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/build-cost.XXXXXX")}
git -C "$here" rev-parse --verify -q "$commit^{commit}" >/dev/null || { echo "no such commit: $commit" >&2; exit 2; }
rm -rf "$dir/src"
git clone -q --no-checkout "$here" "$dir/src"
git -C "$dir/src" checkout -q --detach "$(git -C "$here" rev-parse "$commit")"
cd "$dir/src"
bash tools/install-deps.sh
launcher=()
if [ "${BUILD_COST_CACHE:-0}" != 1 ]; then
  export CCACHE_DISABLE=1
  # Compiles and links through the measuring launcher in place of the cache
  # (which, turned off, runs the compiler as it is given): the build scripts'
  # own configure keeps these cached settings.
  launcher=(-DCCACHE_PROGRAM="$here/tools/cpu-launcher.sh" -DCMAKE_CXX_LINKER_LAUNCHER="$here/tools/cpu-launcher.sh")
fi
# configured_build / configured_asan_build: a step of the build scripts, its
# build folder first configured as the scripts configure it and then with the
# launcher, so that each compile and link goes to $dir/cpu-FOLDER.tsv.
configured_build() {
  source tools/build-env.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMC_WERROR="$MC_WERROR" "${launcher[@]}" >/dev/null
  MC_CPU_LOG="$dir/cpu-build.tsv" "$@"
}
configured_asan_build() {
  source tools/build-env.sh
  mc_configure_asan >/dev/null
  cmake -S . -B build-asan "${launcher[@]}" >/dev/null
  MC_CPU_LOG="$dir/cpu-build-asan.tsv" "$@"
}

total_wall=0 total_cpu=0
# step NAME COMMAND...: runs the command, its output to $dir/NAME.log.
from=${BUILD_COST_FROM:-build}
step() {
  local name=$1; shift
  if [ -n "$from" ] && [ "$name" != "$from" ]; then return 0; fi
  from=""
  if [ -n "${BUILD_COST_STEPS:-}" ] && [[ " $BUILD_COST_STEPS " != *" $name "* ]]; then return 0; fi
  local t0 c0 c1 t1
  t0=$(date +%s.%N)
  c0=$(cpu_of_children)
  if ! "$@" >"$dir/$name.log" 2>&1; then
    echo "step $name failed; its output: $dir/$name.log" >&2
    tail -n 30 "$dir/$name.log" >&2
    exit 1
  fi
  c1=$(cpu_of_children)
  t1=$(date +%s.%N)
  local wall cpu
  wall=$(awk "BEGIN { print $t1 - $t0 }")
  cpu=$(awk "BEGIN { print $c1 - $c0 }")
  printf '%-18s %9.1f %9.1f\n' "$name" "$(awk "BEGIN { print $wall / 60 }")" "$(awk "BEGIN { print $cpu / 60 }")"
  total_wall=$(awk "BEGIN { print $total_wall + $wall }")
  total_cpu=$(awk "BEGIN { print $total_cpu + $cpu }")
}
# user + sys seconds of every child this shell has waited for so far (from
# /proc: $$ is this shell even inside a command substitution)
cpu_of_children() {
  awk -v hz="$(getconf CLK_TCK)" '{ printf "%.2f", ($16 + $17) / hz }' "/proc/$$/stat"
}

echo "clone of $(git rev-parse --short HEAD) in $dir/src; $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-18s %9s %9s\n' step "wall min" "CPU min"
step build        configured_build bash tools/build.sh
step suite        bash tools/test.sh
step asan-build   configured_asan_build bash tools/test-sanitize.sh --build-only
step asan-suite   bash tools/test-sanitize.sh
step fuzz         configured_asan_build bash tools/test-fuzz.sh
printf '%-18s %9.1f %9.1f\n' "all" "$(awk "BEGIN { print $total_wall / 60 }")" "$(awk "BEGIN { print $total_cpu / 60 }")"
echo "load at the end $(cut -d' ' -f1-3 /proc/loadavg)"
for b in build build-asan; do
  [ -f "$b/.ninja_log" ] || continue
  echo "ten most expensive steps of $b/ (seconds):"
  # .ninja_log: start end mtime output hash (ms); one line per output
  awk -F'\t' 'NR > 1 { d[$4] = ($2 - $1) / 1000 } END { for (o in d) printf "%8.1f  %s\n", d[o], o }' "$b/.ninja_log" |
    sort -rn | head -n 10
done
for b in build build-asan; do
  [ -s "$dir/cpu-$b.tsv" ] || continue
  echo "CPU minutes of $b/ by group (compile + link), then the fifteen largest targets:"
  "$here/tools/cpu-by-target.sh" "$dir/cpu-$b.tsv"
done
for s in suite asan-suite; do
  [ -f "$dir/$s.log" ] || continue
  echo "the ten test executables of the $s taking the most CPU (seconds):"
  grep -E '^passed: .* s CPU\)$' "$dir/$s.log" | sed -E 's/^passed: ([^ ]+) \(([0-9]+) tests, ([0-9.]+) s CPU\)/\3  \1 (\2 tests)/' | sort -rn | head -n 10
done
