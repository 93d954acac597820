#!/usr/bin/env python3
"""Generates resources/chardata/chars.tsv, the per-character table of the
name engine, from Debian's Unihan files (package unicode-data) and the
reviewed exception tables kept beside the output.

Rows: first the 6768 code positions of the GB2312 Chinese area (lead bytes
0xB0..0xF7, trail bytes 0xA1..0xFE) in code order, the five unassigned
positions D7FA..D7FE included; then the traditional forms outside GB2312 but
inside GBK that Unihan names as a traditional variant of a GB2312 character,
in GBK code order.

Columns and how each is derived:

  gbk     the two GBK bytes as four upper-case hex digits.
  char    the character; empty for an unassigned position.
  pinyin  the first reading of kMandarin (Unihan gives the preferred mainland
          reading first), lower case, tone marks dropped, u-umlaut written v.
          resources/chardata/pinyin_exceptions.tsv replaces it where that
          first reading is not the common one.  Empty for the traditional
          rows and unassigned positions.
  modern  the first value of kTotalStrokes (the mainland count); 0 for an
          unassigned position, -1 for the traditional rows (they lie outside
          the GB2312 area).
  kangxi  the numerology stroke count used by the naming tradition:
            1. a character listed in resources/chardata/kangxi_exceptions.tsv
               takes the reviewed count given there;
            2. the numerals one to ten count by their value;
            3. otherwise the character is replaced by its name form: itself
               when Unihan gives no traditional variant (or only itself),
               else the first traditional variant other than itself (the
               exception table settles every character where that choice is
               not the form used in names);
            4. the count of the name form is its Kangxi dictionary count: the
               strokes of its Kangxi radical in full form (so the water,
               hand, heart, dog, jade, spirit, clothes, flesh, grass, walk,
               town and mound sides count 4, 4, 4, 4, 5, 5, 6, 6, 6, 7, 7 and
               8) plus the residual strokes of kRSKangXi, which follow the
               dictionary's old glyph forms; a negative residual (the jade
               radical written as 王) is added as is.  Where the dictionary
               files a character under fewer residual strokes than its glyph
               has, the count is the glyph's own stroke count instead.
          0 for an unassigned position.
  element the five-element class from tools/chardata/elements.py
          (assign_elements); empty when that module is missing or has no
          class for the character; a traditional row takes the element of
          its simplified character.
  readings
          every reading of the character with its tone as a digit (1 to 4,
          5 for the neutral tone), separated by one blank: first the reading
          of the pinyin column, then the others in the order kMandarin,
          kTGHZ2013, kXHC1983 give them (the modern dictionaries).  The tone
          of the pinyin column's reading is the first tone those fields and
          kHanyuPinyin, kHanyuPinlu give for that syllable, a full tone
          before the neutral one: a character in a name is never read
          toneless (子 zi3, not the neutral zi of kMandarin).  Empty for the
          traditional rows and unassigned positions.

Usage:
  gen_chardata.py [--output PATH]   write the table (default: the committed file)
  gen_chardata.py --check           regenerate in memory and compare with the
                                    committed file: exit 0 when equal, 1 when
                                    not, 77 when Unihan is not installed
  gen_chardata.py --review          list the characters with several traditional
                                    forms and the count each one gets, and the
                                    counts outside the numerology lists
Only the Python standard library is used; the output is deterministic.
"""
import argparse
import os
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import unihan  # noqa: E402

REPO_ROOT = os.path.dirname(os.path.dirname(HERE))
DATA_DIR = os.path.join(REPO_ROOT, "resources", "chardata")
DEFAULT_OUTPUT = os.path.join(DATA_DIR, "chars.tsv")
KANGXI_EXCEPTIONS = os.path.join(DATA_DIR, "kangxi_exceptions.tsv")
PINYIN_EXCEPTIONS = os.path.join(DATA_DIR, "pinyin_exceptions.tsv")

HEADER = "#gbk\tchar\tpinyin\tmodern\tkangxi\telement\treadings"

