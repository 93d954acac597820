// Five grids, the 81-number luck classes, the three talents and the name
// score.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "engine/gbk_text.h"

namespace heduo::engine {

// Grid texts in their stored order: heaven 天格, earth 地格, outer 外格,
// total 总格, person 人格 (decimal, or all empty for an unusable name).
struct FiveGrids {
  GbkText heaven, earth, outer, total, person;
};

// Reading of an element triple (heaven, person, earth talent) as stored in
// table SC: caption, verdict (吉 / 平 / 凶) and explanation with CR LF breaks.
struct ThreeTalentReading {
  GbkText caption, verdict, text;
};

// A read-only copy of table SC: title (e.g. 木火土) -> reading.
class ThreeTalentTable {
 public:
  ThreeTalentTable() = default;
  explicit ThreeTalentTable(std::map<GbkText, ThreeTalentReading> rows);
  // The reading for the title, or nullptr when there is none.
  const ThreeTalentReading* Find(std::string_view title) const;
  std::size_t Size() const { return rows_.size(); }
  // Verdict penalty of the triple of element ids (0 = none, 1..5 = 土木火水金).
  int Penalty(int heaven, int person, int earth) const { return penalty_[heaven][person][earth]; }

 private:
  std::map<GbkText, ThreeTalentReading, std::less<>> rows_;
  std::uint8_t penalty_[6][6][6] = {};
};

// The readings built into the program (resources/store/sc.tsv), the same
// rows the local store's table SC is filled with.
ThreeTalentTable BuiltInThreeTalentTable();

// Installs the table every LookupThreeTalents / ScoreName reads from then on.
// Safe while other threads score: earlier tables stay valid.
void InstallThreeTalentTable(ThreeTalentTable table);
// The table in use (an empty table until one is installed).
const ThreeTalentTable& CurrentThreeTalentTable();

// Grids of a 2-, 3- or 4-character name (by byte length 4, 6, 8). A
// three-character name is read as one family-name character and two given
// ones, unless `surnameChars` is 2: then it is a compound family name with a
// one-character given name (欧阳修: 天格 欧+阳, 人格 阳+修, 地格 修+1,
// 外格 欧+1). Two- and four-character names have one layout each.
FiveGrids ComputeFiveGrids(std::string_view fullName, int surnameChars = 0);

// "大吉", "半吉", "吉", "凶", "大凶" or the empty text.
const GbkText& LuckClassOf(std::string_view gridText);

// Talent numbers for heaven, person, earth, total, outer.
std::array<GbkText, 5> TalentNumbers(const FiveGrids& grids);

// 1,2 木; 3,4 火; 5,6 土; 7,8 金; 9,10 水; else empty.
const GbkText& ElementOfNumber(long long number);

// The SC reading of a triple, three empty texts when there is none.
ThreeTalentReading LookupThreeTalents(std::string_view heaven, std::string_view person, std::string_view earth);
ThreeTalentReading LookupThreeTalents(const ThreeTalentTable& table, std::string_view heaven,
                                      std::string_view person, std::string_view earth);

// The name score, 5 ... 100, as decimal text. `surnameChars` as for
// ComputeFiveGrids (0: the layout the length gives).
GbkText ScoreName(std::string_view fullName, int surnameChars = 0);
int ScoreNameValue(std::string_view fullName, int surnameChars = 0);
int ScoreNameValue(std::string_view fullName, const ThreeTalentTable& table);
int ScoreNameValue(std::string_view fullName, int surnameChars, const ThreeTalentTable& table);

// 【 95分】 below 100, 【100分】 at 100.
GbkText ScoreLabel(std::string_view score);

// The eight columns of a detailed name row: 序号, 名字, 汉字拼音, 汉字五行,
// 汉字笔画, 康熙笔画, 五格 (heaven,person,earth,outer,total), 评分.
// The readings column reads the first `surnameChars` characters as the
// family name (NameReading: 曾浩 "zeng hao "); without that number the
// family name is the one FamilyNameChars finds.
using NameDetailRow = std::array<GbkText, 8>;
NameDetailRow MakeNameDetailRow(int rowNumber, std::string_view fullName);
NameDetailRow MakeNameDetailRow(int rowNumber, std::string_view fullName, int surnameChars);
// The same with the name's score already computed (ScoreNameValue).
NameDetailRow MakeScoredDetailRow(int rowNumber, std::string_view fullName, int surnameChars, int score);
// Column headers of a detailed row.
const std::array<GbkText, 8>& NameDetailHeaders();

// The five luck-class lists in examination order, as texts of two-digit
// numbers separated by the full-width comma.
const std::array<std::pair<GbkText, GbkText>, 5>& LuckClassLists();

}  // namespace heduo::engine
