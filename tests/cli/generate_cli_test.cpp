// heduo-cli generate, run as a person or a script would.
#include "engine/name_chars.h"
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "store/data_folder.h"
#include "store/local_store.h"
#include "engine/numerology.h"
#include "engine/text_ops.h"
#include "generate/classic.h"
#include "support/cli_runner.h"
#include "support/test_support.h"

namespace {

using namespace heduo;
using heduo::test::G;
using heduo::test::U;

struct Result {
  int status = -1;
  std::vector<std::string> rows;
  std::string err;
};

class GenerateCli : public ::testing::Test {
 protected:
  std::filesystem::path DataDir() const { return folder.Path() / "d"; }

  Result Run(const std::string& args) const {
    const auto errFile = folder.Path() / "stderr.txt";
    const std::string command = std::string(HEDUO_CLI) + " --data-dir '" + DataDir().string() + "' generate " + args +
                                " 2>'" + errFile.string() + "'";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::string out;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream lines(out);
    for (std::string line; std::getline(lines, line);) r.rows.push_back(line);
    std::ifstream err(errFile);
    std::stringstream ss;
    ss << err.rdbuf();
    r.err = ss.str();
    return r;
  }

  // Scores as the command does: with the three-talent readings of the store.
  void UseStoreReadings() {
    store::LocalStore s;
    ASSERT_TRUE(s.OpenStore(store::StoreFile(DataDir()))) << s.LastError();
    InstallThreeTalentTable(store::LoadThreeTalentTable(s));
  }

  // Splits a row into the name and its label (GBK).
  static std::pair<GbkText, GbkText> Split(const std::string& row) {
    const auto at = row.find("【");
    EXPECT_NE(at, std::string::npos) << row;
    return {G(row.substr(0, at)), G(row.substr(at == std::string::npos ? row.size() : at))};
  }

  heduo::test::TempFolder folder;
};

TEST_F(GenerateCli, ListsScoredRowsAboveTheThresholdWithoutRepeats) {
  const Result r = Run("--surname 王 --sex 男 --length 3 --count 40 --threshold 90");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.rows.size(), 40u);
  UseStoreReadings();
  std::set<GbkText> names;
  for (const auto& row : r.rows) {
    const auto [name, label] = Split(row);
    ASSERT_EQ(name.size(), 6u) << row;
    EXPECT_EQ(name.substr(0, 2), G("王"));
    EXPECT_NE(generate::MalePool().find(name.substr(2, 2)), std::string::npos) << row;
    EXPECT_NE(generate::MalePool().find(name.substr(4, 2)), std::string::npos) << row;
    EXPECT_EQ(label, engine::ScoreLabel(engine::ScoreName(name))) << row;
    EXPECT_GT(engine::ScoreNameValue(name), 90) << row;
    EXPECT_TRUE(names.insert(name).second) << row;
  }
}

TEST_F(GenerateCli, TwoCharacterNamesComeFromTheChosenSexPool) {
  const Result r = Run("--surname 欧阳 --sex 女 --length 2 --count 30");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.rows.size(), 30u);
  for (const auto& row : r.rows) {
    const auto [name, label] = Split(row);
    ASSERT_EQ(name.size(), 6u) << row;
    EXPECT_EQ(name.substr(0, 4), G("欧阳"));
    EXPECT_NE(generate::FemalePool().find(name.substr(4, 2)), std::string::npos) << row;
  }
}

TEST_F(GenerateCli, ElementAndFixedCharacterOptionsShapeTheNames) {
  const Result r = Run("--surname 李 --sex 男 --length 3 --count 30 --second=水 --fixed 3:玉");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.rows.size(), 30u);
  for (const auto& row : r.rows) {
    const auto [name, label] = Split(row);
    ASSERT_EQ(name.size(), 6u) << row;
    EXPECT_EQ(engine::ElementOf(name.substr(2, 2)), G("水")) << row;
    EXPECT_EQ(name.substr(4, 2), G("玉")) << row;
  }
}