# The fields whose readings the readings column lists, in this order, and
# the further fields only asked for the tone of the pinyin column's reading.
LISTED_READINGS = ("kMandarin", "kTGHZ2013", "kXHC1983")
TONE_READINGS = LISTED_READINGS + ("kHanyuPinyin", "kHanyuPinlu")

FIELDS = ("kTotalStrokes", "kRSKangXi", "kRSUnicode", "kTraditionalVariant") + TONE_READINGS

# Stroke count of each of the 214 Kangxi radicals in its full form, as
# (first radical number of a stroke group, strokes).  The groups follow the
# order of the Kangxi dictionary, which counts 廴 as 3, 瓦 as 5, 骨 and 鬼 as 10,
# 鼎 as 13 and 龜 as 16.
RADICAL_STROKE_GROUPS = (
    (1, 1), (7, 2), (30, 3), (61, 4), (95, 5), (118, 6), (147, 7), (167, 8),
    (176, 9), (187, 10), (195, 11), (201, 12), (205, 13), (209, 14), (211, 15),
    (212, 16), (214, 17),
)

# The numerals count by their value, not by their strokes.
NUMERALS = {"一": 1, "二": 2, "三": 3, "四": 4, "五": 5,
            "六": 6, "七": 7, "八": 8, "九": 9, "十": 10}

# The values the numerology lists of the engine can hold.
NUMEROLOGY_VALUES = set(range(1, 31)) | {32, 33}

# Rows the generator must reproduce; a wrong one aborts the run.
TELLING_MODERN = {"啊": 10, "阿": 7, "癌": 17, "薄": 16, "齄": 23}
TELLING_KANGXI = {
    "王": 4, "李": 7, "张": 11, "刘": 15, "陈": 16, "杨": 13, "黄": 12,
    "赵": 14, "浩": 11, "一": 1, "乙": 1, "四": 4, "五": 5, "六": 6, "七": 7,
    "八": 8, "九": 9, "十": 10, "三": 3, "高": 10, "罗": 20, "谢": 17,
    "卢": 16, "邱": 12, "闫": 11, "邵": 12, "周": 8, "吁": 6, "千": 3,
    "干": 3, "并": 8, "升": 4, "系": 7, "发": 12, "胡": 11, "沈": 8, "于": 3,
    "余": 7, "志": 7, "才": 3, "松": 8,
}
TELLING_PINYIN = {"王": "wang", "浩": "hao", "女": "nv", "绿": "lv", "行": "xing",
                  "长": "chang", "乐": "le", "和": "he"}
TELLING_READINGS = {"王": "wang2 wang4", "子": "zi3 zi5", "长": "chang2 zhang3", "单": "dan1 chan2 shan4",
                    "曾": "ceng2 zeng1", "妈": "ma1", "女": "nv3", "绿": "lv4 lu4", "嗯": "en5 n2 ng2 ng3 ng4 n3 n4"}


def radical_strokes(number):
    strokes = 0
    for first, count in RADICAL_STROKE_GROUPS:
        if number >= first:
            strokes = count
    return strokes


def codepoints(field_value):
    """'U+767C U+9AEE' -> ['發', '髮'] (Unihan may add '<source' tags)."""
    out = []
    for item in field_value.split():
        item = item.split("<", 1)[0]
        if item.startswith("U+"):
            out.append(chr(int(item[2:], 16)))
    return out


TONE_MARKS = {"\u0304": 1, "\u0301": 2, "\u030c": 3, "\u0300": 4}


def toned(reading):
    """'lǜ' -> 'lv4', 'Wáng' -> 'wang2', 'zi' -> 'zi5' (no mark: the neutral tone)."""
    tone = 5
    for ch in unicodedata.normalize("NFD", reading.lower()):
        tone = TONE_MARKS.get(ch, tone)
    return toneless(reading) + str(tone)


def toneless(reading):
    """'lǜ' -> 'lv', 'Wáng' -> 'wang', 'ńg' -> 'ng'."""
    decomposed = unicodedata.normalize("NFD", reading.lower())
    out = []
    for ch in decomposed:
        if ch == "\u0308":          # diaeresis: only ever on u
            if out and out[-1] == "u":
                out[-1] = "v"
        elif unicodedata.category(ch) != "Mn":
            out.append(ch)
    return "".join(out)


