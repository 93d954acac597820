// Runs the heduo-cli program as a person or a script would.
#include <algorithm>
#include <gtest/gtest.h>

#include "support/cli_runner.h"
#include "support/store_damage.h"

namespace {

using Result = heduo::test::CliResult;
using heduo::test::Lines;

Result RunCli(const std::string& args, const heduo::test::TempFolder& folder) {
  return heduo::test::RunCommand(HEDUO_CLI, args, folder);
}

class Cli : public ::testing::Test {
 protected:
  std::string DataDir() const { return "--data-dir '" + folder.Path().string() + "/d'"; }
  heduo::test::TempFolder folder;
};

TEST_F(Cli, RowPrintsTheEightColumns) {
  const Result r = RunCli(DataDir() + " row 王浩 欧阳修文", folder);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = Lines(r.out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].rfind("1\t王浩\twang hao \t土-水\t4-10\t4-11\t5,15,12,2,15\t", 0), 0u) << rows[0];
  EXPECT_EQ(rows[1].rfind("2\t欧阳修文\tou yang xiu wen \t", 0), 0u) << rows[1];
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "d" / "data" / "data.dll"));
}

// A family name takes its family-name reading, a given name its first
// reading; the family name is one character unless the first two are a
// compound family name of the reviewed list, or the name has four.
TEST_F(Cli, RowReadsTheFamilyNameAsAFamilyName) {
  const Result r = RunCli(DataDir() + " row 曾浩 单一 王曾 尉迟恭 欧阳修文", folder);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = Lines(r.out);
  const char* readings[] = {"zeng hao ", "shan yi ", "wang ceng ", "yu chi gong ", "ou yang xiu wen "};
  ASSERT_EQ(rows.size(), std::size(readings));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::size_t a = rows[i].find('\t', rows[i].find('\t') + 1) + 1;
    EXPECT_EQ(rows[i].substr(a, rows[i].find('\t', a) - a), readings[i]) << rows[i];
  }
  // The combination rows know their family name: none, or the one given.
  const auto none = Lines(RunCli(DataDir() + " combine 曾经", folder).out);
  ASSERT_EQ(none.size(), 4u);
  EXPECT_EQ(none[1].rfind("2\t曾经\tceng jing \t", 0), 0u) << none[1];
  const auto given = Lines(RunCli(DataDir() + " combine --surname 曾 经", folder).out);
  ASSERT_EQ(given.size(), 1u);
  EXPECT_EQ(given[0].rfind("1\t曾经经\tzeng jing jing \t", 0), 0u) << given[0];
  const auto report = Lines(RunCli(DataDir() + " report 单曾 --birth 2012年5月12日12时12分", folder).out);
  ASSERT_GT(report.size(), 2u);
  EXPECT_EQ(report[2], "单(shan) 曾(ceng)");
}

// wang2 chang2 hua2: every pair of 常华 behind 王 is read in one tone, so
// the tone filter removes all four; the list is empty but not a failure,
// and stderr says why.
TEST_F(Cli, ACombinationTheFiltersEmptySaysWhy) {
  const Result plain = RunCli(DataDir() + " combine --surname 王 常华", folder);
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(Lines(plain.out).size(), 4u);
  EXPECT_EQ(plain.err, "");
  const Result filtered = RunCli(DataDir() + " combine --surname 王 --mixed-tones 常华", folder);
  EXPECT_EQ(filtered.status, 0);
  EXPECT_EQ(filtered.out, "");
  EXPECT_NE(filtered.err.find("质量筛选去掉了全部 4 个候选名字"), std::string::npos) << filtered.err;
  // A filter that leaves names says nothing.
  const Result some = RunCli(DataDir() + " combine --surname 王 --mixed-tones 常华美", folder);
  EXPECT_FALSE(some.out.empty());
  EXPECT_EQ(some.err, "");
}

TEST_F(Cli, GlobalOptionsMayFollowTheCommand) {
  const Result before = RunCli(DataDir() + " row 王浩", folder);
  const Result after = RunCli("row 王浩 " + DataDir(), folder);
  ASSERT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(before.out, after.out);
}

