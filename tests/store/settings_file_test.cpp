// The settings file: GBK INI text read and written key by key.
#include "store/settings_file.h"

#include <fstream>
#include <sstream>

#include "support/test_support.h"

namespace {

using Ini = heduo::store::SettingsFile;
using heduo::test::G;
using heduo::test::U;

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Spit(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

class Settings : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return folder.Path() / "data" / "setsoft.ini"; }
  heduo::test::TempFolder folder;
};

TEST_F(Settings, MissingFileSectionOrKeyReadsEmpty) {
  Ini s(File());
  EXPECT_EQ(s.Read(G("编辑框"), G("编辑框_姓1")), "");  // no file
  Spit(File(), G("[编辑框]\n编辑框_姓1=李\n[年月日]\n年=1999\n"));
  struct Case {
    const char *section, *key, *want;
  } cases[] = {
      {"编辑框", "编辑框_姓1", "李"}, {"年月日", "年", "1999"}, {"年月日", "月", ""},
      {"编辑框", "年", ""},          {"别处", "编辑框_姓1", ""}, {"编辑框", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(U(s.Read(G(c.section), G(c.key))), c.want) << c.section << "/" << c.key;
}

TEST_F(Settings, FindTellsAnEmptyValueFromAMissingKey) {
  Ini s(File());
  EXPECT_FALSE(s.Find("a", "k"));  // no file
  Spit(File(), "[a]\nk=\nq = \"\"\n[b]\nv=1\n");
  const struct {
    const char *section, *key;
    bool present;
  } cases[] = {{"a", "k", true}, {"a", "q", true}, {"a", "v", false}, {"b", "k", false}, {"c", "k", false}};
  for (const auto& c : cases) {
    const auto found = s.Find(c.section, c.key);
    EXPECT_EQ(found.has_value(), c.present) << c.section << "/" << c.key;
    if (found) {
      EXPECT_EQ(*found, "");
    }
  }
  EXPECT_EQ(s.Find("b", "v"), std::optional<heduo::GbkText>("1"));
}

TEST_F(Settings, WritesCreateTheFolderAndReadBackInGbk) {
  Ini s(File());
  ASSERT_TRUE(s.Write(G("编辑框"), G("编辑框_姓1"), G("欧阳")));
  ASSERT_TRUE(s.Write(G("年月日"), G("年"), "1999"));
  ASSERT_TRUE(s.Write(G("年月日"), G("月"), "05"));
  ASSERT_TRUE(s.Write(G("编辑框"), G("编辑框_姓1"), G("李")));  // replaced in place
  EXPECT_EQ(U(s.Read(G("编辑框"), G("编辑框_姓1"))), "李");
  EXPECT_EQ(s.Read(G("年月日"), G("年")), "1999");
  EXPECT_EQ(s.Read(G("年月日"), G("月")), "05");
  // The file itself is GBK text, one entry per key.
  EXPECT_EQ(Slurp(File()), G("[编辑框]\n编辑框_姓1=李\n\n[年月日]\n年=1999\n月=05\n"));
}

TEST_F(Settings, AnEmptyValueIsStoredAndReadAsEmpty) {
  Ini s(File());
  ASSERT_TRUE(s.Write(G("编辑框"), G("编辑框_姓1"), G("王")));
  ASSERT_TRUE(s.Write(G("编辑框"), G("编辑框_姓1"), ""));
  EXPECT_EQ(s.Read(G("编辑框"), G("编辑框_姓1")), "");
  EXPECT_NE(Slurp(File()).find(G("编辑框_姓1=\n")), std::string::npos);
}

TEST_F(Settings, KeepsOtherLinesCommentsAndLineEnds) {
  Spit(File(), G("; kept\r\n[年月日]\r\n日=12\r\n\r\n[其他]\r\nx = 1\r\n"));
  Ini s(File());
  ASSERT_TRUE(s.Write(G("年月日"), G("时"), "08"));
  ASSERT_TRUE(s.Write(G("新节"), "k", "v"));
  EXPECT_EQ(Slurp(File()), G("; kept\r\n[年月日]\r\n日=12\r\n时=08\r\n\r\n[其他]\r\nx = 1\r\n\r\n[新节]\r\nk=v\r\n"));
  EXPECT_EQ(s.Read(G("其他"), "x"), "1");  // blanks around the name and value are not part of them
}

// Each line keeps the end it had, whatever the others use; a line added
// takes the end of the file's first line.
TEST_F(Settings, EveryLineKeepsItsOwnLineEnd) {
  struct Case {
    const char *before, *after;
  } cases[] = {
      {"[a]\r\nx=1\ny=2\r\n", "[a]\r\nx=1\ny=2\r\nk=v\r\n"},
      {"[a]\nx=1\r\ny=2\n", "[a]\nx=1\r\ny=2\nk=v\n"},
      {"[a]\r\nz=3", "[a]\r\nz=3\r\nk=v\r\n"},          // the last line had none: it gets one before the next
      {"[a]\nz=3\r\nk=old", "[a]\nz=3\r\nk=v"},         // replaced in place, still without one
      {"[a]\rx=1\r\n", "[a]\rx=1\r\nk=v\r\n"},          // a lone CR is part of a line
  };
  for (const auto& c : cases) {
    Spit(File(), c.before);
    Ini s(File());
    ASSERT_TRUE(s.Write("a", "k", "v")) << c.before;
    EXPECT_EQ(Slurp(File()), c.after) << c.before;
  }
}

// A settings file beyond any real size is not read (nor rewritten): its
// values read as empty, writes fail, and Problem() says why.
TEST_F(Settings, AFileBeyondTheSizeLimitIsRefusedAndLeftAsItIs) {
  std::string big = "[a]\nb=kept\n";
  big += std::string(Ini::kMaxFileBytes + 1 - big.size(), ';');
  Spit(File(), big);
  Ini s(File());
  EXPECT_EQ(s.Read("a", "b"), "");
  EXPECT_NE(s.Problem().find(File().string()), std::string::npos) << s.Problem();
  EXPECT_NE(s.Problem().find("1 MB"), std::string::npos) << s.Problem();
  EXPECT_FALSE(s.Write("a", "b", "new"));
  EXPECT_EQ(Slurp(File()), big);
  // At the limit it is an ordinary file.
  big.resize(Ini::kMaxFileBytes);
  Spit(File(), big);
  Ini fits(File());
  EXPECT_EQ(fits.Read("a", "b"), "kept");
  EXPECT_TRUE(fits.Problem().empty()) << fits.Problem();
  // And no write makes it grow past the limit.
  EXPECT_FALSE(fits.Write("a", "c", "more"));
  EXPECT_FALSE(fits.Problem().empty());
  EXPECT_EQ(Slurp(File()), big);
}

// Something that cannot be read where the file belongs is reported, and no
// write replaces it.
TEST_F(Settings, AnUnreadableFileIsReportedAndNotReplaced) {
  std::filesystem::create_directories(File());  // a folder in its place
  Ini s(File());
  EXPECT_EQ(s.Read("a", "b"), "");
  EXPECT_FALSE(s.Problem().empty());
  EXPECT_FALSE(s.Write("a", "b", "c"));
  EXPECT_TRUE(std::filesystem::is_directory(File()));
}

TEST_F(Settings, NamesIgnoreAsciiCaseButNotTheSecondByteOfACharacter) {
  Ini s(File());
  // 礎 and 礱 differ only in a second byte that looks like 'A' / 'a'.
  ASSERT_TRUE(s.Write("Main", G("礎"), "upper"));
  ASSERT_TRUE(s.Write("MAIN", G("礱"), "lower"));
  EXPECT_EQ(s.Read("main", G("礎")), "upper");
  EXPECT_EQ(s.Read("main", G("礱")), "lower");
  ASSERT_TRUE(s.Write("main", "Key", "1"));
  EXPECT_EQ(s.Read("MAIN", "kEY"), "1");
  // A second byte equal to ']' neither ends a section name nor confuses a value.
  ASSERT_TRUE(s.Write(G("癩"), G("篯"), G("籡]")));
  EXPECT_EQ(U(s.Read(G("癩"), G("篯"))), "籡]");
}

TEST_F(Settings, RefusesWhatWouldBreakTheFile) {
  Ini s(File());
  ASSERT_TRUE(s.Write("a", "b", "kept"));
  EXPECT_FALSE(s.Write("a", "b", "two\nlines"));
  EXPECT_FALSE(s.Write("a", "b", "cr\rhere"));
  EXPECT_FALSE(s.Write("a", "b=c", "x"));
  EXPECT_FALSE(s.Write("a]", "b", "x"));
  EXPECT_FALSE(s.Write("", "b", "x"));
  EXPECT_EQ(s.Read("a", "b"), "kept");
}

TEST_F(Settings, AFileThatCannotBeWrittenIsLeftAloneAndReported) {
  // The folder would have to be below a plain file: nothing can be created.
  Spit(folder.Path() / "blocker", "x");
  Ini s(folder.Path() / "blocker" / "data" / "setsoft.ini");
  EXPECT_FALSE(s.Write("a", "b", "c"));
  EXPECT_EQ(s.Read("a", "b"), "");
  // No temporary file is left behind next to a real settings file either.
  Ini ok(File());
  ASSERT_TRUE(ok.Write("a", "b", "c"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(File().parent_path()), {}), 1);
}

TEST_F(Settings, LongValuesAreCutToTheReadBufferOnACharacterBoundary) {
  Ini s(File());
  const std::size_t limit = Ini::kValueCapacity - 1;
  const std::string ascii(limit + 50, 'x');
  ASSERT_TRUE(s.Write("a", "ascii", ascii));
  EXPECT_EQ(s.Read("a", "ascii"), ascii.substr(0, limit));
  // Chinese characters only: the odd limit falls inside a character.
  std::string chinese;
  while (chinese.size() < limit + 10) chinese += G("王");
  ASSERT_TRUE(s.Write("a", "chinese", chinese));
  const auto back = s.Read("a", "chinese");
  EXPECT_EQ(back.size(), limit - 1);
  EXPECT_EQ(back, chinese.substr(0, limit - 1));
}

}  // namespace
