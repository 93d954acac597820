// The calendar commands of heduo-cli, run as a script would run them.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "services/almanac.h"
#include "support/cli_runner.h"

namespace {

using Result = heduo::test::CliResult;

// Runs heduo-cli with the arguments (shell-quoted where needed), feeding
// `input` on standard input.
Result RunCli(const std::string& args, const std::string& input = "") {
  heduo::test::TempFolder folder;
  return heduo::test::RunCommand(HEDUO_CLI, args, folder, input);
}
std::vector<std::string> Lines(const std::string& text) { return heduo::test::Lines(text); }

TEST(CalendarCli, TermsListsTheYearInTermOrder) {
  const Result r = RunCli("terms 2024");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = Lines(r.out);
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_EQ(rows[0], "1\t立春\t2024-02-04 16:27:08");
  EXPECT_EQ(rows[21].rfind("22\t冬至\t2024-12-21 ", 0), 0u) << rows[21];
  EXPECT_EQ(rows[22].rfind("23\t小寒\t2024-01-06 ", 0), 0u) << rows[22];
  EXPECT_EQ(rows[23].rfind("24\t大寒\t2024-01-20 ", 0), 0u) << rows[23];
}

TEST(CalendarCli, LunarPrintsEachDayOrADash) {
  const Result r = RunCli("lunar 2020-05-22 2020-05-23");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "2020-05-22\t2020\t4\t30\t0\n2020-05-23\t2020\t4\t1\t1\n");

  const Result edges = RunCli("lunar 1901-02-18 1901-02-19");
  EXPECT_EQ(edges.out, "1901-02-18\t-\n1901-02-19\t1901\t1\t1\t0\n");
  const Result end = RunCli("lunar 2048-12-31 2049-01-01");
  EXPECT_EQ(end.out, "2048-12-31\t2048\t11\t27\t0\n2049-01-01\t-\n");

  const Result year = RunCli("lunar 2024-01-01 2024-12-31");
  ASSERT_EQ(year.status, 0);
  EXPECT_EQ(Lines(year.out).size(), 366u);
}

TEST(CalendarCli, PillarsFromArgumentsAndFromStandardInput) {
  const Result args = RunCli("pillars '2000-02-04 20:40:22' '2000-02-04 20:40:23' '1901-02-19 00:00:00'");
  ASSERT_EQ(args.status, 0) << args.err;
  EXPECT_EQ(args.out, "己卯 丁丑 壬辰 庚戌\n庚辰 戊寅 壬辰 庚戌\n辛丑 庚寅 戊辰 壬子\n");

  const Result input = RunCli("pillars", "2012-05-12 12:12:00\r\n\n1984-03-01 12:00:00\n");
  ASSERT_EQ(input.status, 0) << input.err;
  EXPECT_EQ(input.out, "壬辰 乙巳 癸酉 戊午\n甲子 丙寅 甲午 庚午\n");
}

// Many moments from standard input give what the same moments as arguments
// give, whatever the output's block size.
TEST(CalendarCli, PillarsFromStandardInputMatchTheArguments) {
  std::string args, input;
  for (int i = 0; i < 3000; ++i) {
    char moment[32];
    std::snprintf(moment, sizeof moment, "%04d-%02d-%02d %02d:%02d:%02d", 1902 + i % 146, 1 + i % 12, 1 + i % 28,
                  i % 24, i % 60, (i * 7) % 60);
    args += std::string(" '") + moment + "'";
    input += std::string(moment) + (i % 3 == 0 ? "\r\n" : "\n");
  }
  const Result fromArgs = RunCli("pillars" + args), fromInput = RunCli("pillars", input);
  ASSERT_EQ(fromArgs.status, 0) << fromArgs.err;
  ASSERT_EQ(fromInput.status, 0) << fromInput.err;
  EXPECT_EQ(Lines(fromInput.out).size(), 3000u);
  EXPECT_EQ(fromInput.out, fromArgs.out);
}

