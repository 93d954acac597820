"""Shared loading of Debian's Unihan files and the GB2312 code positions.

Used by the character-data generators in this folder.  Only the standard
library is needed; the Unihan files come from Debian's unicode-data package.
"""
import bz2
import os

UNIHAN_DIR = os.environ.get("UNIHAN_DIR", "/usr/share/unicode")


def available():
    return os.path.exists(os.path.join(UNIHAN_DIR, "Unihan_Readings.txt.bz2"))


def load(fields, files=None):
    """Returns {codepoint: {field: value}} for the requested Unihan fields."""
    fields = set(fields)
    names = files or [n for n in sorted(os.listdir(UNIHAN_DIR)) if n.startswith("Unihan_") and n.endswith(".txt.bz2")]
    data = {}
    for name in names:
        with bz2.open(os.path.join(UNIHAN_DIR, name), "rt", encoding="utf-8") as f:
            for line in f:
                if not line or line[0] == "#":
                    continue
                parts = line.rstrip("\n").split("\t", 2)
                if len(parts) != 3 or parts[1] not in fields:
                    continue
                cp = int(parts[0][2:], 16)
                data.setdefault(cp, {})[parts[1]] = parts[2]
    return data


def gb2312_positions():
    """Yields (index, gbk_bytes, char_or_None) for the 6768 positions of the
    GB2312 Chinese area (lead 0xB0..0xF7, trail 0xA1..0xFE) in code order."""
    index = 0
    for lead in range(0xB0, 0xF8):
        for trail in range(0xA1, 0xFF):
            raw = bytes([lead, trail])
            try:
                ch = raw.decode("gb2312")
            except UnicodeDecodeError:
                ch = None
            yield index, raw, ch
            index += 1