def read_table(path, convert):
    """Reads a reviewed 'char<TAB>value<TAB>reason' table; '#' starts a comment line."""
    table = {}
    if not os.path.exists(path):
        return table
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            parts = line.split("\t")
            where = "%s:%d" % (os.path.basename(path), number)
            if len(parts) != 3 or len(parts[0]) != 1 or not parts[2].strip():
                raise SystemExit("%s: expected 'char<TAB>value<TAB>reason'" % where)
            if parts[0] in table:
                raise SystemExit("%s: %s listed twice" % (where, parts[0]))
            try:
                table[parts[0]] = convert(parts[1])
            except ValueError:
                raise SystemExit("%s: bad value %r" % (where, parts[1]))
    return table


def pinyin_value(text):
    if not text.isascii() or not text.isalpha() or text != text.lower():
        raise ValueError(text)
    return text


class Unihan:
    def __init__(self, data):
        self.data = data

    def get(self, ch, field):
        return self.data.get(ord(ch), {}).get(field, "")

    def pinyin(self, ch):
        readings = self.get(ch, "kMandarin").split()
        return toneless(readings[0]) if readings else ""

    def readings_of(self, ch, field):
        """The readings a field gives, toned, in its order: 'dān', '0207.100:dān',
        '21521.030:zēng,céng' and 'lè(283)' forms are all understood."""
        out = []
        for item in self.get(ch, field).split():
            item = item.split(":", 1)[-1].split("(", 1)[0]
            out.extend(toned(r) for r in item.split(",") if r)
        return out

    def readings(self, ch, pinyin):
        """The pinyin column's reading with its tone (None when no field gives
        that syllable), and the other listed readings once each."""
        listed = []
        for field in LISTED_READINGS:
            for r in self.readings_of(ch, field):
                if r not in listed:
                    listed.append(r)
        given = [r for field in TONE_READINGS for r in self.readings_of(ch, field) if r[:-1] == pinyin]
        full = [r for r in given if r[-1] != "5"]
        first = (full or given or [None])[0]
        return first, [r for r in listed if r != first]

    def modern_strokes(self, ch):
        values = self.get(ch, "kTotalStrokes").split()
        return int(values[0]) if values else 0

    def traditional_forms(self, ch):
        return codepoints(self.get(ch, "kTraditionalVariant"))

    def name_form(self, ch):
        others = [t for t in self.traditional_forms(ch) if t != ch]
        return others[0] if others else ch

    def glyph_strokes(self, ch):
        """Strokes of the glyph as written; the last kTotalStrokes value is the
        traditional (T source) count where the two differ."""
        values = self.get(ch, "kTotalStrokes").split()
        return int(values[-1]) if values else 0

    def dictionary_count(self, ch):
        """Radical in full form plus the residual strokes of the Kangxi position.

        The residual follows the Kangxi dictionary's old glyph forms (成 7, 及 4,
        so 城 10 and 吸 7).  Where the dictionary files a character under fewer
        residual strokes than its glyph has (政, 泰, 斌, 兴's 興), the count
        never drops below the strokes of the glyph itself."""
        for field in ("kRSKangXi", "kRSUnicode"):
            for value in self.get(ch, field).split():
                if "'" in value:        # a simplified radical form: not a Kangxi position
                    continue
                radical, residual = (int(part) for part in value.split("."))
                count = radical_strokes(radical) + residual
                if residual > 0:
                    count = max(count, self.glyph_strokes(ch))
                return count
        return self.glyph_strokes(ch)


def numerology_count(ch, db, exceptions):
    if ch in exceptions:
        return exceptions[ch]
    if ch in NUMERALS:
        return NUMERALS[ch]
    return db.dictionary_count(db.name_form(ch))


