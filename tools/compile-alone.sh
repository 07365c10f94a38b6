#!/usr/bin/env bash
# Whether every source and header compiles on its own: each source alone
# (not in its unity batch) and each header as the only include of a file,
# with the flags of the batch it belongs to in build/ (-fsyntax-only: the
# front end only). tools/dev-test.sh compiles an edited source alone, and a
# header that needs its includer to have included something first breaks the
# next file that includes it; the batches hide both.
#
#   tools/compile-alone.sh                    # every source and header
#   tools/compile-alone.sh Classes/order      # those under a folder (or given files)
#   tools/compile-alone.sh --edit Classes     # each source compiled whole, as tools/dev-test.sh
#                                             # compiles an edited one (MC_EDIT_OPT, -O1): the
#                                             # warnings that only that optimisation reports
#   tools/compile-alone.sh --ci FILE...       # each source compiled whole as CI compiles it (its
#                                             # batch's flags, the build type's -O2), each header
#                                             # as the only include: tools/dev-test.sh runs this on
#                                             # what changed since the last commit
#
# The flags are always those of the batch the source belongs to in CI, never
# the loop's own: a source tools/dev-test.sh has taken out of its batch is
# compiled there with the precompiled header forced in and at -O1, which would
# hide a missing include or a warning only -O2 reports (tools/common/compileflags.py).
#
# Prints each failure's first errors and exits non-zero when one failed.
# Needs build/ configured (tools/build.sh or tools/dev-test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/build-env.sh
[ -f build/compile_commands.json ] || { echo "build/ is not configured: run tools/build.sh first" >&2; exit 1; }
python3 - "$MC_JOBS" "$@" <<'PY'
import os, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

jobs, wanted = int(sys.argv[1]), sys.argv[2:]
edit = "--edit" in wanted
ci = "--ci" in wanted
wanted = [w for w in wanted if w not in ("--edit", "--ci")]
edit_opt = None
if edit:
    for line in open("build/CMakeCache.txt"):
        if line.startswith("MC_EDIT_OPT:"):
            edit_opt = line.split("=", 1)[1].split()
    if edit_opt is None:
        sys.exit("build/ was configured before MC_EDIT_OPT existed: run tools/build.sh first")
root = os.getcwd()
sys.path.insert(0, os.path.join(root, "tools", "common"))
import compileflags
by_source = compileflags.by_source(compileflags.load(), root)
flags = compileflags.flags

def selected(path):
    return not wanted or any(path == w or path.startswith(w.rstrip("/") + "/") for w in wanted)

sources = sorted(p for p in by_source if selected(p) and not p.startswith("build"))
# Headers take the flags of a library source of their folder (the tests' for Tests/).
headers = []
for top in ("Platform", "Classes", "Tests", "tools/store-sim"):
    for d, _, files in os.walk(top):
        for name in files:
            if name.endswith(".h") and selected(os.path.join(d, name)):
                headers.append(os.path.join(d, name))
def header_entry(h):
    folder = os.path.dirname(h)
    while folder:
        for p, e in by_source.items():
            if os.path.dirname(p) == folder:
                return e
        folder = os.path.dirname(folder)
    return None

def run(kind, path, entry):
    compiler, fl = flags(entry)
    if kind == "header":
        cmd = [compiler, *fl, "-fsyntax-only", "-x", "c++", "-"]
        text = f'#include "{path}"\n'
    elif ci:
        # Compiled whole with CI's flags: the batch's, the build type's -O2.
        cmd = [compiler, *fl, "-c", os.path.join(root, path), "-o", os.devnull]
        text = None
    elif edit:
        # The libraries' edited sources get MC_EDIT_OPT after the batch's flags.
        extra = edit_opt if path.startswith(("Classes/", "Platform/")) else []
        cmd = [compiler, *fl, *extra, "-c", os.path.join(root, path), "-o", os.devnull]
        text = None
    else:
        cmd = [compiler, *fl, "-fsyntax-only", os.path.join(root, path)]
        text = None
    done = subprocess.run(cmd, cwd=entry["directory"], input=text, capture_output=True, text=True)
    return kind, path, done.returncode, done.stderr

work = [("source", s, by_source[s]) for s in sources]
for h in ([] if edit else sorted(headers)):
    e = header_entry(h)
    if e is not None:
        work.append(("header", h, e))
failed = 0
with ThreadPoolExecutor(max_workers=jobs) as pool:
    for kind, path, rc, err in pool.map(lambda w: run(*w), work):
        if rc != 0:
            failed += 1
            errors = [l for l in err.splitlines() if "error" in l or "warning" in l][:3]
            print(f"FAILED {kind} {path}")
            for l in errors:
                print("    " + l.replace(root + "/", ""))
print(f"{len(work) - failed} of {len(work)} compile on their own ({len(sources)} sources, {len(work) - len(sources)} headers)")
sys.exit(1 if failed else 0)
PY
