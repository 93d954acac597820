#!/usr/bin/env python3
"""Checks the reviewed tables behind the choice of names.

resources/names/name_chars.tsv   the table of given-name characters
resources/names/line_moods.tsv   the markers of a dark line or title
resources/names/classical_particles.tsv, ode_particles.tsv, unfit_pairs.tsv, chu_laments.tsv,
resources/names/ill_omened_chars.tsv,
resources/names/homophone_traps.tsv, resources/chardata/surname_readings.tsv

Every row must be well formed and keep its reason; the characters must be
in the program's character set (resources/chardata/chars.tsv); the standard
level of a character must be the one resources/chardata/standard_levels.txt
gives; every character of the classic generator's pools must have a row.
Run from anywhere; exit status 0 when everything holds, 1 otherwise.
"""
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
NAMES = ROOT / 'resources' / 'names'
CHARDATA = ROOT / 'resources' / 'chardata'
errors = []


def err(msg):
    errors.append(msg)


def rows(path, fields):
    """The data rows of a tab-separated file ('#' lines are comments)."""
    raw = path.read_bytes()
    if b'\r' in raw:
        err(f'{path.name}: contains CR')
    text = raw.decode('utf-8')
    if not text.endswith('\n'):
        err(f'{path.name}: last line not terminated')
    out = []
    for i, line in enumerate(text.split('\n')[:-1], 1):
        if line.startswith('#') or not line:
            continue
        cols = line.split('\t')
        if len(cols) != fields:
            err(f'{path.name}:{i}: {len(cols)} fields, expected {fields}')
            continue
        try:
            line.encode('gbk')
        except UnicodeEncodeError as e:
            err(f'{path.name}:{i}: not encodable in GBK: {line[e.start:e.end]!r}')
        out.append((i, cols))
    return out


def charset():
    chars = set()
    for line in (CHARDATA / 'chars.tsv').read_text(encoding='utf-8').split('\n'):
        if line and not line.startswith('#'):
            cols = line.split('\t')
            if len(cols) > 1 and cols[1]:
                chars.add(cols[1])
    return chars


def levels():
    out = {}
    for line in (CHARDATA / 'standard_levels.txt').read_text(encoding='utf-8').split('\n'):
        if line and not line.startswith('#'):
            level, chars = line.split('\t')
            for c in chars:
                out[c] = int(level)
    return out


def pool_chars():
    """The characters of the classic generator's pools (src/generate/classic.cpp)."""
    src = (ROOT / 'src' / 'generate' / 'classic.cpp').read_text(encoding='utf-8')
    out = set()
    for name in ('MalePool', 'FemalePool'):
        m = re.search(name + r'\(\) \{(.*?)return', src, re.S)
        if not m:
            err(f'classic.cpp: {name} not found')
            continue
        out |= set(''.join(re.findall(r'"([^"]*)"', m.group(1))))
    return out


def check_name_chars(known, level_of):
    seen = set()
    table = rows(NAMES / 'name_chars.tsv', 6)
    for i, (ch, cls, sex, level, gloss, reason) in table:
        where = f'name_chars.tsv:{i}'
        if len(ch) != 1:
            err(f'{where}: {ch!r} is not one character')
            continue
        if ch in seen:
            err(f'{where}: {ch} listed twice')
        seen.add(ch)
        if ch not in known:
            err(f'{where}: {ch} is outside the program\'s character set')
        if cls not in ('宜', '中', '忌'):
            err(f'{where}: unknown class {cls!r}')
        if sex not in ('男', '女', '中'):
            err(f'{where}: unknown sex lean {sex!r}')
        if level != str(level_of.get(ch, 0)):
            err(f'{where}: level {level} of {ch}, the standard table says {level_of.get(ch, 0)}')
        if not gloss.strip():
            err(f'{where}: {ch} has no gloss')
        if cls in ('中', '忌') and not reason.strip():
            err(f'{where}: {ch} is {cls} without a reason')
    for ch in sorted(pool_chars() - seen):
        err(f'name_chars.tsv: {ch} of the classic pools has no row')
    return len(table)


def check_reasoned(name, fields, key_check, key=lambda cols: cols[0]):
    seen = set()
    for i, cols in rows(NAMES / name if name != 'surname_readings.tsv' else CHARDATA / name, fields):
        where = f'{name}:{i}'
        if key(cols) in seen:
            err(f'{where}: {cols[0]} listed twice')
        seen.add(key(cols))
        if not cols[-1].strip():
            err(f'{where}: {cols[0]} has no reason')
        key_check(where, cols)


SYLLABLE = re.compile(r'^[a-z]+[1-5]?$')


def readings_fit(where, word, reading, toned):
    syllables = reading.split(' ')
    if len(syllables) != len(word):
        err(f'{where}: {len(syllables)} syllables for {len(word)} characters')
    for s in syllables:
        if not SYLLABLE.match(s):
            err(f'{where}: bad syllable {s!r}')
        elif toned and not s[-1].isdigit():
            err(f'{where}: syllable {s!r} has no tone')


def main():
    known = charset()
    count = check_name_chars(known, levels())
    one_char = lambda where, cols: len(cols[0]) == 1 or err(f'{where}: {cols[0]!r} is not one character')
    check_reasoned('classical_particles.tsv', 2, one_char)
    def ode(where, cols):
        one_char(where, cols)
        if cols[1] not in ('处处', '句末'):
            err(f'{where}: place {cols[1]!r} is neither 处处 nor 句末')
    check_reasoned('ode_particles.tsv', 3, ode)

    def pair(where, cols):
        if not re.fullmatch(r'[\u3400-\u9fff]{2}', cols[0]):
            err(f'{where}: {cols[0]!r} is not two characters')
    check_reasoned('unfit_pairs.tsv', 2, pair)

    def lament(where, cols):
        if cols[1] not in ('poet', 'title'):
            err(f'{where}: kind {cols[1]!r} is neither poet nor title')
    check_reasoned('chu_laments.tsv', 3, lament)
    check_reasoned('ill_omened_chars.tsv', 2, one_char)

    def mood(where, cols):
        if cols[1] not in ('句', '题', '诗'):
            err(f'{where}: place {cols[1]!r} is not 句, 题 or 诗')
        if not re.fullmatch(r'[\u3400-\u9fff]+', cols[0]):
            err(f'{where}: marker {cols[0]!r} is not Chinese characters alone')
    check_reasoned('line_moods.tsv', 3, mood, key=lambda cols: (cols[0], cols[1]))
    check_reasoned('homophone_traps.tsv', 3, lambda where, cols: readings_fit(where, cols[0], cols[1], False))
    check_reasoned('surname_readings.tsv', 3, lambda where, cols: readings_fit(where, cols[0], cols[1], True))
    if count < 2500:
        err(f'name_chars.tsv: {count} rows, fewer than the 2,500 the generators and the classics need')
    for e in errors:
        print(e)
    print(f'{len(errors)} problems in the name tables ({count} name characters)')
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main())
