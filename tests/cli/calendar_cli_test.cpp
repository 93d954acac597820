// The calendar commands of heduo-cli, run as a script would run them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_runner.h"

namespace {

using Result = heduo::test::CliResult;

// Runs heduo-cli with the arguments (shell-quoted where needed), feeding
// `input` on standard input.
Result run(const std::string& args, const std::string& input = "") {
  heduo::test::TempFolder folder;
  return heduo::test::RunCommand(HEDUO_CLI, args, folder, input);
}
std::vector<std::string> lines(const std::string& text) { return heduo::test::Lines(text); }

TEST(CalendarCli, TermsListsTheYearInTermOrder) {
  const Result r = run("terms 2024");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = lines(r.out);
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_EQ(rows[0], "1\t立春\t2024-02-04 16:27:08");
  EXPECT_EQ(rows[21].rfind("22\t冬至\t2024-12-21 ", 0), 0u) << rows[21];
  EXPECT_EQ(rows[22].rfind("23\t小寒\t2024-01-06 ", 0), 0u) << rows[22];
  EXPECT_EQ(rows[23].rfind("24\t大寒\t2024-01-20 ", 0), 0u) << rows[23];
}

TEST(CalendarCli, LunarPrintsEachDayOrADash) {
  const Result r = run("lunar 2020-05-22 2020-05-23");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "2020-05-22\t2020\t4\t30\t0\n2020-05-23\t2020\t4\t1\t1\n");

  const Result edges = run("lunar 1901-02-18 1901-02-19");
  EXPECT_EQ(edges.out, "1901-02-18\t-\n1901-02-19\t1901\t1\t1\t0\n");
  const Result end = run("lunar 2048-12-31 2049-01-01");
  EXPECT_EQ(end.out, "2048-12-31\t2048\t11\t27\t0\n2049-01-01\t-\n");

  const Result year = run("lunar 2024-01-01 2024-12-31");
  ASSERT_EQ(year.status, 0);
  EXPECT_EQ(lines(year.out).size(), 366u);
}

TEST(CalendarCli, PillarsFromArgumentsAndFromStandardInput) {
  const Result args = run("pillars '2000-02-04 20:40:22' '2000-02-04 20:40:23' '1901-02-10 12:00:00'");
  ASSERT_EQ(args.status, 0) << args.err;
  EXPECT_EQ(args.out, "己卯 丁丑 壬辰 庚戌\n庚辰 戊寅 壬辰 庚戌\n- - - -\n");

  const Result input = run("pillars", "2012-05-12 12:12:00\r\n\n1984-03-01 12:00:00\n");
  ASSERT_EQ(input.status, 0) << input.err;
  EXPECT_EQ(input.out, "壬辰 乙巳 癸酉 戊午\n甲子 丙寅 甲午 庚午\n");
}

TEST(CalendarCli, BaziPrintsTheChart) {
  const Result r = run("bazi 2012年5月12日12时12分");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "四柱\t壬辰 乙巳 癸酉 戊午\n"
            "五行\t水,土,木,火,水,金,土,火,\n"
            "五行个数\t金1 木1 水2 火2 土2\n"
            "五行缺\t-\n"
            "喜用神\t-\n"
            "纳音\t长流水 佛灯火 剑锋金 天上火\n");

  const Result spaced = run("bazi 1984-03-01 12:00");  // two arguments: one moment
  ASSERT_EQ(spaced.status, 0) << spaced.err;
  const auto rows = lines(spaced.out);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0], "四柱\t甲子 丙寅 甲午 庚午");
  EXPECT_EQ(rows[2], "五行个数\t金1 木3 水1 火3 土0");
  EXPECT_EQ(rows[3], "五行缺\t土");
  EXPECT_EQ(rows[4], "喜用神\t土");

  const Result outside = run("bazi 1850-01-01");
  ASSERT_EQ(outside.status, 0) << outside.err;
  EXPECT_EQ(lines(outside.out)[0], "四柱\t- - - -");
  EXPECT_EQ(lines(outside.out)[3], "五行缺\t金 木 水 火 土");
}

TEST(CalendarCli, BadInputGetsOneLineAndStatusTwo) {
  const char* bad[] = {
      "terms",
      "terms 1879",
      "terms 2080",
      "terms 20x4",
      "terms 2024 2025",
      "lunar 2024-01-01",
      "lunar 2024-1-1 2024-01-02",
      "lunar 2024-02-30 2024-03-01",
      "lunar 2024-03-01 2024-02-01",
      "pillars '2024-02-04 25:00:00'",
      "pillars 2024-02-04",
      "bazi",
      "bazi 2023年2月30日",
      "bazi tomorrow",
  };
  for (const char* args : bad) {
    const Result r = run(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(lines(r.err).size(), 1u) << args << ": " << r.err;
    EXPECT_EQ(r.err.rfind("heduo-cli: ", 0), 0u) << args << ": " << r.err;
  }
  const Result stdinBad = run("pillars", "2024-02-04 12:00:00\nnot a moment\n");
  EXPECT_EQ(stdinBad.status, 2);
  EXPECT_EQ(stdinBad.out, "癸卯 乙丑 戊戌 戊午\n");  // before 立春 at 16:27:08
}

}  // namespace
