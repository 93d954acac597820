"""Five-element (五行) assignment of the GB2312 characters.

Every one of the 6763 GB2312 characters gets exactly one of 金 木 水 火 土.
Naming references do not agree on a single procedure, but the lists they
publish follow two habits, and this module reproduces them in three steps:

1. Reviewed exceptions.  resources/chardata/element_exceptions.tsv holds
   one decision per line (character, element, reason).  It wins over
   everything below.  It carries the characters whose customary element
   comes neither from their radical nor from their sound: numerals and
   stems, characters whose meaning overrides their shape (日 is 火, 月 is
   木), and characters whose old initial differs from what the two rules
   below can see.  Every character of the two given-name pools and the
   most frequent surname and given-name characters has been checked
   against the references; the table holds those that needed a decision.

2. Radical, where its meaning is unambiguous.  The Kangxi radical of the
   character (first kRSUnicode value; kRSKangXi, then the traditional
   form's radical, only when the character itself has none) decides:
       水: 85 水/氵, 173 雨
       木: 75 木, 118 竹, 140 艸/艹
       金: 167 金/钅, 18 刀/刂
       火: 86 火/灬
       土: 32 土, 46 山, 112 石
   Radicals whose meaning is mixed or only graphic in most characters
   (日 人 口 心 女 玉/王 月 禾 冫 ...) are left to the sound rule: on the
   first-level characters each of them agrees with the references less
   often by radical than by sound.  Looking at the traditional form's
   radical as well was tried and lowers agreement (万 萬, 叶 葉, 华 華 would
   all turn 木), so it is only a fallback.

3. Initial sound, the five-sound grouping naming references use:
       b p m f h          → 水 (lip sounds, with h)
       d t n l zh         → 火 (tongue sounds)
       g k j q            → 木 (molar sounds)
       z c s sh ch x r    → 金 (tooth sounds)
       y w, no initial    → 土 (throat sounds)
   Mandarin merged several old initials that the grouping keeps apart;
   the Tang reading (kTang, of the character or its traditional form) and
   the Cantonese reading still show them, so where known they refine
   four cases:
       Tang ng-, or Cantonese ng- with Mandarin y/w/no initial
                                                  → 木 (old molar nasal: 五 吴 牙 颜 牛)
       Mandarin w with Cantonese m-               → 水 (old labial: 文 武 万 望)
       Mandarin x with Cantonese h-               → 水 (old throat fricative: 香 学 兴)
       Mandarin q with Cantonese c-               → 金 (old tooth sound: 秋 青 清)

Measured on the 3665 first-level characters that the published naming
lists cover, step 3 alone agrees with them on about 64 %, steps 2 and 3
on about 79 %, and with the exceptions table on about 96 %.  Run this
file to repeat the checks; give it review lists (lines "element<TAB>
characters" or "character<TAB>element") to print the agreement figures:

    python3 tools/chardata/elements.py [REVIEW_LIST.tsv ...]

The pinyin used in step 3 is the caller's (first reading, toneless, ü as
v); characters missing from it are read from kMandarin.
"""
import os
import re
import sys
import unicodedata

ELEMENTS = ("金", "木", "水", "火", "土")

# Unihan fields assign_elements reads.
FIELDS = {"kRSUnicode", "kRSKangXi", "kTraditionalVariant", "kMandarin", "kCantonese", "kTang"}

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
EXCEPTIONS_PATH = os.path.join(ROOT, "resources", "chardata", "element_exceptions.tsv")

# Step 2: Kangxi radical number -> element, only radicals whose meaning is clear.
RADICAL_ELEMENTS = {
    85: "水",   # 水 氵 water
    173: "水",  # 雨 rain
    75: "木",   # 木 tree
    118: "木",  # 竹 bamboo
    140: "木",  # 艸 艹 grass
    167: "金",  # 金 钅 metal
    18: "金",   # 刀 刂 blade
    86: "火",   # 火 灬 fire
    32: "土",   # 土 earth
    46: "土",   # 山 mountain
    112: "土",  # 石 stone
}

# Step 3: pinyin initial -> element.
INITIAL_ELEMENTS = {}
for _initials, _element in (("b p m f h", "水"), ("d t n l zh", "火"), ("g k j q", "木"),
                            ("z c s sh ch x r", "金"), ("y w", "土")):
    for _i in _initials.split():
        INITIAL_ELEMENTS[_i] = _element
INITIAL_ELEMENTS[""] = "土"