def traditional_rows(gb_chars, db):
    """Traditional forms inside GBK but outside GB2312 -> the first GB2312 character naming them."""
    owner = {}
    for ch in gb_chars:
        for t in db.traditional_forms(ch):
            if t in owner or t == ch:
                continue
            try:
                t.encode("gb2312")
                continue
            except UnicodeEncodeError:
                pass
            try:
                t.encode("gbk")
            except UnicodeEncodeError:
                continue
            owner[t] = ch
    return sorted(owner.items(), key=lambda item: item[0].encode("gbk"))


# Characters outside GB2312 that the built-in name pools use; they get a
# numerology count and an element like any GB2312 character.
POOL_EXTRA_CHARS = "琤玥"


def load_elements(gb_chars, pinyin_of):
    try:
        import elements
        data = unihan.load(elements.FIELDS)
        result = elements.assign_elements(list(gb_chars) + list(POOL_EXTRA_CHARS), dict(pinyin_of), data)
    except Exception as error:  # the element generator is optional for this table
        print("warning: no elements (%s: %s); the element column is left empty"
              % (type(error).__name__, error), file=sys.stderr)
        return {}
    valid = {"金", "木", "水", "火", "土"}
    return {ch: el for ch, el in result.items() if el in valid}


class Table:
    """The generated rows plus what the self-checks need."""

    def __init__(self):
        self.lines = [HEADER]
        self.pinyin = {}
        self.modern = {}
        self.kangxi = {}
        self.readings = {}
        self.extension = []


def build():
    db = Unihan(unihan.load(FIELDS))
    kangxi_exceptions = read_table(KANGXI_EXCEPTIONS, int)
    pinyin_exceptions = read_table(PINYIN_EXCEPTIONS, pinyin_value)

    positions = list(unihan.gb2312_positions())
    gb_chars = [ch for _, _, ch in positions if ch]
    table = Table()
    for ch in gb_chars:
        table.pinyin[ch] = pinyin_exceptions.get(ch) or db.pinyin(ch)
    element = load_elements(gb_chars, table.pinyin)

    for _, raw, ch in positions:
        if ch is None:
            table.lines.append("%s\t\t\t0\t0\t\t" % raw.hex().upper())
            continue
        table.modern[ch] = db.modern_strokes(ch)
        table.kangxi[ch] = numerology_count(ch, db, kangxi_exceptions)
        first, others = db.readings(ch, table.pinyin[ch])
        if first is None and ch in pinyin_exceptions:
            first = table.pinyin[ch] + "5"  # a reviewed spelling no field gives (嗯 en): no tone known
        table.readings[ch] = " ".join([first or "?"] + others)
        table.lines.append("\t".join((raw.hex().upper(), ch, table.pinyin[ch],
                                      str(table.modern[ch]), str(table.kangxi[ch]),
                                      element.get(ch, ""), table.readings[ch])))

    for t, simplified in traditional_rows(gb_chars, db):
        count = kangxi_exceptions.get(t, db.dictionary_count(t))
        table.kangxi[t] = count
        table.extension.append(t)
        table.lines.append("\t".join((t.encode("gbk").hex().upper(), t, "", "-1",
                                      str(count), element.get(simplified, ""), "")))

    for ch in POOL_EXTRA_CHARS:
        if ch in table.kangxi:
            continue
        table.kangxi[ch] = numerology_count(ch, db, kangxi_exceptions)
        table.extension.append(ch)
        table.lines.append("\t".join((ch.encode("gbk").hex().upper(), ch, "", "-1",
                                      str(table.kangxi[ch]), element.get(ch, ""), "")))

    unused = sorted(set(kangxi_exceptions) - set(table.kangxi))
    if unused:
        raise SystemExit("kangxi_exceptions.tsv lists characters outside the table: "
                         + "".join(unused))
    unused = sorted(set(pinyin_exceptions) - set(gb_chars))
    if unused:
        raise SystemExit("pinyin_exceptions.tsv lists characters outside GB2312: "
                         + "".join(unused))
    self_check(table, gb_chars)
    return table, db, kangxi_exceptions