TEST_F(Cli, ScoreShowsGridsTalentsAndScore) {
  const Result r = RunCli(DataDir() + " score 王浩", folder);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* expected : {"天格\t5\t大吉", "人格\t15\t大吉", "地格\t12\t凶", "外格\t2\t大凶", "总格\t15\t大吉",
                               "三才\t土土木\t"})
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
  const Result row = RunCli(DataDir() + " row 王浩", folder);
  const std::string score = row.out.substr(row.out.rfind('\t') + 1);
  EXPECT_NE(r.out.find("评分\t" + score), std::string::npos);
}

// A name starting with a compound family name of the reviewed list is read
// with it; --surname decides when given.
TEST_F(Cli, CompoundFamilyNamesAreScoredAsCompound) {
  const Result score = RunCli(DataDir() + " score 欧阳修", folder);
  ASSERT_EQ(score.status, 0) << score.err;
  for (const char* expected : {"天格\t32\t", "人格\t27\t", "地格\t11\t", "外格\t16\t", "总格\t42\t"})
    EXPECT_NE(score.out.find(expected), std::string::npos) << expected << "\n" << score.out;
  // 司 5 + 马 10: the grids column (heaven, person, earth, outer, total).
  const Result row = RunCli(DataDir() + " row 司马光 诸葛亮 王浩然", folder);
  ASSERT_EQ(row.status, 0) << row.err;
  const auto rows = Lines(row.out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_NE(rows[0].find("\t15,16,7,6,21\t"), std::string::npos) << rows[0];
  EXPECT_NE(rows[1].find("\t31,24,10,17,40\t"), std::string::npos) << rows[1];
  EXPECT_NE(rows[2].find("\t5,15,23,13,27\t"), std::string::npos) << rows[2];
  // The score of the row is the score the command prints.
  const Result one = RunCli(DataDir() + " row 欧阳修", folder);
  EXPECT_NE(score.out.find("评分\t" + one.out.substr(one.out.rfind('\t') + 1)), std::string::npos);
  // --surname decides: 欧 as the family name reads 欧 + 阳修; a bare given
  // name follows the family name.
  const Result single = RunCli(DataDir() + " score --surname 欧 欧阳修", folder);
  EXPECT_NE(single.out.find("天格\t16\t"), std::string::npos) << single.out;
  const Result given = RunCli(DataDir() + " score --surname 欧阳 修", folder);
  EXPECT_NE(given.out.find("名字\t欧阳修\n"), std::string::npos) << given.out;
  EXPECT_NE(given.out.find("天格\t32\t"), std::string::npos) << given.out;
  EXPECT_EQ(RunCli(DataDir() + " score --surname 欧阳修文 修", folder).status, 2);
}

TEST_F(Cli, CharsListsEveryGb2312Character) {
  const Result r = RunCli("chars", folder);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = Lines(r.out);
  ASSERT_EQ(rows.size(), 6763u);
  EXPECT_EQ(rows.front().rfind("啊\ta\t10\t", 0), 0u) << rows.front();
  EXPECT_EQ(rows.back().rfind("齄\tzha\t23\t", 0), 0u) << rows.back();
}

TEST_F(Cli, ReportPrintsTheReportLines) {
  const Result r = RunCli(DataDir() + " report 王小明 --birth '2012-05-12 12:12'", folder);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = Lines(r.out);
  ASSERT_GE(rows.size(), 51u);  // the three-talent reading may span several lines
  const Result row = RunCli(DataDir() + " row 王小明", folder);
  const std::string score = row.out.substr(row.out.rfind('\t') + 1, 2);
  EXPECT_EQ(rows[0], "王小明     总分： " + score);
  EXPECT_EQ(rows[5], "四柱： 壬辰年，乙巳月，癸酉日，戊午时");
  // The lines of the report end with the favourable elements of the missing
  // ones; the section by the day master's strength follows, the same lines
  // heduo-cli bazi prints for the moment.
  const auto plain = std::find(rows.begin(), rows.end(), "此八字无喜用神");
  ASSERT_NE(plain, rows.end());
  ASSERT_LT(plain + 2, rows.end());
  EXPECT_EQ(*(plain + 1), "");
  const auto bazi = Lines(RunCli(DataDir() + " bazi 2012年5月12日12时12分", folder).out);
  ASSERT_EQ(bazi.size(), 18u);
  EXPECT_EQ(std::vector<std::string>(plain + 2, rows.end()), std::vector<std::string>(bazi.begin() + 6, bazi.end()));
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
  const Result bad = RunCli(DataDir() + " report 王小明 --birth 2023-02-30", folder);
  EXPECT_EQ(bad.status, 2);
}

TEST_F(Cli, NicknamesAndEnglishNames) {
  const Result custom = RunCli("nickname --surname 王 --custom 浩浩", folder);
  ASSERT_EQ(custom.status, 0) << custom.err;
  const auto row = Lines(custom.out);
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0].rfind("1\t浩浩\thao hao \t水 水\t11+11=22\t", 0), 0u) << row[0];
  EXPECT_EQ(row[0].substr(row[0].rfind('\t') + 1), "半吉");  // T = 26 with 王
  const Result compound = RunCli("nickname --surname 欧阳 --custom 浩浩", folder);
  const Result single = RunCli("nickname --surname 王 --custom 浩浩", folder);
  EXPECT_NE(compound.out, single.out);  // the compound family name counts too

  const Result run300 = RunCli("nickname --surname 王 --pattern A儿", folder);
  ASSERT_EQ(run300.status, 0) << run300.err;
  const auto rows = Lines(run300.out);
  ASSERT_EQ(rows.size(), 300u);
  for (const auto& r : rows) EXPECT_NE(r.find(" 儿\t"), std::string::npos) << r;
  EXPECT_EQ(Lines(RunCli("nickname --surname 王 --pattern AA --count 5", folder).out).size(), 5u);

  const auto male = Lines(RunCli("english 男", folder).out);
  const auto female = Lines(RunCli("english 女", folder).out);
  ASSERT_EQ(male.size(), 499u);
  ASSERT_EQ(female.size(), 390u);
  EXPECT_EQ(male.front().rfind("Aaron", 0), 0u);
  EXPECT_EQ(female.back().rfind("Zora", 0), 0u);

  for (const char* bad : {"nickname --surname 王", "nickname --surname 王 --pattern BB", "english 男女",
                          "nickname --surname Wang --custom 浩浩", "nickname --surname 王 --pattern AA --count x"})
    EXPECT_EQ(RunCli(bad, folder).status, 2) << bad;
}