_CANTONESE_INITIAL = re.compile(r"(gw|kw|ng|[bpmfdtnlgkhzcsjwy])?")


def pinyin_initial(pinyin):
    """The initial of a toneless pinyin syllable ('' for none)."""
    for two in ("zh", "ch", "sh"):
        if pinyin.startswith(two):
            return two
    if pinyin and pinyin[0] in "bpmfdtnlgkhjqxrzcsyw":
        return pinyin[0]
    return ""


def toneless_pinyin(reading):
    """'lǘ' -> 'lv': drops tone marks, writes ü as v, lower case."""
    decomposed = unicodedata.normalize("NFD", reading.strip().lower())
    kept = "".join(c for c in decomposed if not unicodedata.combining(c) or c == "\u0308")
    return unicodedata.normalize("NFC", kept).replace("ü", "v")


def _first_value(entry, field):
    value = entry.get(field, "") if entry else ""
    return value.split()[0] if value else ""


def _radical_number(entry):
    for field in ("kRSUnicode", "kRSKangXi"):
        first = _first_value(entry, field)
        if first:
            return int(first.split(".")[0].rstrip("'"))
    return None


def element_by_radical(ch, unihan_data):
    """Step 2: the element of the character's radical, or None."""
    entry = unihan_data.get(ord(ch))
    radical = _radical_number(entry)
    if radical is None and entry:
        traditional = _first_value(entry, "kTraditionalVariant")
        if traditional.startswith("U+"):
            radical = _radical_number(unihan_data.get(int(traditional[2:], 16)))
    return RADICAL_ELEMENTS.get(radical)


def _tang_reading(ch, unihan_data):
    """First kTang reading of the character, else of its traditional form ('' if none)."""
    entry = unihan_data.get(ord(ch)) or {}
    reading = _first_value(entry, "kTang")
    if not reading:
        traditional = _first_value(entry, "kTraditionalVariant")
        if traditional.startswith("U+"):
            reading = _first_value(unihan_data.get(int(traditional[2:], 16)), "kTang")
    return reading.lstrip("*")


def element_by_sound(pinyin, cantonese="", tang=""):
    """Step 3: the element of the initial sound, refined by the Tang and Cantonese initials."""
    initial = pinyin_initial(pinyin)
    element = INITIAL_ELEMENTS[initial]
    if tang.startswith("ng"):
        return "木"
    if cantonese:
        old = _CANTONESE_INITIAL.match(cantonese).group(1) or ""
        if old == "ng" and initial in ("", "y", "w"):
            element = "木"
        elif initial == "w" and old == "m":
            element = "水"
        elif initial == "x" and old == "h":
            element = "水"
        elif initial == "q" and old == "c":
            element = "金"
    return element


def load_exceptions(path=EXCEPTIONS_PATH):
    """{char: (element, reason)} from the reviewed table; '#' starts a comment line."""
    table = {}
    if not os.path.exists(path):
        return table
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) < 3 or len(parts[0]) != 1 or parts[1] not in ELEMENTS or not parts[2].strip():
                raise ValueError(f"{path}:{number}: expected char<TAB>element<TAB>reason: {line!r}")
            if parts[0] in table:
                raise ValueError(f"{path}:{number}: {parts[0]} listed twice")
            table[parts[0]] = (parts[1], parts[2])
    return table


def rule_element(ch, pinyin, unihan_data):
    """Steps 2 and 3 only (what the character gets without the exceptions table)."""
    element = element_by_radical(ch, unihan_data)
    if element:
        return element
    entry = unihan_data.get(ord(ch)) or {}
    if not pinyin:
        mandarin = _first_value(entry, "kMandarin")
        pinyin = toneless_pinyin(mandarin) if mandarin else ""
    return element_by_sound(pinyin, _first_value(entry, "kCantonese"), _tang_reading(ch, unihan_data))


def assign_elements(chars, pinyin_of, unihan_data, exceptions=None):
    """{char: element} for every character of chars (exceptions, then radical, then sound)."""
    if exceptions is None:
        exceptions = load_exceptions()
    result = {}
    for ch in chars:
        if ch in exceptions:
            result[ch] = exceptions[ch][0]
        else:
            result[ch] = rule_element(ch, pinyin_of.get(ch, ""), unihan_data)
    return result


# ---------------------------------------------------------------------------
# Self-check

