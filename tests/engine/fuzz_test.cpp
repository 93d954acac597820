// Random byte strings through every text operation: nothing may crash (the
// sanitizer build runs this too) and the operations keep their invariants.
#include <gtest/gtest.h>

#include <random>

#include "engine/gbk_text.h"
#include "engine/number_meanings.h"
#include "engine/numerology.h"
#include "engine/text_ops.h"

namespace heduo {
namespace {

std::string RandomBytes(std::mt19937& rng) {
  std::uniform_int_distribution<int> len(0, 12), byte(0, 255), kind(0, 3);
  std::string s;
  const int n = len(rng);
  for (int i = 0; i < n; ++i) {
    // Bias towards GBK lead and trail bytes so that real characters appear.
    const int k = kind(rng);
    s += static_cast<char>(k == 0 ? 0xB0 + byte(rng) % 0x48 : k == 1 ? 0xA1 + byte(rng) % 0x5E : byte(rng));
  }
  return s;
}

bool IsValidUtf8(const std::string& s) { return gbk::FromUtf8(s).has_value() || s.find("\xEF\xBF\xBD") != std::string::npos; }

TEST(TextFuzz, HundredThousandRandomTexts) {
  std::mt19937 rng(20261213);
  const std::vector<std::pair<GbkText, GbkText>> pairs = {{"<BR>", "\r\n"}, {"\xB0", "x"}, {"", "y"}};
  for (int i = 0; i < 100000; ++i) {
    const std::string s = RandomBytes(rng);
    const std::string t = RandomBytes(rng);

    const std::string utf8 = gbk::ToUtf8(s);
    ASSERT_TRUE(IsValidUtf8(utf8));
    if (gbk::IsValid(s)) {
      ASSERT_EQ(gbk::FromUtf8(utf8).value_or("<failed>"), s);
    }
    (void)gbk::FromUtf8(s);
    (void)gbk::Lit(s);

    (void)engine::IsChineseChar(s);
    const GbkText full = engine::ToFullWidth(s);
    (void)engine::ToHalfWidth(full);
    GbkText joined;
    for (const auto& piece : engine::SplitChars(s)) joined += piece;
    ASSERT_EQ(joined, engine::ToHalfWidth(s));
    (void)engine::PinyinOf(s, true);
    (void)engine::PinyinOf(s, false);
    const int kangxi = engine::KangxiStrokes(s);
    ASSERT_TRUE(kangxi >= 0 && kangxi <= 33);
    const int modern = engine::ModernStrokes(s);
    ASSERT_TRUE(modern >= -1 && modern <= 40);
    (void)engine::ElementOf(s);
    (void)engine::ElementColumn(s);
    (void)engine::ModernStrokeColumn(s);
    (void)engine::KangxiStrokeColumn(s);
    (void)engine::ReplacePairs(s, {{GbkText(t), GbkText(s)}, {"<BR>", "\r\n"}});
    (void)engine::ReplacePairs(s, pairs);
    const GbkText drawn = engine::PickPoolChar(s);
    ASSERT_LE(drawn.size(), 2u);
    (void)engine::LeadingNumber(s);

    const engine::FiveGrids g = engine::ComputeFiveGrids(s);
    (void)engine::LuckClassOf(s);
    (void)engine::LuckClassOf(g.total);
    (void)engine::TalentNumbers(g);
    const int score = engine::ScoreNameValue(s);
    ASSERT_TRUE(score >= 5 && score <= 100);
    (void)engine::ScoreLabel(s);
    (void)engine::MakeNameDetailRow(i, s);
    (void)engine::LookupThreeTalents(s, t, s);
    (void)engine::NumberMeaning(static_cast<long long>(engine::LeadingNumber(s)));
  }
}

}  // namespace
}  // namespace heduo
