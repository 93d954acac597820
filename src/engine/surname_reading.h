// How a family name is read. Some characters are read differently when they
// are a family name (单 shàn, 曾 zēng, 解 xiè ...), and some compound family
// names have readings of their own (尉迟 yùchí, 万俟 mòqí); a reviewed list
// (resources/chardata/surname_readings.tsv) holds those. A full name is read
// with its family name read that way and every given-name character with
// its first reading (曾浩 zeng hao, 单一 shan yi, 王曾 wang ceng).
#pragma once

#include <string_view>
#include <vector>

#include "engine/gbk_text.h"

namespace heduo::engine {

// The reading of a family name (GBK) in lower-case pinyin without tones, ü
// written v, syllables separated by one blank ("shan", "yu chi"). The
// reviewed list decides for the whole name when it holds it; otherwise each
// character is read with its first reading from the character data. Empty
// when the text is empty or holds a character the data cannot read.
GbkText SurnameReading(std::string_view surname);

// One entry of the reviewed list.
struct SurnameReadingEntry {
  GbkText surname;  // one or two characters
  GbkText reading;  // as SurnameReading answers it
  std::vector<int> tones;  // the tone of each syllable (1 ... 4, 5 neutral, 0 not given)
};

// The reviewed list in its file order.
const std::vector<SurnameReadingEntry>& SurnameReadingList();

// How many leading characters of a full name are its family name, where
// nothing else tells: two when the first two characters are a compound
// family name of the reviewed list (尉迟恭, 单于某) or when the name has four
// characters or more (欧阳明月); otherwise one (曾浩, 单一, 欧阳修 read as
// 欧 + 阳修 comes to the same reading).
int FamilyNameChars(std::string_view fullName);

// The reading of a full name whose first `surnameChars` characters are the
// family name: the family name as SurnameReading reads it, then the given
// name as PinyinOf does (first readings; other characters copied in
// half-width form). `spaced` puts a blank after every syllable, as the
// readings column shows it ("zeng hao "). A name that does not start with
// that many Chinese characters, or a family name the data cannot read, is
// read character by character like PinyinOf.
GbkText NameReading(std::string_view fullName, int surnameChars, bool spaced);

// One syllable of a full name and its tone (1 ... 4, 5 the neutral tone, 0
// when the data gives none). A family name of the reviewed list has the
// tones the list gives (任 rén, 华 huà, 葛 gě).
struct NameSyllable {
  GbkText syllable;
  int tone = 0;
};
// The syllables of a full name of Chinese characters read as NameReading
// reads it, one per character; empty when a character cannot be read.
std::vector<NameSyllable> NameSyllables(std::string_view fullName, int surnameChars);

}  // namespace heduo::engine
