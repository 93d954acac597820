#!/usr/bin/env python3
"""Every #include "..." of src/ and server/ against the declared links.

A library may use its own headers and those of the project's libraries it
declares in its CMakeLists.txt (and of what those declare, as linking has it):
  heduo_library(NAME SOURCES ... DEPS lib ... [PRIVATE ...])
  heduo_library_links(NAME DEPS lib ... [PRIVATE ...])   (after add_library)
and a program those it links (target_link_libraries); the table of the
README's Layout section says the same (checked too). The header of a
library that is not declared fails the check even when nothing of it needs
linking (a header-only use that the layer-check programs cannot see), with
the file, the line, the include and the rule it breaks.

A file belongs to the target whose source list names it; a header to the
target of its .cpp of the same name, else to the first library its folder
declares. Includes are looked up beside the file, then under src/, then
under the repository root.

Usage: check_includes.py [ROOT]   (default: the repository holding this file)
"""
import re
import sys
from pathlib import Path

ROOT = Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]
FOLDERS = ('src', 'server')
SUFFIXES = ('.h', '.hpp', '.cpp', '.cc')

COMMAND = re.compile(
    r'\b(heduo_library|heduo_library_links|add_library|add_executable|qt_add_executable|'
    r'target_link_libraries|target_sources)\s*\(([^()]*)\)', re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
KEYWORDS = {'SOURCES', 'DEPS', 'PRIVATE', 'PUBLIC', 'INTERFACE'}
KINDS = {'STATIC', 'SHARED', 'OBJECT', 'WIN32', 'MANUAL_FINALIZATION'}


class Target:
    def __init__(self, name, folder, is_library):
        self.name = name
        self.folder = folder            # the folder of its CMakeLists.txt
        self.is_library = is_library
        self.sources = set()            # paths relative to ROOT
        self.uses = set()               # the project's targets it declares


def words(args):
    text = re.sub(r'#[^\n]*', '', args)
    return re.findall(r'"[^"]*"|[^\s]+', text)


def read_targets():
    targets = {}
    declared = []  # (name, uses) as written, resolved once every target is known
    lists = sorted(p for f in FOLDERS for p in (ROOT / f).rglob('CMakeLists.txt'))
    for path in lists:
        folder = path.parent
        text = re.sub(r'#[^\n]*', '', path.read_text(encoding='utf-8'))
        for match in COMMAND.finditer(text):
            command, args = match.group(1), words(match.group(2))
            if not args:
                continue
            name, rest = args[0], args[1:]
            if command in ('heduo_library', 'add_library', 'add_executable', 'qt_add_executable'):
                if name not in targets:
                    targets[name] = Target(name, folder, command in ('heduo_library', 'add_library'))
            target = targets.get(name)
            if target is None:
                continue
            section = None
            for word in rest:
                if word in KINDS:
                    continue
                if word in KEYWORDS:
                    section = word
                    continue
                if command in ('heduo_library', 'add_library', 'add_executable', 'qt_add_executable',
                               'target_sources'):
                    if section in (None, 'SOURCES', 'PRIVATE', 'PUBLIC', 'INTERFACE') and \
                            word.endswith(SUFFIXES) and '$' not in word:
                        if command == 'heduo_library' and section != 'SOURCES':
                            continue
                        target.sources.add((folder / word).resolve().relative_to(ROOT).as_posix())
                if command in ('heduo_library', 'heduo_library_links') and section == 'DEPS':
                    declared.append((name, word))
                if command == 'target_link_libraries':
                    declared.append((name, word))
    for name, used in declared:
        if used in targets:
            targets[name].uses.add(used)
    for target in targets.values():
        target.reach = reach(target, targets)
    return targets


def reach(target, targets):
    """The libraries a target declares and those they declare, and so on: the
    headers it may include (the libraries a declared library uses come with
    it, as they do when linking)."""
    seen, todo = set(), list(target.uses)
    while todo:
        name = todo.pop()
        if name not in seen:
            seen.add(name)
            todo.extend(targets[name].uses)
    return seen


def owners(targets):
    """Every file of src/ and server/ with the target it belongs to."""
    by_source = {}
    for target in targets.values():
        for source in target.sources:
            by_source[source] = target
    first_library = {}
    for target in targets.values():
        if target.is_library:
            first_library.setdefault(target.folder, target)
    owner = {}
    for folder in FOLDERS:
        for path in sorted((ROOT / folder).rglob('*')):
            if path.suffix not in SUFFIXES or not path.is_file():
                continue
            rel = path.relative_to(ROOT).as_posix()
            target = by_source.get(rel)
            if target is None and path.suffix in ('.h', '.hpp'):
                target = by_source.get(path.with_suffix('.cpp').relative_to(ROOT).as_posix())
            if target is None:
                # The nearest folder above with a library of its own.
                for parent in [path.parent, *path.parent.parents]:
                    if parent in first_library:
                        target = first_library[parent]
                        break
                    if parent == ROOT:
                        break
            if target is not None:
                owner[rel] = target
    return owner


def resolve(include, including):
    for base in (ROOT / including).parent, ROOT / 'src', ROOT:
        candidate = (base / include).resolve()
        if candidate.is_file():
            try:
                return candidate.relative_to(ROOT).as_posix()
            except ValueError:
                return None
    return None


def readme_rules(targets):
    """The table of the README's Layout section against the declarations: one
    row per library, its column "may use" naming what DEPS names (the
    project's libraries without the prefix heduo_, before any ';')."""
    failures = []
    rows = []
    in_layout = False
    for line in (ROOT / 'README.md').read_text(encoding='utf-8').splitlines():
        if line.startswith('## '):
            in_layout = line.strip() == '## Layout'
        if in_layout and line.startswith('| heduo_'):
            cells = [c.strip() for c in line.strip().strip('|').split('|')]
            rows.append((cells[0], cells[-1]))
    above = []
    for name, may_use in rows:
        if name not in targets:
            failures.append(f'README.md: the Layout table names {name}, which no CMakeLists.txt declares')
            continue
        listed = may_use.split(';')[0].strip()
        if listed == 'all of the above':
            said = set(above)
        elif listed == 'nothing':
            said = set()
        else:
            said = {'heduo_' + word.strip() for word in listed.split(',')}
        declared = targets[name].uses
        if said != declared:
            failures.append(f'README.md: the Layout table says {name} may use {listed or "nothing"}, '
                            f'its CMakeLists.txt declares '
                            f'{", ".join(sorted(d[len("heduo_"):] for d in declared)) or "nothing"}')
        above.append(name)
    for target in targets.values():
        if target.is_library and target.name not in dict(rows) and target.name != 'heduo_gui':
            failures.append(f'README.md: the library {target.name} is missing from the Layout table')
    return failures


def main():
    targets = read_targets()
    owner = owners(targets)
    failures = readme_rules(targets)
    for rel, target in sorted(owner.items()):
        lines = (ROOT / rel).read_text(encoding='utf-8', errors='replace').splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            included = resolve(match.group(1), rel)
            if included is None or included not in owner:
                continue  # a generated file or one outside src/ and server/
            used = owner[included]
            if used is target or used.name in target.reach:
                continue
            allowed = ', '.join(sorted(target.reach)) or 'nothing of the project'
            failures.append(
                f'{rel}:{number}: #include "{match.group(1)}" is a header of {used.name}; '
                f'the rule of {target.name} ({target.folder.relative_to(ROOT).as_posix()}/CMakeLists.txt) '
                f'is that it may use only {allowed}')
    for failure in failures:
        print(failure)
    checked = sum(1 for _ in owner)
    if failures:
        print(f'check_includes: {len(failures)} break(s) of the declared layers')
        return 1
    print(f'check_includes: {checked} files of {len(targets)} targets follow their declared links')
    return 0


if __name__ == '__main__':
    sys.exit(main())
