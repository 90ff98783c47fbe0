#!/usr/bin/env python3
"""Checks every #include "..." of the tree against the table of
docs/architecture.md, "Folders and what each may include": a file may include
the headers of its own folder and of the folders and files its row names in
backticks in the last column ("anything" allows everything). Prints each
include the table does not allow, and exits 1 when there is one.

    check_includes.py SOURCE_DIR [--graph]

--graph prints, for each folder, the folders and files it includes."""
import os
import re
import sys

SOURCES = re.compile(r'\.(c|cc|cpp|h|hpp|in)$')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
TICKED = re.compile(r'`([^`]+)`')
# The include roots, in the order the compiler looks after the file's folder.
ROOTS = ('src', '.')


def table_rows(root):
    """{folder: (allowed folders, allowed files, anything)} from the table."""
    text = open(os.path.join(root, 'docs', 'architecture.md'), encoding='utf-8').read()
    start = text.index('## Folders and what each may include')
    rows = {}
    for line in text[start:].split('\n')[1:]:
        if line.startswith('## '):
            break
        if not line.startswith('|') or line.startswith('| ---') or line.startswith('| folder'):
            continue
        cells = [c.strip() for c in line.strip().strip('|').split('|')]
        folders = [t.rstrip('/') for t in TICKED.findall(cells[0]) if t.endswith('/')]
        allowed = cells[-1]
        anything = allowed.startswith('anything')
        dirs, files = set(), set()
        for t in TICKED.findall(allowed):
            if t.endswith('/'):
                dirs.add(t.rstrip('/'))
            elif os.path.isfile(os.path.join(root, t)) or os.path.isfile(os.path.join(root, t + '.in')):
                files.add(t)
        for f in folders:
            rows[f] = (dirs, files, anything)
    return rows


def source_files(root):
    for top in ('src', 'harness', 'tools', 'server', 'art', 'bench', 'launcher', 'tests', 'web'):
        for folder, subdirs, names in os.walk(os.path.join(root, top)):
            subdirs[:] = [d for d in subdirs if not d.startswith(('build', '.')) and d != 'node_modules']
            for name in names:
                if SOURCES.search(name):
                    yield os.path.relpath(os.path.join(folder, name), root)


def resolve(root, including, name):
    """The project file NAME names from INCLUDING, or None."""
    for base in (os.path.dirname(including),) + ROOTS:
        path = os.path.normpath(os.path.join(base, name))
        for candidate in (path, path + '.in'):
            if os.path.isfile(os.path.join(root, candidate)):
                return candidate[:-3] if candidate.endswith('.in') and not name.endswith('.in') else candidate
    return None


def row_of(rows, path):
    folder = os.path.dirname(path)
    while folder:
        if folder in rows:
            return folder
        folder = os.path.dirname(folder)
    return None


def main():
    root = sys.argv[1]
    rows = table_rows(root)
    faults = []
    graph = {}
    for path in sorted(source_files(root)):
        row = row_of(rows, path)
        if row is None:
            faults.append(f'{path}: its folder has no row in the table')
            continue
        dirs, files, anything = rows[row]
        text = open(os.path.join(root, path), encoding='utf-8', errors='replace').read()
        for name in INCLUDE.findall(text):
            target = resolve(root, path, name)
            if target is None:
                if not path.startswith('tests/'):
                    faults.append(f'{path}: #include "{name}" names no file of the project')
                continue
            folder = os.path.dirname(target)
            if row_of(rows, target) == row and folder == os.path.dirname(path):
                continue
            graph.setdefault(row, set()).add(folder if folder in dirs else target)
            if anything or folder in dirs or target in files:
                continue
            faults.append(f'{path}: #include "{name}" ({target}), which the row of {row}/ '
                          'in docs/architecture.md does not allow')
    if '--graph' in sys.argv:
        for row in sorted(graph):
            print(f'{row}/: ' + ', '.join(sorted(graph[row])))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