# Rows every build must reproduce.
TELLING_ROWS = {"王": "土", "浩": "水", "一": "土", "三": "金", "高": "木", "罗": "火",
                "李": "火", "杨": "木", "黄": "土", "文": "水", "章": "火", "自": "火"}

# Review list used when resources/chardata/frequent_name_chars.txt is absent:
# the 100 commonest surnames, then about 200 of the commonest given-name characters.
FREQUENT_NAME_CHARS = (
    "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈"
    "姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤"
    "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超霞平刚桂华玉兰萍红娥琴云梅辉建国志海文宇浩子涵欣怡佳晨雨轩梓嘉"
    "博睿思一诗可俊鑫婷鹏飞波斌宁健峰亮成凤燕玲丹慧洁芬莉晶兵荣春生德福庆凯东新永光宏彬岩琳雪颖倩瑶璐婉然"
    "悦馨晓阳泽铭昊宸逸瑞豪航翔哲奕彤萱妍琪菲蕾薇雅淑晴瑾珊茜婧楠依若安琦心语梦诺沐天宝家正伦义才仁勤清良"
    "坤发顺忠力保友鸿毅振贵祥兴学耀辰景皓越煜熙扬帆钰欢乐媛素惠佩琼香月珍翠莲冰爽露艺纯婕妮蓉卿瑜亚菊美爱"
    "娇虹芝秋灵蓓彦少君立树中和大小二三"
)


def _review_list():
    path = os.path.join(ROOT, "resources", "chardata", "frequent_name_chars.txt")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            text = "".join(line.split("#", 1)[0] for line in f)
        chars = [c for c in text if "\u4e00" <= c <= "\u9fff"]
        if chars:
            return list(dict.fromkeys(chars))[:300], os.path.relpath(path, ROOT)
    return list(dict.fromkeys(FREQUENT_NAME_CHARS))[:300], "built-in list"


def _load_reference(path):
    """Optional review lists: lines 'char<TAB>element' (or 'element<TAB>chars...')."""
    reference = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or "\t" not in line:
                continue
            a, b = line.rstrip("\n").split("\t", 1)
            if a in ELEMENTS:
                for c in b:
                    if "\u4e00" <= c <= "\u9fff":
                        reference.setdefault(c, set()).add(a)
            elif len(a) == 1 and b[:1] in ELEMENTS:
                reference.setdefault(a, set()).add(b[:1])
    return reference


def _agreement(assigned, reference, chars):
    checked = [c for c in chars if c in reference]
    same = sum(1 for c in checked if assigned[c] in reference[c])
    return same, len(checked)


def main(argv):
    sys.path.insert(0, HERE)
    import unihan

    if not unihan.available():
        print("Unihan files not found under", unihan.UNIHAN_DIR)
        return 1
    data = unihan.load(FIELDS)
    chars = [c for _, _, c in unihan.gb2312_positions() if c]
    assert len(chars) == 6763, len(chars)
    exceptions = load_exceptions()
    assigned = assign_elements(chars, {}, data, exceptions)

    assert set(assigned) == set(chars)
    assert set(assigned.values()) <= set(ELEMENTS)
    wrong = {c: (assigned[c], e) for c, e in TELLING_ROWS.items() if assigned[c] != e}
    assert not wrong, f"telling rows differ (got, expected): {wrong}"
    stray = sorted(c for c in exceptions if c not in assigned)
    assert not stray, f"exceptions for characters outside GB2312: {''.join(stray)}"

    counts = {e: sum(1 for v in assigned.values() if v == e) for e in ELEMENTS}
    print("elements of the 6763 GB2312 characters:", " ".join(f"{e} {n}" for e, n in counts.items()))
    level1 = chars[:3755]
    by_rule = {c: rule_element(c, "", data) for c in chars}
    print(f"exceptions: {len(exceptions)} ({sum(1 for c in exceptions if by_rule[c] != exceptions[c][0])} change the rule's result)")

    review, source = _review_list()
    missing = [c for c in review if c not in assigned]
    print(f"review list ({source}): {len(review)} characters, {len(missing)} outside GB2312")

    for path in argv[1:]:
        reference = _load_reference(path)
        print(f"against {path}:")
        for label, subset in (("first-level", level1), ("review list", review)):
            for how, table in (("rule only", by_rule), ("with exceptions", assigned)):
                same, total = _agreement(table, reference, subset)
                if total:
                    print(f"  {label:12s} {how:16s} {same}/{total} = {100.0 * same / total:.1f} %")
    print("self-check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
