#!/usr/bin/env python3
"""Fails when the modules of a source folder use each other in a circle.

A module is a header and its source file (main.h and main.cpp are one); it uses
another when one of its files includes that one's header with #include "...".
Headers are found by name anywhere in the folder, as the build's include paths
find them; what is not there (Qt's, the generated form header) is left out.

Usage: include_graph.py SRC_DIR
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def modules_of(root):
    headers, uses = {}, {}
    for folder, _, names in os.walk(root):
        for name in names:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            module = os.path.relpath(os.path.splitext(path)[0], root)
            uses.setdefault(module, set())
            if name.endswith(".h"):
                if name in headers:
                    sys.exit(f"two headers named {name}: {headers[name]}, {module}")
                headers[name] = module
    for module in uses:
        for ext in (".h", ".cpp"):
            path = os.path.join(root, module + ext)
            if not os.path.exists(path):
                continue
            with open(path, encoding="utf-8") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    used = m and headers.get(os.path.basename(m.group(1)))
                    if used and used != module:
                        uses[module].add(used)
    return uses


def circle(uses):
    """The first circle found, as the modules along it, or None."""
    state = {}  # 1 on the current path, 2 done

    def visit(module, path):
        state[module] = 1
        path.append(module)
        for used in sorted(uses[module]):
            if state.get(used) == 1:
                return path[path.index(used):] + [used]
            if used not in state:
                found = visit(used, path)
                if found:
                    return found
        path.pop()
        state[module] = 2
        return None

    for module in sorted(uses):
        if module not in state:
            found = visit(module, [])
            if found:
                return found
    return None


def main():
    uses = modules_of(sys.argv[1])
    found = circle(uses)
    if found:
        print("circle: " + " -> ".join(found))
        return 1
    edges = sum(len(u) for u in uses.values())
    print(f"{len(uses)} modules, {edges} uses, no circle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
