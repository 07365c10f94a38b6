#!/usr/bin/env bash
# Sums a log of tools/cpu-launcher.sh (FOLDER, OUTPUT, CPU seconds) by target
# and by group of targets: the libraries, the tests' support, the test
# executables, benchmarks, fuzz targets, tool programs. CPU minutes.
#   tools/cpu-by-target.sh LOG [HOW_MANY_TARGETS]   (default 15)
set -euo pipefail
log=${1:?usage: tools/cpu-by-target.sh LOG [HOW_MANY_TARGETS]}
top=${2:-15}
awk -F'\t' '
  function group(t) {
    if (t ~ /^test_/) return "test executables"
    if (t ~ /^bench_/) return "benchmarks"
    if (t ~ /^fuzz_|^FuzzSupport$/) return "fuzz targets"
    if (t ~ /^(Platform|PlatformQt|Classes|BuildPaths|merchant|merchant-webengine)$/) return "program and libraries"
    if (t == "TestSupport") return "test support"
    if (t == "store-sim") return "store simulator"
    return "tool programs"
  }
  {
    o = $2
    if (match(o, /CMakeFiles\/[^\/]+\.dir\//)) { t = substr(o, RSTART + 11, RLENGTH - 16); kind = "compile" }
    else { n = split(o, p, "/"); t = p[n]; sub(/\.(so|a)$/, "", t); sub(/^lib/, "", t); kind = "link" }
    c[t, kind] += $3; total[t] += $3; n_obj[t, kind]++
    g[group(t)] += $3; all += $3
  }
  END {
    for (x in g) printf "  %7.1f  %s\n", g[x] / 60, x | "sort -rn"
    close("sort -rn")
    printf "  %7.1f  all\n", all / 60
    for (t in total)
      printf "  %7.2f  %-34s compile %6.1f s (%d objects) link %5.1f s\n", total[t] / 60, t, c[t, "compile"], n_obj[t, "compile"], c[t, "link"] | "sort -rn | head -n '"$top"'"
  }' "$log"