// A program that writes one moment and waits for its pillars before writing
// the next gets each answer at once: the output is held back only while more
// input is waiting.
TEST(CalendarCli, PillarsAnswersEachLineWhenTheInputWaits) {
  int toCli[2], fromCli[2];
  ASSERT_EQ(pipe(toCli), 0);
  ASSERT_EQ(pipe(fromCli), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(toCli[0], 0);
    dup2(fromCli[1], 1);
    for (const int fd : {toCli[0], toCli[1], fromCli[0], fromCli[1]}) close(fd);
    execl(HEDUO_CLI, HEDUO_CLI, "pillars", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(toCli[0]);
  close(fromCli[1]);
  // One line of output, waiting at most five seconds for it.
  auto answer = [&] {
    std::string line;
    char c = 0;
    while (line.empty() || line.back() != '\n') {
      pollfd p{fromCli[0], POLLIN, 0};
      if (poll(&p, 1, 5000) != 1 || read(fromCli[0], &c, 1) != 1) return line + "(no answer)";
      line += c;
    }
    return line;
  };
  const std::string first = "2012-05-12 12:12:00\n", second = "1984-03-01 12:00:00\n";
  ASSERT_EQ(write(toCli[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
  EXPECT_EQ(answer(), "壬辰 乙巳 癸酉 戊午\n");
  ASSERT_EQ(write(toCli[1], second.data(), second.size()), static_cast<ssize_t>(second.size()));
  EXPECT_EQ(answer(), "甲子 丙寅 甲午 庚午\n");
  // At the end of the input it prints nothing more and ends.
  close(toCli[1]);
  pollfd p{fromCli[0], POLLIN, 0};
  char c = 0;
  const bool ended = poll(&p, 1, 5000) == 1 && read(fromCli[0], &c, 1) == 0;
  EXPECT_TRUE(ended);
  if (!ended) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(fromCli[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(CalendarCli, BaziPrintsTheChart) {
  const Result r = RunCli("bazi 2012年5月12日12时12分");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find("喜用神（")),
            "四柱\t壬辰 乙巳 癸酉 戊午\n"
            "五行\t水,土,木,火,水,金,土,火,\n"
            "五行个数\t金1 木1 水2 火2 土2\n"
            "五行缺\t-\n"
            "喜用神\t-\n"
            "纳音\t长流水 佛灯火 剑锋金 天上火\n");
  // Then the favourable elements by the day master's strength: the one
  // sentence names follow, the plain sentence, then the steps. 癸 in a 巳
  // month with little support is weak and wants 金 and 水.
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[6], "喜用神（日主强弱法）：");
  EXPECT_EQ(lines[7].rfind("按日主强弱推算，取名以此为准：", 0), 0u) << lines[7];
  EXPECT_EQ(lines[8], "宝宝的本命五行属水，八字里水偏弱，名字宜带金、水，少用木、火、土。");
  EXPECT_NE(lines[14].find("身弱"), std::string::npos) << lines[14];
  EXPECT_EQ(lines[16].rfind("喜用：金", 0), 0u) << lines[16];

  const Result spaced = RunCli("bazi 1984-03-01 12:00");  // two arguments: one moment
  ASSERT_EQ(spaced.status, 0) << spaced.err;
  const auto rows = Lines(spaced.out);
  ASSERT_EQ(rows.size(), 18u);
  EXPECT_EQ(rows[0], "四柱\t甲子 丙寅 甲午 庚午");
  EXPECT_EQ(rows[2], "五行个数\t金1 木3 水1 火3 土0");
  EXPECT_EQ(rows[3], "五行缺\t土");
  EXPECT_EQ(rows[4], "喜用神\t土");
}

// Moments outside the calendar's range are bad input: a message naming the
// range and status 2, never empty pillars with all five elements "missing".
TEST(CalendarCli, MomentsOutsideTheCalendarAreRefused) {
  heduo::test::TempFolder folder;
  const std::string dataDir = "--data-dir '" + folder.Path().string() + "' ";
  const struct {
    std::string args, moment;
  } cases[] = {
      {"pillars '1800-06-01 12:00:00'", "1800-06-01 12:00:00"},
      {"pillars '1901-02-18 23:59:59'", "1901-02-18 23:59:59"},
      {"pillars '2049-01-01 00:00:00'", "2049-01-01 00:00:00"},
      {"pillars '2024-02-04 12:00:00' '9999-12-31 23:59:59'", "9999-12-31 23:59:59"},
      {"bazi 1850年1月1日", "1850-01-01 00:00:00"},
      {"bazi 2049-07-01 08:30", "2049-07-01 08:30:00"},
      {"bazi 9999-12-31", "9999-12-31 00:00:00"},
      {dataDir + "report 王小明 --birth '1800-01-01 12:00'", "1800-01-01 12:00:00"},
      {dataDir + "report 王小明 --birth 2049-01-01", "2049-01-01 00:00:00"},
  };
  for (const auto& c : cases) {
    const Result r = heduo::test::RunCommand(HEDUO_CLI, c.args, folder);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out.find("金 木 水 火 土"), std::string::npos) << c.args << ": " << r.out;
    EXPECT_EQ(r.out.find("- - - -"), std::string::npos) << c.args << ": " << r.out;
    ASSERT_EQ(Lines(r.err).size(), 1u) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.moment + " 超出历法范围"), std::string::npos) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find("1901-02-19 00:00:00 至 2048-12-31 23:59:59"), std::string::npos) << r.err;
  }
  // From standard input the moments before the first one outside are answered.
  const Result input = RunCli("pillars", "2024-02-04 12:00:00\n2049-01-01 00:00:00\n2012-05-12 12:12:00\n");
  EXPECT_EQ(input.status, 2);
  EXPECT_EQ(input.out, "癸卯 乙丑 戊戌 戊午\n");
  EXPECT_NE(input.err.find("2049-01-01 00:00:00 超出历法范围"), std::string::npos) << input.err;
}

// The text of page 黄道吉日, line by line: a year given, and the current year
// by default.
TEST(CalendarCli, AlmanacLuckyDaysPrintsThePageText) {
  for (const int year : {1902, 2012, 2048}) {
    const Result r = RunCli("almanac lucky-days " + std::to_string(year));
    ASSERT_EQ(r.status, 0) << r.err;
    std::string page = heduo::gbk::ToUtf8(heduo::services::LuckyDayList(year));
    for (std::size_t at; (at = page.find('\r')) != std::string::npos;) page.erase(at, 1);
    EXPECT_EQ(r.out, page);
    const auto lines = Lines(r.out);
    ASSERT_GT(lines.size(), 100u);
    EXPECT_EQ(lines[0], std::to_string(year) + "年黄道吉日表");
    EXPECT_EQ(lines[2].rfind(std::to_string(year) + "年1月", 0), 0u) << lines[2];
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const Result today = RunCli("almanac lucky-days");
  ASSERT_EQ(today.status, 0) << today.err;
  EXPECT_EQ(Lines(today.out).at(0),
            std::to_string(heduo::services::LuckyDayYearFor(local.tm_year + 1900)) + "年黄道吉日表");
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
      "almanac",
      "almanac festivals",
      "almanac lucky-days 1901",  // lunar dates begin on 1901-02-19
      "almanac lucky-days 2049",
      "almanac lucky-days 20x6",
      "almanac lucky-days -2012",
      "almanac lucky-days 2012 2013",
  };
  for (const char* args : bad) {
    const Result r = RunCli(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(Lines(r.err).size(), 1u) << args << ": " << r.err;
    EXPECT_EQ(r.err.rfind("heduo-cli: ", 0), 0u) << args << ": " << r.err;
  }
  const Result stdinBad = RunCli("pillars", "2024-02-04 12:00:00\nnot a moment\n");
  EXPECT_EQ(stdinBad.status, 2);
  EXPECT_EQ(stdinBad.out, "癸卯 乙丑 戊戌 戊午\n");  // before 立春 at 16:27:08
}

}  // namespace
