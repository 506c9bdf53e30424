#!/usr/bin/env python3
"""The include graph of some of the project's folders: a header and its source
are one node; an arrow is a quoted include of another node in the folders.
Prints the nodes, floors (longest chain of arrows, plus one) and arrows, and
with --list each node's floor and what it includes.

  python3 scripts/include_graph.py batch            # the batch tool's room
  python3 scripts/include_graph.py batch outputs geodesy picture gridding modules
"""
import os, re, sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
args = [a for a in sys.argv[1:] if not a.startswith('--')]
show = '--list' in sys.argv
folders = args or ['batch']
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

def node(path):
    return os.path.splitext(path)[0]

edges = {}
for folder in folders:
    for dirpath, _, files in os.walk(os.path.join(root, folder)):
        for f in files:
            if not f.endswith(('.h', '.cpp')):
                continue
            rel = os.path.relpath(os.path.join(dirpath, f), root)
            n = node(rel)
            edges.setdefault(n, set())
            with open(os.path.join(root, rel), encoding='utf-8') as text:
                for target in include.findall(text.read()):
                    if any(target.startswith(d.rstrip('/') + '/') for d in folders) and node(target) != n:
                        edges[n].add(node(target))

# A header and its source as one node can make a cycle where the files make
# none (a.cpp includes b.h, b.cpp includes a.h): it is named, and counted once.
cycles = []
depth = {}

def floor(n, path=()):
    if n in depth:
        return depth[n]
    if n in path:
        cycles.append(path[path.index(n):] + (n,))
        return 0
    depth[n] = 1 + max((floor(t, path + (n,)) for t in edges.get(n, ()) if t in edges), default=0)
    return depth[n]

arrows = sum(len(t) for t in edges.values())
print(f"{' '.join(folders)}: {len(edges)} files, {max(map(floor, edges), default=0)} floors, {arrows} arrows")
for cycle in cycles:
    print('  cycle: ' + ' -> '.join(cycle))
if show:
    for n in sorted(edges, key=lambda n: (floor(n), n)):
        print(f"  {floor(n)} {n}: {', '.join(sorted(edges[n]))}")
