#!/usr/bin/env bash
# A compiler and linker launcher that measures: runs the command it is given
# and appends a line "FOLDER<TAB>OUTPUT<TAB>CPU SECONDS (user + sys)" for it
# to the file $MC_CPU_LOG. tools/build-cost.sh configures its builds with it to tell what
# each target costs (ninja's log gives wall time only, which the machine's
# load inflates).
out=""
prev=""
for a in "$@"; do
  [ "$prev" = "-o" ] && out=$a
  prev=$a
done
"$@"
rc=$?
if [ -n "${MC_CPU_LOG:-}" ]; then
  # the user and system time of this shell's waited-for children (from /proc:
  # $$ is this shell), in clock ticks
  awk -v hz="$(getconf CLK_TCK)" -v o="$out" -v d="$PWD" '{ printf "%s\t%s\t%.2f\n", d, o, ($16 + $17) / hz }' \
    "/proc/$$/stat" >>"$MC_CPU_LOG"
fi
exit "$rc"