// True for a character outside levels 1 and 2 of the 通用规范汉字表.
bool IsRare(std::string_view ch) {
  const int level = heduo::engine::StandardLevel(ch);
  return level != 1 && level != 2;
}

TEST_F(GenerateCli, QualityFiltersKeepTheirCharactersOut) {
  // Without filters the draws hold rare characters and 浩; the filters keep
  // every one of them out.
  const Result plain = Run("--surname 王 --sex 男 --length 3 --count 1500 --seed 3");
  ASSERT_EQ(plain.status, 0) << plain.err;
  int rare = 0, hao = 0;
  for (const auto& row : plain.rows) {
    const GbkText name = Split(row).first;
    rare += IsRare(name.substr(2, 2)) + IsRare(name.substr(4, 2));
    hao += name.find(G("浩")) != GbkText::npos;
  }
  ASSERT_GT(rare, 0);
  ASSERT_GT(hao, 0);

  const Result common = Run("--surname 王 --sex 男 --length 3 --count 1500 --seed 3 --common-chars");
  ASSERT_EQ(common.status, 0) << common.err;
  ASSERT_EQ(common.rows.size(), 1500u);
  for (const auto& row : common.rows) {
    const GbkText name = Split(row).first;
    EXPECT_FALSE(IsRare(name.substr(2, 2)) || IsRare(name.substr(4, 2))) << row;
  }

  const std::string avoid = std::string(HEDUO_CLI) + " --data-dir '" + DataDir().string() + "' avoid ";
  const auto set = heduo::test::RunCommand(avoid, "--set '浩, 浩涛'", folder);
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(set.out, "浩涛\n");
  EXPECT_EQ(heduo::test::RunCommand(avoid, "", folder).out, "浩涛\n");
  const Result own = Run("--surname 王 --sex 男 --length 3 --count 1500 --seed 3 --avoid-own");
  ASSERT_EQ(own.status, 0) << own.err;
  ASSERT_EQ(own.rows.size(), 1500u);
  for (const auto& row : own.rows) {
    EXPECT_EQ(row.find("浩"), std::string::npos) << row;
    EXPECT_EQ(row.find("涛"), std::string::npos) << row;
  }
  // The list is a settings file of the data folder.
  std::ifstream file(DataDir() / "data" / "avoid.ini");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("chars=" + G("浩涛")), std::string::npos) << U(text.str());

  EXPECT_EQ(heduo::test::RunCommand(avoid, "--clear", folder).status, 0);
  EXPECT_EQ(heduo::test::RunCommand(avoid, "", folder).out, "\n");
  EXPECT_EQ(heduo::test::RunCommand(avoid, "--set abc", folder).status, 2);

  // A list over the settings files' limit is neither read nor written over,
  // and whoever asks for it is told, with status 1.
  const auto big = DataDir() / "data" / "avoid.ini";
  std::ofstream(big, std::ios::binary) << "[avoid]\nchars=" + std::string(10 << 20, 'x') + "\n";
  const auto size = std::filesystem::file_size(big);
  for (const char* args : {"", "--set 浩"}) {
    const auto refused = heduo::test::RunCommand(avoid, args, folder);
    EXPECT_EQ(refused.status, 1) << args;
    EXPECT_NE(refused.err.find("avoid.ini"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("上限"), std::string::npos) << refused.err;
  }
  const Result unread = Run("--surname 王 --sex 男 --length 3 --count 5 --seed 3 --avoid-own");
  EXPECT_EQ(unread.status, 1);
  EXPECT_EQ(std::filesystem::file_size(big), size);
  EXPECT_EQ(heduo::test::RunCommand(avoid, "--loud", folder).status, 2);
}

TEST_F(GenerateCli, TheSameSeedGivesTheSameRows) {
  const Result a = Run("--surname 张 --sex 女 --length 3 --count 20 --seed 42");
  const Result b = Run("--surname 张 --sex 女 --length 3 --count 20 --seed 42");
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.rows, b.rows);
  EXPECT_EQ(a.rows.size(), 20u);
}

