"""The compile command CI gives a source, read from build/compile_commands.json.

Shared by tools/compile-alone.sh and tools/compile-trace.sh (one parser for
both). CI compiles every source inside its unity batch with the target's
flags. The short loop (tools/dev-test.sh) takes the sources being edited out
of their batch and compiles them with extra flags of its own: the
precompiled header forced in (`-include .../cmake_pch.hxx`, `-Winvalid-pch`)
and MC_EDIT_OPT (-O1). A check that reused that command would check the file
with the header forced in and at the wrong optimisation, so a missing include
or a warning only -O2 reports would pass it. So a source is given the command
of a batch of its own target (the target's flags, nothing per source), and the
precompiled header's flags are stripped from whatever command is used.
"""

import json
import os
import re
import shlex

# Flags that take the next argument as their value and name this compile's
# own files (output, dependency file).
_OWN_FILE_FLAGS = ("-o", "-c", "-MF", "-MT", "-MQ")


def load(build="build"):
    return json.load(open(os.path.join(build, "compile_commands.json")))


def _target_dir(entry):
    """CMakeFiles/<target>.dir of an entry's object, or None."""
    args = shlex.split(entry["command"])
    for i, a in enumerate(args[:-1]):
        if a == "-o":
            m = re.match(r"(.*?CMakeFiles/[^/]+\.dir)/", args[i + 1])
            return m.group(1) if m else None
    return None


def _batch_sources(entry):
    f = entry["file"]
    if "/unity/" not in f or not os.path.exists(f):
        return []
    out = []
    for line in open(f, errors="replace"):
        m = re.search(r'#include\s+"([^"]+\.cpp)"', line)
        if m:
            out.append(m.group(1))
    return out


def by_source(entries, root):
    """Each source (relative to root) -> the entry whose flags CI compiles it
    with: its batch, else a batch of its target, else its own entry."""
    batches, batch_of_target, own = {}, {}, {}
    for e in entries:
        f = e["file"]
        if f.endswith("cmake_pch.hxx.cxx"):
            continue
        if "/unity/" in f:
            batch_of_target.setdefault(_target_dir(e), e)
            for s in _batch_sources(e):
                path = s if not os.path.isabs(s) else os.path.relpath(s, root)
                batches[os.path.relpath(os.path.join(root, path), root)] = e
        elif f.endswith(".cpp"):
            own.setdefault(os.path.relpath(f, root), e)
    result = dict(batches)
    for path, e in own.items():
        if path not in result:
            result[path] = batch_of_target.get(_target_dir(e), e)
    return result


def flags(entry, drop_warnings=False):
    """(compiler, flags) of an entry's command without its own files, the
    compiler cache and the precompiled header's flags."""
    args = shlex.split(entry["command"])
    compiler_at = 1 if "ccache" in os.path.basename(args[0]) else 0
    compiler = args[compiler_at]
    out, skip = [], False
    rest = args[compiler_at + 1:]
    i = 0
    while i < len(rest):
        a = rest[i]
        i += 1
        if skip:
            skip = False
            continue
        if a in _OWN_FILE_FLAGS:
            skip = True
            continue
        if a in ("-MD", "-MMD") or a == entry["file"]:
            continue
        # The precompiled header: GCC's -include of cmake_pch.hxx, clang's
        # -Xclang -include-pch -Xclang FILE.pch, and the warning about it.
        if a == "-include" and i < len(rest) and "cmake_pch" in rest[i]:
            i += 1
            continue
        if a.startswith("-include") and "cmake_pch" in a:
            continue
        if a == "-Xclang" and i < len(rest) and rest[i] in ("-include-pch", "-include") and i + 2 < len(rest) \
                and "cmake_pch" in rest[i + 2]:
            i += 3
            continue
        if a == "-Winvalid-pch":
            continue
        if drop_warnings and a.startswith("-W"):
            continue
        out.append(a)
    return compiler, out