def self_check(table, gb_chars):
    problems = []
    if len(gb_chars) != 6763:
        problems.append("GB2312 has %d characters, expected 6763" % len(gb_chars))
    if sum(1 for line in table.lines[1:6769] if "\t\t\t0\t0\t\t" in line) != 5:
        problems.append("expected exactly five unassigned positions")
    for name, expected, actual in (("modern", TELLING_MODERN, table.modern),
                                   ("kangxi", TELLING_KANGXI, table.kangxi),
                                   ("pinyin", TELLING_PINYIN, table.pinyin),
                                   ("readings", TELLING_READINGS, table.readings)):
        for ch, value in sorted(expected.items()):
            if actual.get(ch) != value:
                problems.append("%s of %s is %r, expected %r" % (name, ch, actual.get(ch), value))
    for ch in gb_chars:
        if not table.pinyin[ch]:
            problems.append("no pinyin for %s" % ch)
        elif table.readings[ch].split(" ", 1)[0][:-1] != table.pinyin[ch]:
            problems.append("no tone for the reading %s of %s" % (table.pinyin[ch], ch))
        if not 1 <= table.modern[ch] <= 36:
            problems.append("modern count of %s is %d" % (ch, table.modern[ch]))
        if table.kangxi[ch] < 1:
            problems.append("numerology count of %s is %d" % (ch, table.kangxi[ch]))
    if problems:
        raise SystemExit("self-check failed:\n  " + "\n  ".join(problems))


def render(table):
    return "\n".join(table.lines) + "\n"


def check(path):
    if not os.path.exists(path):
        print("%s does not exist" % path)
        return 1
    table, _, _ = build()
    with open(path, encoding="utf-8", newline="") as f:
        committed = f.read().split("\n")
    generated = render(table).split("\n")
    if committed == generated:
        print("%s is up to date (%d rows)" % (path, len(generated) - 2))
        return 0
    differing = [i for i in range(max(len(committed), len(generated)))
                 if i >= len(committed) or i >= len(generated) or committed[i] != generated[i]]
    print("%s differs from the generated table: %d lines differ (committed %d lines, generated %d)"
          % (path, len(differing), len(committed) - 1, len(generated) - 1))
    for i in differing[:10]:
        print("  line %d: committed %r" % (i + 1, committed[i] if i < len(committed) else None))
        print("  line %d: generated %r" % (i + 1, generated[i] if i < len(generated) else None))
    return 1


def review():
    table, db, exceptions = build()
    print("# characters with several traditional forms: char, forms with their counts, result")
    for ch in sorted((c for c in table.pinyin if len(db.traditional_forms(c)) > 1),
                     key=lambda c: c.encode("gbk")):
        forms = " ".join("%s%d" % (t, db.dictionary_count(t)) for t in db.traditional_forms(ch))
        how = "exception" if ch in exceptions else "rule"
        print("%s\t%s\t%d\t%s" % (ch, forms, table.kangxi[ch], how))
    outside = sorted((ch for ch, v in table.kangxi.items() if v not in NUMEROLOGY_VALUES),
                     key=lambda c: (table.kangxi[c], c.encode("gbk")))
    print("# counts outside 1..30, 32, 33: %d characters" % len(outside))
    for ch in outside:
        print("%s\t%d" % (ch, table.kangxi[ch]))
    redundant = [ch for ch, v in exceptions.items() if ch in table.pinyin
                 and ch not in NUMERALS and v == db.dictionary_count(db.name_form(ch))]
    print("# exceptions that confirm the rule result: %s" % "".join(redundant))


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--output", default=DEFAULT_OUTPUT, help="where to write the table")
    parser.add_argument("--check", action="store_true", help="compare with the committed table")
    parser.add_argument("--review", action="store_true", help="list the reviewed choices")
    args = parser.parse_args(argv)
    if not unihan.available():
        print("Unihan files not found under %s (Debian package unicode-data)" % unihan.UNIHAN_DIR,
              file=sys.stderr)
        return 77
    if args.check:
        return check(args.output)
    if args.review:
        review()
        return 0
    table, _, _ = build()
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    with open(args.output, "w", encoding="utf-8", newline="\n") as f:
        f.write(render(table))
    print("wrote %s: %d GB2312 positions, %d traditional forms"
          % (args.output, 6768, len(table.extension)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
