#!/usr/bin/env python3
"""Fails when the sources include one another in a circle.

A module is a header with every source file that defines what it declares (a.h with a.cpp, or
one component's header with the several files that implement it): a header declared in one
place and defined in another ties the two. An edge goes from a module to every module whose
header one of its files includes. Prints each circle found and exits 1; 0 when there is none.
"""
import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
FOLDERS = ["platform", "ini", "catalogue", "shell", "cdd", "tests", "fuzz", "bench", "packaging"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
DECLARATION = re.compile(r"^[A-Za-z][\w:<>,\s\*&]*?\b(\w+)\([^{;]*\)\s*;", re.M)
DEFINITION = re.compile(r"^[A-Za-z][\w:<>,\s\*&]*?\b(\w+)\([^;{]*\)\s*(?:const\s*)?\{", re.M)
ANONYMOUS = re.compile(r"^namespace \{\n.*?^\}  // namespace", re.M | re.S)


def source_files():
    for folder in FOLDERS:
        for dirpath, _, names in os.walk(os.path.join(ROOT, folder)):
            for name in names:
                if name.endswith((".h", ".cpp", ".c")):
                    yield os.path.relpath(os.path.join(dirpath, name), ROOT)


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as stream:
        return stream.read()


def stem(path):
    return os.path.splitext(path)[0]


def resolve(include, including, files):
    """The file that an include names: beside the including file, else the one file of the
    tree whose path ends with it, preferring one in the including file's top folder."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), include))
    if beside in files:
        return beside
    matches = [f for f in files if f == include or f.endswith("/" + include)]
    if len(matches) > 1:
        top = including.split("/")[0]
        matches = [f for f in matches if f.startswith(top + "/")] or matches
    return matches[0] if len(matches) == 1 else None


def modules(files):
    """Each file's module: the files of one stem, joined with the header whose functions a
    source file defines (outside its anonymous namespace)."""
    parent = {stem(f): stem(f) for f in files}

    def find(node):
        while parent[node] != node:
            parent[node] = parent[parent[node]]
            node = parent[node]
        return node

    declared = {}
    for path in files:
        if path.endswith(".h"):
            for name in DECLARATION.findall(read(path)):
                declared.setdefault(name, set()).add(stem(path))
    for path in files:
        if path.endswith((".cpp", ".c")):
            for name in DEFINITION.findall(ANONYMOUS.sub("", read(path))):
                headers = declared.get(name, set())
                if len(headers) == 1:
                    parent[find(stem(path))] = find(next(iter(headers)))
    return {f: find(stem(f)) for f in files}


def include_graph(files, module):
    graph = {}
    for path in files:
        source = module[path]
        graph.setdefault(source, set())
        for include in INCLUDE.findall(read(path)):
            target = resolve(include, path, files)
            if target is not None and module[target] != source:
                graph[source].add(module[target])
    return graph


def circles(graph):
    """Tarjan's strongly connected components of more than one module."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for successor in sorted(graph.get(node, ())):
            if successor not in index:
                visit(successor)
                low[node] = min(low[node], low[successor])
            elif successor in on_stack:
                low[node] = min(low[node], index[successor])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                found.append(set(component))

    sys.setrecursionlimit(10000)
    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def main():
    files = set(source_files())
    module = modules(files)
    found = circles(include_graph(files, module))
    for component in found:
        members = sorted(f for f in files if module[f] in component)
        print("circle of includes among: " + " ".join(members))
    if not found:
        print("include graph: %d files, no circle" % len(files))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
