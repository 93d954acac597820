// Poetry names: pools, candidates and the compact detailed rows.
#include <gtest/gtest.h>

#include <set>

#include "engine/char_tables.h"
#include "engine/text_ops.h"
#include "engine/random.h"
#include "generate/classic.h"
#include "generate/poetry_names.h"
#include "support/test_support.h"

namespace heduo::generate {
namespace {

using test::G;
using test::U;

std::vector<std::string> Utf8(const std::vector<GbkText>& v) {
  std::vector<std::string> out;
  for (const auto& s : v) out.push_back(U(s));
  return out;
}

// The characters of a text with an element, grouped by element in the pool
// order 金 木 水 火 土, each once.
std::string ByElement(const char* utf8Text) {
  std::string out;
  for (const char* element : {"金", "木", "水", "火", "土"}) {
    std::string seen;
    for (const auto& c : engine::SplitChars(G(utf8Text)))
      if (U(engine::ElementOf(c)) == element && seen.find(U(c)) == std::string::npos) seen += U(c);
    out += seen;
  }
  return out;
}

TEST(PoetryNames, TheExampleGives25AndAgainTheSame25) {
  generate::ElementPools pools;
  const auto first = PreparePoetryRun(G("床前明月光"), G("王"), pools);
  EXPECT_EQ(U(pools.Text(engine::Element::Metal)), "前");
  EXPECT_EQ(U(pools.Text(engine::Element::Wood)), "床月");
  ASSERT_EQ(first.size(), 25u);
  const auto names = Utf8(first);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 6),
            (std::vector<std::string>{"王前前", "王前床", "王前月", "王前明", "王前光", "王床前"}));
  EXPECT_EQ(names.back(), "王光光");

  // The second click appends the poem to the pools again (the classic mode
  // draws from them), but the run takes the poem's characters only once.
  const auto second = PreparePoetryRun(G("床前明月光"), G("王"), pools);
  EXPECT_EQ(U(pools.Text(engine::Element::Wood)), "床月床月");
  EXPECT_EQ(Utf8(second), names);
}

TEST(PoetryNames, CharactersPerRunAndWhatIsDropped) {
  generate::ElementPools pools;
  // 明 and 月 twice, punctuation, blanks, letters and line breaks: each
  // character with an element once per run.
  const auto names = PreparePoetryRun(G("明月，明月。\r\n abc？!"), G("欧阳"), pools);
  const std::string chars = ByElement("明月");
  ASSERT_EQ(chars.size(), 6u);
  const std::string a = chars.substr(0, 3), b = chars.substr(3);
  EXPECT_EQ(Utf8(names), (std::vector<std::string>{"欧阳" + a + a, "欧阳" + a + b, "欧阳" + b + a, "欧阳" + b + b}));
  // Nothing with an element: nothing to pair, whatever the pools hold.
  EXPECT_TRUE(PreparePoetryRun(G("，。abc"), G("王"), pools).empty());
}

// Marks go as whole characters: the bytes of 埃画 (B0A3 BBAD) hold those of
// "；" (A3BB) across the two characters, which must not be taken for it.
TEST(PoetryNames, CandidateCharactersLoseMarksAsWholeCharacters) {
  const struct {
    const char* appended;
    const char* kept;
  } cases[] = {
      {"尘埃画中", "尘埃画中"},
      {"埃画", "埃画"},
      {"尘，埃。画；中？", "尘埃画中"},
      {"尘 埃\r\n画<中>!?", "尘埃画中"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(U(PoetryCandidateChars(G(c.appended))), c.kept) << c.appended;
}

// Whatever the pools held before (a classic run restricted to elements
// fills them from the sex pool, another poem adds its characters), a run
// pairs the poem's own characters: 尘埃画中 gives each ordered pair of its
// four characters once, 16 names, and nothing else.
TEST(PoetryNames, ARunPairsOnlyThePoemsOwnCharacters) {
  const std::vector<std::string> poem = {"尘", "埃", "画", "中"};
  std::set<std::string> pairs;
  for (const auto& a : poem)
    for (const auto& b : poem) pairs.insert("王" + a + b);

  for (const bool classicFirst : {false, true}) {
    generate::ElementPools pools;
    if (classicFirst) {
      engine::random::Seed(14);
      generate::SeenNames seen;
      ClassicOptions o;
      o.restrictSecond = true;
      o.secondElement = engine::Element::Earth;  // the pool of 尘 and 埃
      o.restrictThird = true;
      o.thirdElement = engine::Element::Water;
      for (int i = 0; i < 50; ++i) ClassicTick(o, G("王"), pools, seen);
      ASSERT_GT(pools.Text(engine::Element::Earth).size(), 20u);
      PreparePoetryRun(G("君不见黄河之水天上来，奔流到海不复回。"), G("王"), pools);
    }
    const auto names = Utf8(PreparePoetryRun(G("尘埃画中"), G("王"), pools));
    ASSERT_EQ(names.size(), 16u) << classicFirst;
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), pairs) << classicFirst;
  }
}

TEST(PoetryNames, CompactRowsKeepEveryCell) {
  engine::chartables::Load();
  const std::vector<GbkText> names = {G("王前床"), G("欧阳明月"), G("王光")};
  std::vector<DetailRowBlock> blocks;
  const std::size_t n = ComputeDetailRows(names, 5, 2, [&](DetailRowBlock&& b) { blocks.push_back(std::move(b)); });
  EXPECT_EQ(n, 3u);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].Size(), 2u);
  EXPECT_EQ(blocks[1].Size(), 1u);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const DetailRowBlock& b = blocks[i / 2];
    const engine::NameDetailRow expected = engine::MakeNameDetailRow(5 + static_cast<int>(i), names[i]);
    EXPECT_EQ(b.Row(i % 2), expected) << i;
    for (int c = 0; c < DetailRowBlock::kColumns; ++c)
      EXPECT_EQ(b.Cell(i % 2, c), expected[static_cast<std::size_t>(c)]) << i << "/" << c;
    // The scored name behind the row is the name the row shows, scored.
    EXPECT_EQ(b.NameAt(i % 2), engine::ScoreFullName(names[i])) << i;
    EXPECT_EQ(b.NameAt(i % 2).ScoreText(), expected[7]) << i;
  }
  EXPECT_EQ(blocks[0].Cell(0, 0), "5");
  EXPECT_EQ(blocks[1].Cell(5, 0), "");   // outside: empty
  EXPECT_EQ(blocks[1].Cell(0, 8), "");

  std::atomic<bool> stop{true};
  EXPECT_EQ(ComputeDetailRows(names, 1, 2, [](DetailRowBlock&&) {}, &stop), 0u);
}

}  // namespace
}  // namespace heduo::generate
