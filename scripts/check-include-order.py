#!/usr/bin/env python3
"""Checks every #include of the layers and folders against their order (README, Source layout):
a file includes only its own folder and those below it. Prints each include that goes up and
fails. Files outside the layers (tests, tools, bench, fuzz) are not checked.

    scripts/check-include-order.py [root]     the tree at root (default: this repository)
    scripts/check-include-order.py --self-test   shows that an include going up is caught
"""
import os
import re
import sys
import tempfile

# Each folder with the folders right below it; what a folder may include is itself and,
# transitively, everything below. The longest folder that holds a file is the file's folder.
BELOW = {
    "base": [],
    "platform": ["base"],
    "exchange": ["platform"],
    "journal": ["exchange"],
    "measurement/core/common": ["journal"],
    "measurement/core/files": ["measurement/core/common"],
    "measurement/core/calc": ["measurement/core/files"],
    "measurement/core/reports": ["measurement/core/calc"],
    "measurement/core/program": ["measurement/core/reports"],
    "measurement/core/runs": ["measurement/core/program"],
    "measurement/core/windows": ["measurement/core/runs"],
    "qtsupport": ["base"],
    "measurement/ui": ["measurement/core/windows", "qtsupport"],
    "measurement": ["measurement/ui"],
    "printing/xls": ["exchange"],
    "printing/job": ["printing/xls"],
    "printing/richtext": ["printing/job"],
    "printing/engine": ["printing/richtext"],
    "printing/export": ["printing/engine"],
    "printing/report": ["printing/export"],
    "printing/render": ["printing/report"],
    "printing/app": ["printing/render", "qtsupport"],
    "journalviewer": ["journal"],
    "journalviewer/app": ["journalviewer", "qtsupport"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")


def allowed(folder):
    seen = set()
    todo = [folder]
    while todo:
        f = todo.pop()
        if f not in seen:
            seen.add(f)
            todo.extend(BELOW[f])
    return seen


ALLOWED = {f: allowed(f) for f in BELOW}


def folder_of(path):
    """The longest known folder holding path (a path relative to the root), or None."""
    best = None
    for f in BELOW:
        if (path == f or path.startswith(f + "/")) and (best is None or len(f) > len(best)):
            best = f
    return best


def violations(root):
    found = []
    for top in sorted({f.split("/")[0] for f in BELOW}):
        for dirpath, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.relpath(os.path.join(dirpath, name), root)
                own = folder_of(path)
                if own is None:
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
                    for number, line in enumerate(text, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        # A path relative to the including file ("X.h", "../calc/X.h") if it
                        # names a file there; otherwise one from the root.
                        relative = os.path.normpath(os.path.join(os.path.dirname(path), target))
                        if os.path.exists(os.path.join(root, relative)):
                            target = relative
                        theirs = folder_of(target)
                        if theirs is not None and theirs not in ALLOWED[own]:
                            found.append(f"{path}:{number}: {own} includes {target} ({theirs} is above it)")
    return found


def self_test():
    files = {
        "measurement/core/calc/Down.h": '#include "measurement/core/files/ChromImage.h"\n',
        "measurement/core/calc/Up.h": '#include "measurement/core/runs/AutoMode.h"\n',
        "measurement/core/files/ChromImage.h": "",
        "measurement/core/runs/AutoMode.h": '#include "../calc/Down.h"\n',
        "measurement/core/files/Relative.cpp": '#include "../program/ProgramContext.h"\n',
        "measurement/core/program/ProgramContext.h": "",
        "printing/engine/Layout.h": "#include <printing/app/MainForm.h>\n#include <vector>\n",
        "platform/Window.h": '#include "qtsupport/QtText.h"\n',
        "tests/Anything.cpp": '#include "measurement/ui/MainWindow.h"\n',
    }
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        got = sorted(v.split(":")[0] for v in violations(root))
    expected = sorted(["measurement/core/calc/Up.h", "measurement/core/files/Relative.cpp",
                       "printing/engine/Layout.h", "platform/Window.h"])
    if got != expected:
        print(f"self-test: caught {got}, expected {expected}")
        return 1
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = violations(root)
    for v in found:
        print(v)
    if found:
        print(f"{len(found)} include(s) go up the folder order (README, Source layout)")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
