#!/usr/bin/env python3
"""Checks every project include against the folder order of docs/ARCHITECTURE.md.

    tools/check-includes.py [ROOT]      ROOT: the repository (default: this script's)

The order is the list under "## Folder order": one line per folder, bottom first,
    - `MarviskMac/Shell` → `MarviskMac/Widgets`, `MarviskKit/Session`
naming the folders it may include directly; it may also include whatever those may. A line
names only folders declared above it, so the order has no cycle. A file belongs to the
longest declared folder that holds it.

Checked, each failure reported as "file:line: rule":
- every `#include "MarviskKit/…"` and `#include "MarviskMac/…"` in the declared folders
  names an existing file, written from the repository root, in a folder its own may use;
- in MarviskKit/, MarviskMac/ and app/ every quoted include is such a path (generated
  `.moc`, `moc_…` and `ui_…` files aside), and every source file is in a declared folder;
- a project header is never included in angle brackets.
Link dependencies cannot tell these apart: both libraries export the repository root.
"""
import os
import re
import sys

DOC = 'docs/ARCHITECTURE.md'
SECTION = '## Folder order'
PROJECT_PREFIXES = ('MarviskKit/', 'MarviskMac/')
ROOT_WRITTEN_TREES = ('MarviskKit', 'MarviskMac', 'app')
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc', '.cxx', '.ipp', '.inl')
ORDER_LINE = re.compile(r'^- `([^`]+)` → (.+)$')
USED = re.compile(r'^`([^`]+)`$')
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]*)[>"]')


class Order:
    def __init__(self):
        self.folders = []   # declaration order, bottom first
        self.uses = {}      # folder -> folders named on its line
        self.line = {}      # folder -> line in the document
        self.allowed = {}   # folder -> every folder it may include

    def holder(self, path):
        """The longest declared folder holding `path`, or None."""
        best = None
        for folder in self.folders:
            if (path == folder or path.startswith(folder + '/')) and (best is None or len(folder) > len(best)):
                best = folder
        return best

    def rule(self, folder):
        used = ', '.join(self.uses[folder]) or 'nothing'
        return f'{DOC}:{self.line[folder]}: {folder} → {used}'


def read_order(root, errors):
    order = Order()
    path = os.path.join(root, DOC)
    try:
        with open(path, encoding='utf-8') as f:
            lines = f.read().splitlines()
    except OSError as error:
        errors.append(f'{DOC}: cannot be read ({error.strerror})')
        return order
    inside = False
    for number, text in enumerate(lines, 1):
        if text.startswith('## '):
            inside = text.strip() == SECTION
            continue
        if not inside or not text.startswith('- `'):
            continue
        match = ORDER_LINE.match(text)
        if not match:
            errors.append(f'{DOC}:{number}: an order line reads "- `folder` → `used`, …" or "→ nothing"')
            continue
        folder, rest = match.group(1), match.group(2).split(' — ')[0].strip()
        used = []
        if rest != 'nothing':
            for item in rest.split(','):
                name = USED.match(item.strip())
                if not name:
                    errors.append(f'{DOC}:{number}: cannot read "{item.strip()}" (folders in backticks, comma-separated)')
                    continue
                used.append(name.group(1))
        if folder in order.uses:
            errors.append(f'{DOC}:{number}: {folder} is declared twice (first on line {order.line[folder]})')
            continue
        if not os.path.isdir(os.path.join(root, folder)):
            errors.append(f'{DOC}:{number}: {folder} is no folder of the repository')
        allowed = set()
        for name in used:
            if name not in order.uses:
                errors.append(f'{DOC}:{number}: {folder} names {name}, which is not declared above it')
                continue
            allowed.add(name)
            allowed |= order.allowed[name]
        order.folders.append(folder)
        order.uses[folder] = used
        order.line[folder] = number
        order.allowed[folder] = allowed
    if not order.folders and not errors:
        errors.append(f'{DOC}: no "{SECTION}" list')
    return order


def source_files(root, order):
    tops = sorted(set(ROOT_WRITTEN_TREES) | {folder.split('/')[0] for folder in order.folders})
    for top in tops:
        for directory, subdirectories, files in os.walk(os.path.join(root, top)):
            subdirectories[:] = sorted(d for d in subdirectories if not d.startswith('.'))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(directory, name), root).replace(os.sep, '/')


def is_generated(path):
    name = path.rsplit('/', 1)[-1]
    return name.endswith('.moc') or name.startswith(('moc_', 'ui_'))


def check_file(root, order, relative, errors):
    source = order.holder(relative)
    root_written = relative.split('/')[0] in ROOT_WRITTEN_TREES
    if source is None:
        if root_written:
            errors.append(f'{relative}:1: is in no folder of the order ({DOC}, "{SECTION}")')
        return
    with open(os.path.join(root, relative), encoding='utf-8', errors='replace') as f:
        for number, text in enumerate(f, 1):
            match = INCLUDE.match(text)
            if not match:
                continue
            bracket, path = match.groups()
            closing = '>' if bracket == '<' else '"'
            where = f'{relative}:{number}: #include {bracket}{path}{closing}'
            project = path.startswith(PROJECT_PREFIXES)
            if bracket == '<':
                if project:
                    errors.append(f'{where}: a project header is included in quotes')
                continue
            if not project:
                if root_written and not is_generated(path):
                    errors.append(f'{where}: a project include is written as its full path from the repository root')
                continue
            parts = path.split('/')
            if any(part in ('', '.', '..') for part in parts):
                errors.append(f'{where}: a project include is written as its full path from the repository root')
                continue
            if not os.path.isfile(os.path.join(root, path)):
                errors.append(f'{where}: names no file of the repository')
                continue
            target = order.holder(path)
            if target is None:
                errors.append(f'{where}: {"/".join(parts[:2])} is no folder of the order ({DOC}, "{SECTION}")')
            elif target != source and target not in order.allowed[source]:
                errors.append(f'{where}: {source} may not use {target} ({order.rule(source)})')


def main(argv):
    if len(argv) > 2 or (len(argv) == 2 and argv[1].startswith('-')):
        print(f'usage: {argv[0]} [ROOT]', file=sys.stderr)
        return 2
    root = argv[1] if len(argv) == 2 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    errors = []
    order = read_order(root, errors)
    count = 0
    for relative in source_files(root, order):
        count += 1
        check_file(root, order, relative, errors)
    for error in errors:
        print(error, file=sys.stderr)
    if errors:
        print(f'check-includes: {len(errors)} problem(s); the folder order is in {DOC}', file=sys.stderr)
        return 1
    print(f'check-includes: {count} files follow the folder order of {DOC}')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
