#!/usr/bin/env python3
"""Checks that the source tree keeps its layers.

    check_layers.py SOURCE_DIR QT_CORE_INCLUDE_DIR...

- A file includes only files of its own folder or of a lower floor: core, then platform and engine
  side by side (neither includes the other), then ui, mpris, and app on top, which nothing includes.
- core/ and engine/ use Qt Core only: no widget, no GUI header; core/ includes no engine header.
- No circle of includes runs through files of two folders (sub-folders count as folders).
Prints every offence and exits 1 when there is one.
"""
import os
import re
import sys

FLOORS = {"core": 0, "platform": 1, "engine": 1, "ui": 2, "mpris": 3, "app": 4}
QT_CORE_ONLY = ("core", "engine")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)


def sources(root):
    for top in FLOORS:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith((".h", ".cpp", ".c")):
                    path = os.path.join(folder, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/")


def qt_core_headers(dirs):
    names = set()
    for d in dirs:
        if os.path.basename(os.path.normpath(d)) == "QtCore" and os.path.isdir(d):
            names.update(os.listdir(d))
    return names


def strongly_connected(graph):
    """Tarjan's algorithm, iterative; returns the components with more than one file."""
    index, low, on_stack, stack, found, counter = {}, {}, set(), [], [], [0]
    for start in graph:
        if start in index:
            continue
        work = [(start, iter(graph[start]))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, edges = work[-1]
            advanced = False
            for nxt in edges:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter[0]
                    counter[0] += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(graph[nxt])))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
    return found


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    qt_core = qt_core_headers(sys.argv[2:])
    offences = []
    graph = {}
    files = sorted(sources(root))
    for path in files:
        top = path.split("/")[0]
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        graph[path] = []
        for kind, header in INCLUDE.findall(text):
            first = header.split("/")[0]
            if kind == '"' and first in FLOORS:
                if not os.path.exists(os.path.join(root, header)):
                    offences.append(f"{path}: includes {header}, which does not exist")
                    continue
                graph[path].append(header)
                if first != top and FLOORS[first] >= FLOORS[top]:
                    offences.append(f"{path}: includes {header}, on the floor of {first}/ or above")
            elif kind == '"' and first == "tests":
                offences.append(f"{path}: includes the tests' {header}")
            elif kind == "<" and top in QT_CORE_ONLY and header[:1] == "Q" and qt_core:
                if header.split("/")[-1] not in qt_core:
                    offences.append(f"{path}: includes <{header}>, which is not Qt Core")
    for component in strongly_connected(graph):
        folders = {os.path.dirname(p) for p in component}
        if len(folders) > 1:
            offences.append("a circle of includes across folders: " + " -> ".join(component))
    if not files:
        offences.append(f"no sources under {root}")
    for line in offences:
        print(line)
    if offences:
        sys.exit(1)
    print(f"{len(files)} files keep their layers")


if __name__ == "__main__":
    main()
