#!/usr/bin/env bash
# What one source's compile spends its time on: compiles the source alone
# with clang's time trace, with the flags its batch gets in build/, and prints
# the totals (front end, back end, headers, template instantiation), the
# headers that took longest (inclusive: a header's time holds what it
# includes) and the templates whose instantiations took longest, summed over
# their arguments (basic_json<...> counts once).
#
#   tools/compile-trace.sh Classes/order/MCOrderDetailVC.cpp [TOP]   (default 25 lines each)
#
# The trace itself is kept as build/compile-trace/<name>.json; open it in a
# browser's trace viewer (chrome://tracing, Perfetto) for the whole tree.
# Needs build/ configured (tools/build.sh or tools/dev-test.sh) and clang++.
set -euo pipefail
cd "$(dirname "$0")/.."
source=${1:?usage: tools/compile-trace.sh SOURCE [TOP]}
top=${2:-25}
[ -f "$source" ] || { echo "no such source: $source" >&2; exit 1; }
[ -f build/compile_commands.json ] || { echo "build/ is not configured: run tools/build.sh first" >&2; exit 1; }
command -v clang++ >/dev/null || { echo "clang++ is missing (tools/install-deps.sh installs it)" >&2; exit 1; }
out=build/compile-trace
mkdir -p "$out"
name=$(basename "$source" .cpp)
python3 - "$source" "$out/$name" "$top" <<'EOF'
import json, os, re, shlex, subprocess, sys, time
from collections import defaultdict

source, stem, top = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), int(sys.argv[3])
sys.path.insert(0, os.path.abspath(os.path.join("tools", "common")))
import compileflags
# The flags CI compiles the source with (its batch's), without the loop's
# precompiled header or -O1.
entry = compileflags.by_source(compileflags.load(), os.path.abspath(".")).get(os.path.relpath(source))
if entry is None:
    sys.exit(f"{sys.argv[1]} is in no target of build/compile_commands.json")
_, kept = compileflags.flags(entry, drop_warnings=True)
obj = stem + ".o"
cmd = ["clang++", *kept, "-Wno-everything", "-ftime-trace", "-ftime-trace-granularity=200",
       "-c", source, "-o", obj]
started = time.monotonic()
done = subprocess.run(cmd, cwd=entry["directory"], capture_output=True, text=True)
wall = time.monotonic() - started
if done.returncode != 0:
    sys.stderr.write(done.stderr[-4000:])
    sys.exit("clang++ could not compile the source (above)")
trace = json.load(open(stem + ".json"))
events = [e for e in trace["traceEvents"] if e.get("ph") == "X"]
ms = lambda us: us / 1000.0

totals = {e["name"][len("Total "):]: e["dur"] for e in events if e["name"].startswith("Total ")}
print(f"{sys.argv[1]}: {wall:.1f} s wall with clang++ (flags of {os.path.relpath(entry['file'])})")
for key in ("Frontend", "Source", "PerformPendingInstantiations", "InstantiateClass", "InstantiateFunction",
            "CodeGen Function", "Backend"):
    if key in totals:
        print(f"  {key:<30} {ms(totals[key]):9.0f} ms")

root = os.path.abspath(".") + "/"
def short(path):
    path = re.sub(r"^/usr/include/(x86_64-linux-gnu/)?", "<", path)
    return path[len(root):] if path.startswith(root) else path

# Headers: the inclusive time of each include, summed where one is read twice.
headers = defaultdict(float)
for e in events:
    if e["name"] == "Source":
        headers[short(e["args"]["detail"])] += e["dur"]
print(f"\nheaders, inclusive (top {top} of {len(headers)}):")
for path, dur in sorted(headers.items(), key=lambda kv: -kv[1])[:top]:
    print(f"  {ms(dur):9.0f} ms  {path}")

# Templates: instantiations summed by the template's name without its arguments.
def template(detail):
    depth, outname = 0, []
    for ch in detail:
        if ch == "<":
            depth += 1
            if depth == 1:
                outname.append("<>")
        elif ch == ">":
            depth -= 1
        elif depth == 0:
            outname.append(ch)
    return "".join(outname)

templates = defaultdict(lambda: [0.0, 0])
for e in events:
    if e["name"] in ("InstantiateClass", "InstantiateFunction"):
        t = templates[template(e["args"]["detail"])]
        t[0] += e["dur"]
        t[1] += 1
print(f"\ntemplates, summed over their instantiations (top {top}; nested ones count in their callers too):")
for name, (dur, count) in sorted(templates.items(), key=lambda kv: -kv[1][0])[:top]:
    print(f"  {ms(dur):9.0f} ms  {count:5d}x  {name[:140]}")
print(f"\nthe whole trace: {stem}.json")
EOF