TEST_F(GenerateCli, StoredFavouritesAreNeverListedAndAnExhaustedRunGivesUp) {
  // Store as favourites every name 王X玉 a draw from the girls' pool can
  // make, except three.
  // The girls' pool draws reach its second to 213th character.
  const auto all = engine::SplitChars(generate::FemalePool());
  const std::vector<GbkText> reachable(all.begin() + 1, all.begin() + 213);
  const std::set<GbkText> spared = {G("王") + reachable[10] + G("玉"), G("王") + reachable[50] + G("玉"),
                                    G("王") + reachable[100] + G("玉")};
  {
    store::LocalStore s;
    ASSERT_TRUE(s.OpenStore(store::StoreFile(DataDir()))) << s.LastError();
    ASSERT_EQ(sqlite3_exec(s.Handle(), "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    for (const auto& c : reachable) {
      const GbkText name = G("王") + c + G("玉");
      if (spared.count(name)) continue;
      const std::string sql = "INSERT INTO mz (name) VALUES ('" + U(name) + "')";
      ASSERT_EQ(sqlite3_exec(s.Handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ASSERT_EQ(sqlite3_exec(s.Handle(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  const Result three = Run("--surname 王 --sex 女 --length 3 --count 3 --fixed 3:玉");
  ASSERT_EQ(three.status, 0) << three.err;
  std::set<GbkText> got;
  for (const auto& row : three.rows) got.insert(Split(row).first);
  EXPECT_EQ(got, spared);

  const Result four = Run("--surname 王 --sex 女 --length 3 --count 4 --fixed 3:玉");
  EXPECT_EQ(four.status, 1);
  EXPECT_EQ(four.rows.size(), 3u);
  EXPECT_NE(four.err.find("gave up"), std::string::npos) << four.err;
}

TEST_F(GenerateCli, AThresholdNothingPassesStopsWithAMessage) {
  const Result r = Run("--surname 王 --sex 男 --length 2 --count 5 --threshold 100");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.rows.empty());
  EXPECT_NE(r.err.find("gave up"), std::string::npos) << r.err;
}

TEST_F(GenerateCli, BadInputIsReportedWithStatusTwo) {
  struct Case {
    const char* args;
    const char* mentions;
  } cases[] = {
      {"--sex 男 --length 3 --count 5", "--surname"},
      {"--surname 王 --sex 男 --length 3", "--count"},
      // The family name's problems are told as the window tells them.
      {"--surname '' --sex 男 --length 3 --count 5", "请先填写宝宝的姓氏"},
      {"--surname Wang --sex 男 --length 3 --count 5", "姓氏只能由汉字组成"},
      {"--surname 欧阳修 --sex 男 --length 3 --count 5", "姓氏只能是一到两个汉字"},
      {"--surname 王 --sex 中 --length 3 --count 5", "--sex"},
      {"--surname 王 --sex 男 --length 4 --count 5", "--length"},
      {"--surname 王 --sex 男 --length 3 --count 0", "--count"},
      {"--surname 王 --sex 男 --length 3 --count x", "--count"},
      {"--surname 王 --sex 男 --length 3 --count 5 --threshold abc", "--threshold"},
      {"--surname 王 --sex 男 --length 3 --count 5 --threshold 101", "--threshold"},
      {"--surname 王 --sex 男 --length 3 --count 5 --second 铁", "--second"},
      {"--surname 王 --sex 男 --length 3 --count 5 --fixed 2:玉石", "--fixed"},
      {"--surname 王 --sex 男 --length 3 --count 5 --fixed 4:玉", "--fixed"},
      {"--surname 王 --sex 男 --length 3 --count 5 --fixed 玉", "--fixed"},
      {"--surname 王 --sex 男 --length 2 --count 5 --third 木", "three-character"},
      {"--surname 王 --sex 男 --length 3 --count 5 --colour red", "--colour"},
      {"--surname 王 --sex 男 --length 3 --count 5 --count 6", "twice"},
      {"--surname 王 --sex 男 --length 3 --count", "needs a value"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_TRUE(r.rows.empty()) << c.args;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << " -> " << r.err;
  }
}

}  // namespace