// 300 bytes turned over in the three-talent table: the scores are those of a
// sound store, and the damage is said once on stderr.
TEST_F(Cli, ADamagedStoreIsReportedOnceAndKeepsTheScores) {
  const Result sound = RunCli(DataDir() + " row 王小明 李白", folder);
  ASSERT_EQ(sound.status, 0) << sound.err;
  heduo::test::DamageTable(folder.Path() / "d" / "data" / "data.dll", "SC");
  const Result damaged = RunCli(DataDir() + " row 王小明 李白", folder);
  EXPECT_EQ(damaged.status, 0) << damaged.err;
  EXPECT_EQ(damaged.out, sound.out);
  const auto said = Lines(damaged.err);
  ASSERT_EQ(said.size(), 1u) << damaged.err;
  EXPECT_NE(said[0].find("已损坏"), std::string::npos) << said[0];
  const Result reading = RunCli(DataDir() + " score 王小明", folder);
  EXPECT_NE(reading.out.find("三才\t土金木\t土金木三才配置："), std::string::npos) << reading.out;
}

// The bytes a message may not carry to a terminal: C0 controls (its own
// line end aside), DEL, C1 controls, bidirectional overrides, and bytes that
// are not UTF-8.
std::string RawControls(const std::string& text) {
  std::string found;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    const bool lineEnd = b == '\n' && i + 1 == text.size();
    if ((b < 0x20 && !lineEnd) || b == 0x7F || b == 0xFF ||
        (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) ||
        text.compare(i, 3, "\xE2\x80\xAE") == 0)
      found += "@" + std::to_string(i) + " ";
  }
  return found;
}

// Any bytes as one shell word (sh has no $'...'): printf with every byte in
// octal. A line end at the very end would be lost.
std::string Word(const std::string& bytes) {
  std::string out = "\"$(printf '";
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += '\\';
    out += static_cast<char>('0' + (b >> 6));
    out += static_cast<char>('0' + ((b >> 3) & 7));
    out += static_cast<char>('0' + (b & 7));
  }
  return out + "')\"";
}

