#include "engine/surname_reading.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "engine/char_tables.h"
#include "engine/numerology.h"
#include "support/test_support.h"

namespace heduo {
namespace {

using test::G;
using test::U;

TEST(SurnameReading, FamilyNamesAreReadAsFamilyNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"单", "shan"},      {"曾", "zeng"},      {"解", "xie"},    {"仇", "qiu"},     {"区", "ou"},
      {"查", "zha"},       {"朴", "piao"},      {"乐", "yue"},    {"盖", "ge"},      {"缪", "miao"},
      {"尉迟", "yu chi"},  {"万俟", "mo qi"},   {"单于", "chan yu"},  // the compound decides, not 单 alone
      {"长孙", "zhang sun"},
      {"王", "wang"},      {"欧阳", "ou yang"}, {"吕", "lv"},      // not listed: the character data
      {"郤", "xi"},                                                 // outside GB2312, listed
      {"", ""},            {"Li", ""},          {"王a", ""},       // nothing readable
  };
  for (const auto& [surname, reading] : cases) EXPECT_EQ(engine::SurnameReading(G(surname)), reading) << surname;
}

// Every syllable the character data knows.
std::set<std::string> KnownSyllables() {
  std::set<std::string> out;
  for (int i = 0; i < engine::chartables::kGb2312Count; ++i)
    if (!engine::chartables::Pinyin(i).empty()) out.insert(std::string(engine::chartables::Pinyin(i)));
  return out;
}

TEST(SurnameReading, ReviewedListIsWellFormedAndKeepsAReasonPerEntry) {
  std::ifstream file(HEDUO_SOURCE_DIR "/resources/chardata/surname_readings.tsv");
  ASSERT_TRUE(file.good());
  const auto syllables = KnownSyllables();
  std::set<std::string> surnames;
  std::size_t rows = 0;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    ++rows;
    std::stringstream in(line);
    std::string surname, reading, reason, extra;
    std::getline(in, surname, '\t');
    std::getline(in, reading, '\t');
    std::getline(in, reason, '\t');
    EXPECT_FALSE(std::getline(in, extra, '\t')) << line;
    EXPECT_GE(reason.size(), 20u) << surname << ": every entry says why";
    EXPECT_TRUE(surnames.insert(surname).second) << surname << " twice";
    const GbkText g = G(surname);
    ASSERT_TRUE(g.size() == 2 || g.size() == 4) << surname;
    // One known syllable per character with its tone (1 to 4), lower case,
    // separated by one blank.
    std::stringstream parts(reading);
    std::size_t count = 0;
    std::string toneless;
    for (std::string syllable; std::getline(parts, syllable, ' ');) {
      ++count;
      ASSERT_FALSE(syllable.empty()) << surname;
      EXPECT_TRUE(syllable.back() >= '1' && syllable.back() <= '4') << surname << ": " << syllable << " has no tone";
      const std::string bare = syllable.substr(0, syllable.size() - 1);
      EXPECT_TRUE(syllables.count(bare)) << surname << ": " << bare;
      toneless += (toneless.empty() ? "" : " ") + bare;
    }
    EXPECT_EQ(count, g.size() / 2) << surname;
    EXPECT_EQ(engine::SurnameReading(g), toneless) << surname;
  }
  EXPECT_EQ(engine::SurnameReadingList().size(), rows);
}

TEST(SurnameReading, FamilyNameLengthWhereNothingElseTells) {
  const std::pair<const char*, int> cases[] = {
      {"曾浩", 1},     {"单一", 1},   {"王小明", 1},  {"欧阳修", 2},  {"司马光", 2}, {"诸葛亮", 2},
      {"尉迟恭", 2},   {"单于某", 2}, {"令狐冲", 2},  {"尉迟", 2},   // a listed compound
      {"欧阳明月", 2}, {"王", 1},     {"", 1},
  };
  for (const auto& [name, chars] : cases) EXPECT_EQ(engine::FamilyNameChars(G(name)), chars) << name;
}

// The family name takes its family-name reading, every given-name character
// its first reading, whichever reading the same character has elsewhere.
TEST(SurnameReading, FullNamesReadTheFamilyNameAsAFamilyName) {
  struct Case {
    const char* name;
    int surnameChars;
    const char* spaced;
    const char* joined;
  };
  const Case cases[] = {
      {"曾浩", 1, "zeng hao ", "zenghao"},     {"单一", 1, "shan yi ", "shanyi"},
      {"王曾", 1, "wang ceng ", "wangceng"},   {"曾曾", 1, "zeng ceng ", "zengceng"},  // the given 曾 keeps ceng
      {"单于某", 2, "chan yu mou ", "chanyumou"}, {"单于某", 1, "shan yu mou ", "shanyumou"},
      {"尉迟恭", 2, "yu chi gong ", "yuchigong"}, {"万俟丽", 2, "mo qi li ", "moqili"},
      {"乐乐", 1, "yue le ", "yuele"},         {"查理", 0, "cha li ", "chali"},  // no family name given
      {"欧阳明月", 2, "ou yang ming yue ", "ouyangmingyue"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::NameReading(G(c.name), c.surnameChars, true), c.spaced) << c.name;
    EXPECT_EQ(engine::NameReading(G(c.name), c.surnameChars, false), c.joined) << c.name;
  }
  // Not Chinese where the family name should be: read like PinyinOf.
  EXPECT_EQ(engine::NameReading("ab" + G("曾"), 1, true), "abceng ");
}

TEST(SurnameReading, DetailedRowsAndSyllablesUseTheFamilyNameReading) {
  EXPECT_EQ(engine::MakeNameDetailRow(1, G("曾浩"))[2], "zeng hao ");
  EXPECT_EQ(engine::MakeNameDetailRow(2, G("单一"))[2], "shan yi ");
  EXPECT_EQ(engine::MakeNameDetailRow(3, G("单于某"), 1)[2], "shan yu mou ");
  EXPECT_EQ(engine::MakeNameDetailRow(4, G("尉迟恭"))[2], "yu chi gong ");

  // Tones follow the reading taken: 单 as a family name is shan4, 曾 zeng1.
  const auto syllables = engine::NameSyllables(G("单曾子"), 1);
  ASSERT_EQ(syllables.size(), 3u);
  EXPECT_EQ(syllables[0].syllable, "shan");
  EXPECT_EQ(syllables[0].tone, 4);
  EXPECT_EQ(syllables[1].syllable, "ceng");
  EXPECT_EQ(syllables[1].tone, 2);
  EXPECT_EQ(syllables[2].tone, 3);  // 子 in a name is zi3, never the neutral zi
  EXPECT_TRUE(engine::NameSyllables(G("王") + "a", 1).empty());
}

// Every family-name reading of the list is one the character data knows
// with a tone, so the tone rules can judge names of those families.
TEST(SurnameReading, ListedReadingsHaveTones) {
  // 能 nai, 黑 he: no modern dictionary reading of Unihan; 郤 lies outside GB2312.
  const std::set<std::string> untoned = {"能", "黑", "郤"};
  for (const auto& entry : engine::SurnameReadingList()) {
    const auto syllables = engine::NameSyllables(entry.surname, static_cast<int>(entry.surname.size() / 2));
    for (std::size_t k = 0; k < entry.surname.size() / 2; ++k) {
      const std::string ch = U(entry.surname.substr(k * 2, 2));
      if (untoned.count(ch)) continue;
      ASSERT_EQ(syllables.size(), entry.surname.size() / 2) << U(entry.surname);
      EXPECT_GE(syllables[k].tone, 1) << ch << " " << syllables[k].syllable;
    }
  }
}

}  // namespace
}  // namespace heduo
