#!/usr/bin/python3
"""Reads the #include "..." lines of src/ and checks that the program's layers run one way:

    base, platform  <-  frame  <-  services  <-  windows  <-  main.cpp

A unit (a header and its source file, as frame/window.h and frame/window.cpp) includes units of
its own folder or of the folders below it, never above, and no unit reaches itself again
through what it includes (no two units include each other, directly or round a longer loop).
Prints the include arrows that break either rule; exits 1 when there are any.

    /usr/bin/python3 tests/test_layers.py [SOURCE_DIR]     # the repository's src/ by default
"""

import re
import sys
from pathlib import Path

LAYERS = {"base": 0, "platform": 0, "frame": 1, "services": 2, "windows": 3, "": 4}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of(path):
    return LAYERS[path.parent.name if path.parent.name in LAYERS else ""]


def include_graph(src):
    """Unit -> the other units it includes, each unit named by its path without suffix."""
    files = [p for p in src.rglob("*") if p.suffix in (".h", ".cpp")]
    units = {p.relative_to(src).with_suffix("") for p in files}
    graph = {unit: set() for unit in units}
    for path in files:
        unit = path.relative_to(src).with_suffix("")
        for target in INCLUDE.findall(path.read_text()):
            # Generated headers (the GB18030 tables) live in the build tree, outside the layers.
            target = Path(target).with_suffix("")
            if target in units and target != unit:
                graph[unit].add(target)
    return {unit: sorted(targets) for unit, targets in graph.items()}


def upward_includes(graph):
    return [f"{name} includes {target}, a layer above it"
            for name, targets in graph.items() for target in targets
            if layer_of(target) > layer_of(name)]


def loops(graph):
    """Each loop of includes once, as the files along it."""
    found, state = [], {}

    def visit(name, trail):
        state[name] = "open"
        for target in graph[name]:
            if state.get(target) == "open":
                found.append(trail[trail.index(target):] + [target])
            elif target not in state:
                visit(target, trail + [target])
        state[name] = "done"

    for name in sorted(graph):
        if name not in state:
            visit(name, [name])
    return [" -> ".join(map(str, loop)) for loop in found]


def main():
    src = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "src"
    graph = include_graph(src)
    if not graph:
        sys.exit(f"no sources under {src}")
    problems = upward_includes(graph) + [f"loop: {loop}" for loop in loops(graph)]
    for problem in problems:
        print(f"FAIL: {problem}")
    arrows = sum(map(len, graph.values()))
    print(f"{len(graph)} units, {arrows} include arrows, {len(problems)} against the layers")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