// Input quoted in a message is shown, never obeyed: control characters and
// bytes that are not text come out escaped, on the message's one line.
TEST_F(Cli, MessagesShowInputWithItsControlCharactersEscaped) {
  struct Case {
    std::string args;
    const char* shown;  // as the message writes it
  } cases[] = {
      {"row " + Word("\x1b[31mred\x1b[0m"), "\"\\x1b[31mred\\x1b[0m\""},
      {"row " + Word("\xc2\x9b" "2J"), "\"\\u009b2J\""},             // C1 control sequence introducer
      {"row " + Word("\xe2\x80\xae" "evil"), "\"\\u202eevil\""},      // right-to-left override
      {"row " + Word("\xff\xfe"), "\"\\xff\\xfe\""},                   // not UTF-8
      {"generate --surname " + Word("a\nb") + " --sex 男 --length 2 --count 1", "\"a\\nb\""},
      {"lunar " + Word("\x7f\x07") + " 2024-01-01", "\"\\x7f\\x07\""},
      {Word("frob\rnicate"), "\"frob\\rnicate\""},                   // unknown command
      {"nickname --surname 王 --pattern AA --count 1 " + Word("--x\ty"), "\"--x\\ty\""},
  };
  for (const auto& c : cases) {
    const Result r = RunCli(DataDir() + " " + c.args, folder);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(Lines(r.err).size(), 1u) << c.args << ": " << r.err;
    EXPECT_EQ(RawControls(r.err), "") << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.shown), std::string::npos) << c.args << ": " << r.err;
  }
}

// A long piece of input is cut in the message, which says how long it was:
// a bad line of 50 MB gives a message of one short line.
TEST_F(Cli, LongInputIsCutInMessages) {
  const std::string line(50u << 20, '9');
  const Result fromInput = heduo::test::RunCommand(HEDUO_CLI, "pillars", folder, line + "\n");
  EXPECT_EQ(fromInput.status, 2);
  EXPECT_LT(fromInput.err.size(), 400u);
  EXPECT_NE(fromInput.err.find("\"9999"), std::string::npos) << fromInput.err;
  EXPECT_NE(fromInput.err.find("52428800 bytes"), std::string::npos) << fromInput.err;
  const Result fromArgument = RunCli("lunar " + std::string(100000, 'x') + " 2024-01-01", folder);
  EXPECT_EQ(fromArgument.status, 2);
  EXPECT_LT(fromArgument.err.size(), 400u);
  EXPECT_NE(fromArgument.err.find("100000 bytes"), std::string::npos) << fromArgument.err;
  // Short input is shown whole.
  const Result shortOne = RunCli("lunar 2024-13-01 2024-01-01", folder);
  EXPECT_NE(shortOne.err.find("\"2024-13-01\" is not a date"), std::string::npos) << shortOne.err;
}

// Under a file size limit (ulimit -f) a write past it is a failure the
// program reports, not a signal that kills it: creating the store, and
// writing the answers into a file.
TEST_F(Cli, AFileSizeLimitIsReportedAsAWriteFailure) {
  const std::string limited = "ulimit -f 16; " + std::string(HEDUO_CLI);
  const Result store = heduo::test::RunCommand(limited, DataDir() + " row 王浩", folder);
  EXPECT_EQ(store.status, 1) << store.err;
  EXPECT_NE(store.err.find("data.dll"), std::string::npos) << store.err;
  EXPECT_TRUE(store.out.empty());

  const auto out = folder.Path() / "chars.txt";
  const Result output = heduo::test::RunCommand(limited, "chars >'" + out.string() + "'", folder);
  EXPECT_EQ(output.status, 1) << output.err;
  EXPECT_NE(output.err.find("cannot write"), std::string::npos) << output.err;
  EXPECT_LE(std::filesystem::file_size(out), 16u * 1024);
}

TEST_F(Cli, BadInputGetsOneLineAndStatusTwo) {
  const std::string cases[] = {
      "row ''",              // empty name
      "row Wang",            // Latin letters
      "row $'\\xff\\xfe'",   // invalid UTF-8
      "row 王浩 'a b'",       // one bad name among good ones
      "score",               // missing name
      "frobnicate",          // unknown command
      "row --data-dir",      // option without its folder
  };
  for (const auto& args : cases) {
    const Result direct = RunCli(DataDir() + " " + args, folder);
    EXPECT_EQ(direct.status, 2) << args;
    EXPECT_EQ(Lines(direct.err).size(), 1u) << args << ": " << direct.err;
    EXPECT_TRUE(direct.out.empty()) << args;
  }
}

}  // namespace
