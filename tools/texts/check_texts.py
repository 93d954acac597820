#!/usr/bin/env python3
"""Consistency checks for the numerology text tables in resources/.

Checks resources/texts/number_meanings.tsv, resources/store/n81.tsv and
resources/store/sc.tsv: row counts, keys, fixed rows, identical pairs,
blank rules, element triples, verdict words and luck classes.
Run from the repository root: python3 tools/texts/check_texts.py
"""
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
errors = []


def err(msg):
    errors.append(msg)


def rows(path, ncols):
    out = []
    raw = path.read_bytes()
    if b'\r' in raw:
        err(f'{path}: contains CR')
    text = raw.decode('utf-8')
    if not text.endswith('\n'):
        err(f'{path}: last line not terminated')
    seen_data = False
    for i, line in enumerate(text.split('\n')[:-1], 1):
        if line.startswith('#'):
            if seen_data:
                err(f'{path}:{i}: comment after data')
            continue
        seen_data = True
        cols = line.split('\t')
        if len(cols) != ncols:
            err(f'{path}:{i}: {len(cols)} columns, expected {ncols}')
        if any(c == '' for c in cols):
            err(f'{path}:{i}: empty field')
        out.append(cols)
    return out


TITLES = ('太极之数 两仪之数 三才之数 四象之数 五行之数 六爻之数 七政之数 八卦之数 大成之数 '
          '终结之数 旱苗逢雨 掘井无泉 春日牡丹 破兆 福寿 厚重 刚强 铁镜重磨 多难 屋下藏金 '
          '明月中天 秋草逢霜 壮丽 掘藏得金 荣俊 变怪 增长 阔水浮萍 智谋 非运 春日花开 '
          '宝马金鞍 旭日升天 破家 波澜重叠 波澜重叠 猛虎出林 磨铁成针 富贵荣华 退安 有德 '
          '寒蝉在柳 散财破产 烦闷 顺风 浪里淘金 点石成金 古松立鹤 转变 小舟入海 沉浮 达眼 '
          '三才之数 石上栽花 善恶 浪里行舟 日照春松 晚行遇月 寒蝉悲风 无谋 牡丹芙蓉 衰败 '
          '舟归平海 非命 巨流归海 岩头步马 顺风通达 非业 非业 残菊逢霜 石上金花 无勇 '
          '残菊经霜 残菊经霜 退守 离散 半吉 晚苦 云头望月 遁吉 万物回春').split()
assert len(TITLES) == 81

FIXED = {
    1: '（太极之数）太极之数，万物开泰，生发无穷，利禄亨通。',
    2: '（两仪之数）两仪之数，混沌未开，进退保守，志望难达。',
    3: '（三才之数）三才之数，天地人和，大事大业，繁荣昌隆。\u3000',
    14: '（破兆） 家庭缘薄，孤独遭难，谋事不达，悲惨不测。',
    21: '（明月中天）光风霁月，万物确立，官运亨通，大搏名利。女性不宜此数。',
    41: '（有德） 纯阳独秀，德高望重，和顺畅达，博得名利。此数为最大好运数。\u3000',
    81: '（万物回春）最吉之数，还本归元，吉祥重叠，富贵尊荣。',
}
FIXED[53] = FIXED[3]
PAIRS = [(3, 53), (35, 36), (68, 69), (73, 74)]
IDEO_END = {3, 6, 24, 41, 42, 48, 53, 55, 60, 77, 78}
ASCII_BLANK = {14, 15, 16, 17, 19, 23, 25, 26, 27, 29, 30, 34, 40, 41, 44, 45, 49,
               51, 52, 55, 60, 62, 64, 68, 69, 72, 75, 76, 77, 78, 80}
WOMAN = '女性不宜此数。'
WOMAN_ROWS = {21, 23, 28, 33}

LUCK = {
    '大吉': [1, 3, 5, 11, 13, 15, 16, 18, 21, 23, 24, 25, 31, 32, 33, 35, 37, 39, 41, 48,
             52, 55, 57, 61, 63, 65, 67, 81],
    '半吉': [6, 17, 26, 27, 29, 30, 38, 49, 58, 71, 72, 75, 77],
    '吉': [7, 8],
    '凶': [4, 9, 10, 12, 14, 19, 20, 22, 28, 36, 40, 42, 43, 44, 46, 50, 51, 53, 54, 56,
           59, 60, 62, 64, 66, 68, 69, 70, 73, 74, 76, 78, 79, 80],
    '大凶': [2, 34],
}
CLASS_OF = {n: c for c, ns in LUCK.items() for n in ns}
PHRASE = '[\u4e00-\u9fff]{4}'
VERSE = re.compile(f'^{PHRASE}，{PHRASE}，{PHRASE}，{PHRASE}。$')
SENTENCE = re.compile('^[\u4e00-\u9fff，、；]+。$')


