#include "engine/scored_name.h"

#include <string>

#include "engine/char_tables.h"
#include "engine/surname_reading.h"
#include "engine/text_ops.h"

namespace heduo::engine {
namespace {

int CharacterCount(std::string_view text) {
  int n = 0;
  ForEachChar(text, [&n](std::string_view) { ++n; });
  return n;
}

}  // namespace

GbkText ScoredName::ScoreText() const { return gbk::Number(score); }

GbkText ScoredName::Label() const { return ScoreLabel(ScoreText()); }

GbkText ScoredName::GivenName() const {
  std::size_t at = 0;
  int skipped = 0;
  ForEachChar(name, [&](std::string_view c) {
    if (skipped < surnameLength) at += c.size(), ++skipped;
  });
  return name.substr(at);
}

int SurnameLengthOf(std::string_view fullName) { return CharacterCount(fullName) == 4 ? 2 : 1; }

ScoredName ScoreFullName(std::string_view fullName, int surnameLength) {
  const int length = surnameLength > 0 ? surnameLength : SurnameLengthOf(fullName);
  return {GbkText(fullName), length, ScoreNameValue(fullName, length)};
}

DetailedName MakeDetailedName(int rowNumber, std::string_view fullName, int surnameLength) {
  DetailedName out;
  out.name = ScoreFullName(fullName, surnameLength > 0 ? surnameLength : FamilyNameChars(fullName));
  out.cells = MakeScoredDetailRow(rowNumber, fullName, out.name.surnameLength, out.name.score);
  return out;
}

}  // namespace heduo::engine
