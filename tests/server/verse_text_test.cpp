// What the import tool keeps of a paragraph of the collection: the verse,
// without the editors' apparatus.
#include "server/verse_text.h"

#include <gtest/gtest.h>

namespace {

TEST(VerseText, KeepsTheVerseAndDropsTheEditorsApparatus) {
  const std::pair<const char*, const char*> cases[] = {
      // Verse as it stands.
      {"床前明月光，疑是地上霜。", "床前明月光，疑是地上霜。"},
      {"  明月几时有？ ", "明月几时有？"},
      // Variant readings and annotations in brackets go, nested ones too.
      {"夜来风雨声（一作「夜来风雨急」），花落知多少。", "夜来风雨声，花落知多少。"},
      {"宋乾德〖元〗二年", "宋乾德二年"},
      {"心幽道亦[玄]（元）。", "心幽道亦玄。"},  // [X]: the corrected character stays
      {"骑{曰/卓}（京本作「胜气」）掩山川", "骑□掩山川"},  // a composed character
      {"春风（注（一）见前）又绿江南岸", "春风又绿江南岸"},
      // Paragraphs that are notes go whole (nullptr).
      {"（按：《全唐诗》卷七三四收二句，缺题，今重录。）", nullptr},
      {"据小川环树录文。", nullptr},
      {"注一作者为《五灯会元》卷八之异文。", nullptr},
      {"见《舆地纪胜》卷二八。", nullptr},
      {"（缺词文）", nullptr},
      {"）（按：此诗又见卷三", nullptr},  // a bracket closed without opening
      {"（未闭合的注", nullptr},
      {"Vol. 3", nullptr},
      {"第2首", nullptr},
      {"", nullptr},
      {"，。", "，。"},  // marks alone stay: the line splitter drops empty lines
  };
  for (const auto& [in, out] : cases) {
    const auto got = heduo::server::CleanVerseParagraph(in);
    if (out == nullptr) {
      EXPECT_FALSE(got.has_value()) << in << " -> " << got.value_or("");
    } else {
      ASSERT_TRUE(got.has_value()) << in;
      EXPECT_EQ(*got, out) << in;
    }
  }
}

TEST(VerseText, TitlesLoseTheirBracketedAdditionsOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"上清宝鼎诗二首（附存） 一", "上清宝鼎诗二首 一"},
      {"静夜思", "静夜思"},
      {"（附存）", "（附存）"},          // nothing would be left
      {"无题（未闭合", "无题（未闭合"},  // brackets that do not close
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(heduo::server::CleanTitle(in), out) << in;
}

}  // namespace