def check_number_meanings():
    path = ROOT / 'resources/texts/number_meanings.tsv'
    data = rows(path, 2)
    if len(data) != 81:
        err(f'{path}: {len(data)} rows, expected 81')
    texts = {}
    for i, (num, text) in enumerate(data, 1):
        if num != str(i):
            err(f'{path}: row {i} has number {num}')
            continue
        texts[i] = text
        title = TITLES[i - 1]
        head = f'（{title}）'
        if not text.startswith(head):
            err(f'{path}: {i}: title is not {head}')
            continue
        rest = text[len(head):]
        if (i in ASCII_BLANK) != rest.startswith(' '):
            err(f'{path}: {i}: ASCII blank after title is wrong')
        rest = rest[1:] if rest.startswith(' ') else rest
        if (i in IDEO_END) != rest.endswith('\u3000'):
            err(f'{path}: {i}: closing full-width blank is wrong')
        rest = rest.rstrip('\u3000')
        if ' ' in rest or '\u3000' in rest:
            err(f'{path}: {i}: stray blank')
        verse, extra = rest[:20], rest[20:]
        if not VERSE.match(verse):
            err(f'{path}: {i}: verse not four four-character phrases: {verse}')
        if extra and not SENTENCE.match(extra):
            err(f'{path}: {i}: added sentence malformed: {extra}')
        if (i in WOMAN_ROWS) != (extra == WOMAN):
            if not (i == 41 and extra == '此数为最大好运数。'):
                err(f'{path}: {i}: added sentence rule broken: {extra!r}')
    for n, want in FIXED.items():
        if texts.get(n) != want:
            err(f'{path}: {n}: fixed row differs')
    for a, b in PAIRS:
        if texts.get(a) != texts.get(b):
            err(f'{path}: {a} and {b} differ')
    others = [t for n, t in texts.items() if all(n not in p for p in PAIRS)]
    if len(set(others)) != len(others):
        err(f'{path}: unexpected duplicate texts')


def check_n81():
    path = ROOT / 'resources/store/n81.tsv'
    data = rows(path, 5)
    if len(data) != 81:
        err(f'{path}: {len(data)} rows, expected 81')
    for i, (num, meaning, cls, jiye, hanyi) in enumerate(data, 1):
        if num != str(i):
            err(f'{path}: row {i} has number {num}')
        want = CLASS_OF.get(i, '大吉')  # 45 and 47: lucky by tradition
        if cls != want:
            err(f'{path}: {i}: class {cls}, expected {want}')
        if not re.fullmatch('[\u4e00-\u9fff]{2}(、[\u4e00-\u9fff]{2})+', jiye):
            err(f'{path}: {i}: jiye malformed: {jiye}')
        for name, field in (('meaning', meaning), ('hanyi', hanyi)):
            if not field.endswith('。') or ' ' in field:
                err(f'{path}: {i}: {name} malformed')


def check_sc():
    path = ROOT / 'resources/store/sc.tsv'
    data = rows(path, 4)
    if len(data) != 125:
        err(f'{path}: {len(data)} rows, expected 125')
    e = '木火土金水'
    want = [a + b + c for a in e for b in e for c in e]
    got = [r[0] for r in data]
    if got != want:
        err(f'{path}: titles are not the 125 triples in order')
    counts = {}
    for title, caption, verdict, text in data:
        if caption != f'{title}三才配置：':
            err(f'{path}: {title}: caption {caption}')
        if verdict not in ('吉', '平', '凶'):
            err(f'{path}: {title}: verdict {verdict}')
        counts[verdict] = counts.get(verdict, 0) + 1
        parts = text.split('<BR>')
        if parts[0] != '' or not 2 <= len(parts) - 1 <= 4:
            err(f'{path}: {title}: explanation must start with <BR> and hold 2-4 sentences')
        for p in parts[1:]:
            if not p.endswith('。') or '。' in p[:-1]:
                err(f'{path}: {title}: sentence malformed: {p}')
    texts = [r[3] for r in data]
    if len(set(texts)) != len(texts):
        err(f'{path}: duplicate explanations')
    return counts


check_number_meanings()
check_n81()
counts = check_sc()
for m in errors:
    print(m)
print('verdicts:', ' '.join(f'{k}={counts.get(k, 0)}' for k in ('吉', '平', '凶')))
print('OK' if not errors else f'{len(errors)} problem(s)')
sys.exit(1 if errors else 0)
