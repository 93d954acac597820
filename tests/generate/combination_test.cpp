// The combination mode: extraction, the cleaned text, the N × N candidates
// in order, the rows, the limit of one run; and heduo-cli combine.
#include "generate/combination.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "engine/numerology.h"
#include "support/test_support.h"

namespace heduo::generate {
namespace {

using test::G;
using test::U;

std::vector<std::string> Utf8(const std::vector<GbkText>& texts) {
  std::vector<std::string> out;
  for (const auto& t : texts) out.push_back(U(t));
  return out;
}

// Every candidate of a plan, in list order.
std::vector<GbkText> Candidates(const CombinationPlan& plan) {
  std::vector<GbkText> out;
  VisitCombinationCandidates(plan, [&](std::string_view c) {
    out.emplace_back(c);
    return true;
  });
  return out;
}

// The first `count` characters of the GB2312 Chinese area, all distinct.
GbkText DistinctCharacters(int count) {
  GbkText text;
  for (int lead = 0xB0; lead <= 0xF7 && count > 0; ++lead)
    for (int trail = 0xA1; trail <= 0xFE && count > 0; ++trail) {
      const GbkText c{static_cast<char>(lead), static_cast<char>(trail)};
      if (!gbk::IsValid(c)) continue;
      text += c;
      --count;
    }
  return text;
}

GbkText Repeated(std::string_view piece, std::size_t times) {
  GbkText text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

class CombinationTest : public ::testing::Test {
 protected:
  // Scores read the three-talent readings built into the program.
  void SetUp() override { engine::InstallThreeTalentTable(engine::BuiltInThreeTalentTable()); }
};

TEST_F(CombinationTest, InitialTextGivesAllOrderedPairsInRowMajorOrder) {
  const CombinationPlan plan = PlanCombination(CombinationInitialText(), G("王"));
  EXPECT_EQ(plan.boxText, CombinationInitialText());
  const std::vector<GbkText> candidates = Candidates(plan);
  ASSERT_EQ(candidates.size(), 441u);
  EXPECT_EQ(plan.PairCount(), 441u);
  EXPECT_EQ(U(candidates[0]), "王圣圣");
  EXPECT_EQ(U(candidates[1]), "王圣诚");
  EXPECT_EQ(U(candidates[20]), "王圣宇");
  EXPECT_EQ(U(candidates[21]), "王诚圣");
  EXPECT_EQ(U(candidates[440]), "王宇宇");
  // Candidate k is surname + character k / 21 + character k % 21.
  const GbkText& text = CombinationInitialText();
  for (std::size_t k = 0; k < candidates.size(); ++k)
    ASSERT_EQ(candidates[k], G("王") + text.substr(k / 21 * 2, 2) + text.substr(k % 21 * 2, 2)) << k;
}

TEST_F(CombinationTest, TypedTextIsCleanedAndPaired) {
  struct Case {
    std::string box, surname;
    std::string cleaned;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"ab浩c然", "王", "浩然", {"王浩浩", "王浩然", "王然浩", "王然然"}},
      {"x浩y", "王", "浩", {"王浩浩"}},                 // one character: itself doubled
      {"浩然", "", "浩然", {"浩浩", "浩然", "然浩", "然然"}},  // no family name
      {"Wang Hao 123 !?", "王", "", {}},                 // nothing outside ASCII
      {"", "王", "", {}},
      // Marks and blanks are dropped from the pairs but stay in the box.
      {"浩，然。宇；", "王", "浩，然。宇；", {"王浩浩", "王浩然", "王浩宇", "王然浩", "王然然", "王然宇", "王宇浩", "王宇然", "王宇宇"}},
      {"浩\r\n然", "欧阳", "浩\r\n然", {"欧阳浩浩", "欧阳浩然", "欧阳然浩", "欧阳然然"}},
      {"浩 　然", "王", "浩　然", {"王浩浩", "王浩然", "王然浩", "王然然"}},
      // Other full-width punctuation takes part like a character.
      {"浩！", "王", "浩！", {"王浩浩", "王浩！", "王！浩", "王！！"}},
      // Characters whose bytes merely straddle a mark stay whole: 埃化 holds
      // the bytes of "；", 啊、 those of the full-width blank.
      {"埃化", "王", "埃化", {"王埃埃", "王埃化", "王化埃", "王化化"}},
      {"啊、", "王", "啊、", {"王啊啊", "王啊、", "王、啊", "王、、"}},
  };
  for (const auto& c : cases) {
    const CombinationPlan plan = PlanCombination(G(c.box), G(c.surname));
    EXPECT_EQ(U(plan.boxText), c.cleaned) << c.box;
    EXPECT_EQ(Utf8(Candidates(plan)), c.names) << c.box;
  }
}

TEST_F(CombinationTest, LoneLineFeedShiftsTheTwoByteSteps) {
  // The box keeps a lone LF; it is one byte, so the pairs after it are cut
  // across characters: 浩 \n然 -> pieces 浩, "\n" + lead of 然, trail of 然.
  const GbkText hao = G("浩"), ran = G("然");
  const std::vector<GbkText> candidates = Candidates(PlanCombination(hao + "\n" + ran, G("王")));
  ASSERT_EQ(candidates.size(), 9u);
  EXPECT_EQ(candidates[1], G("王") + hao + "\n" + ran.substr(0, 1));
  EXPECT_EQ(candidates[8], G("王") + ran.substr(1) + ran.substr(1));
}

// The candidates are made one by one; they must be exactly the lines of the
// whole candidate text, which is built here as the list was once built:
// surname + piece i + piece j + CR LF for every pair, split at CR LF, an
// empty piece after the last CR LF not being a line.
std::vector<GbkText> LinesOfTheWholeText(std::string_view pieces, std::string_view surname) {
  GbkText text;
  for (std::size_t i = 0; i < pieces.size(); i += 2)
    for (std::size_t j = 0; j < pieces.size(); j += 2)
      text += GbkText(surname) + GbkText(pieces.substr(i, 2)) + GbkText(pieces.substr(j, 2)) + "\r\n";
  std::vector<GbkText> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t eol = text.find("\r\n", pos);
    lines.push_back(text.substr(pos, eol - pos));
    pos = eol + 2;
  }
  return lines;
}

TEST_F(CombinationTest, CandidatesAreTheLinesOfTheWholeCandidateText) {
  // Pieces holding CR or LF: a CR LF inside a line splits it, even into an
  // empty candidate.
  const auto plan = [](GbkText pieces, GbkText surname) {
    CombinationPlan p;
    p.pieces = std::move(pieces);
    p.surname = std::move(surname);
    return p;
  };
  EXPECT_EQ(Utf8(Candidates(plan(G("浩然"), G("王")))), (std::vector<std::string>{"王浩浩", "王浩然", "王然浩", "王然然"}));
  EXPECT_TRUE(Candidates(plan("", G("王"))).empty());
  EXPECT_EQ(Candidates(plan("\r\n", "a")), (std::vector<GbkText>{"a", "", ""}));
  EXPECT_EQ(Candidates(plan("x\r\ny", "")), (std::vector<GbkText>{"x\rx\r", "x", "y", "\nyx\r", "\ny\ny"}));
  EXPECT_EQ(Candidates(plan("xy", "a\r\nb")), (std::vector<GbkText>{"a", "bxyxy"}));

  // Any bytes: the same candidates as the whole text gives.
  std::mt19937 rng(2024);
  const std::vector<std::string> bits = {"\r", "\n", "\r\n", "x", G("浩"), G("然"), G("，"), "\t"};
  for (int round = 0; round < 2000; ++round) {
    GbkText pieces, surname;
    for (int k = static_cast<int>(rng() % 9); k > 0; --k) pieces += bits[rng() % bits.size()];
    for (int k = static_cast<int>(rng() % 3); k > 0; --k) surname += bits[rng() % bits.size()];
    ASSERT_EQ(Candidates(plan(pieces, surname)), LinesOfTheWholeText(pieces, surname)) << round;
  }
}

TEST_F(CombinationTest, RowsComeInOrderInBatchesWithEveryColumnFilled) {
  const CombinationPlan plan = PlanCombination(CombinationInitialText(), G("王"));
  std::vector<std::size_t> batchSizes;
  std::vector<engine::NameDetailRow> rows;
  const std::vector<GbkText> candidates = Candidates(plan);
  const std::size_t n = ComputeCombinationRows(plan, 100, [&](std::vector<engine::DetailedName>&& batch) {
    batchSizes.push_back(batch.size());
    for (auto& r : batch) rows.push_back(std::move(r.cells));
  });
  EXPECT_EQ(n, 441u);
  EXPECT_EQ(batchSizes, (std::vector<std::size_t>{100, 100, 100, 100, 41}));
  ASSERT_EQ(rows.size(), 441u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i], engine::MakeNameDetailRow(static_cast<int>(i + 1), candidates[i])) << i;
    for (const auto& column : rows[i]) ASSERT_FALSE(column.empty()) << i;
  }
  EXPECT_EQ(rows[0][0], "1");
  EXPECT_EQ(U(rows[0][1]), "王圣圣");
  EXPECT_EQ(U(rows[1][1]), "王圣诚");
}

TEST_F(CombinationTest, CancelStopsBeforeTheNextRow) {
  const CombinationPlan plan = PlanCombination(CombinationInitialText(), G("王"));
  std::atomic<bool> cancel{false};
  std::size_t delivered = 0;
  const std::size_t n = ComputeCombinationRows(
      plan, 50,
      [&](std::vector<engine::DetailedName>&& batch) {
        delivered += batch.size();
        cancel = true;
      },
      &cancel);
  EXPECT_EQ(n, 50u);
  EXPECT_EQ(delivered, 50u);
}

TEST_F(CombinationTest, ARunPairsAtMostAThousandPiecesRepeatsIncluded) {
  struct Case {
    const char* what;
    GbkText box;
    bool tooMany;
    unsigned long long pairs;
    std::vector<std::string> said, notSaid;  // in the message of a refused text
  };
  const GbkText wang = G("王");
  const Case cases[] = {
      {"1,000 distinct", DistinctCharacters(1000), false, 1'000'000, {}, {}},
      {"1,000 with marks and blanks between", DistinctCharacters(500) + G("，。 　ab") + DistinctCharacters(500),
       false, 1'000'000, {}, {}},
      {"1,001 distinct", DistinctCharacters(1001), true, 1'002'001,
       {"共 1001 个字，", "1002001 个名字", "1000000 个名字的上限", "减少到 1000 个以内"},
       {"不同的字"}},
      {"5,000 distinct", DistinctCharacters(5000), true, 25'000'000, {"共 5000 个字，两两组合会得到 25000000 个名字"},
       {"不同的字"}},
      {"1,000 distinct and one of them again", DistinctCharacters(1000) + DistinctCharacters(1), true, 1'002'001,
       {"共 1001 个字（其中不同的字 1000 个，重复的字也各自参加组合）"}, {}},
      {"120,000 times 王", Repeated(wang, 120'000), true, 14'400'000'000ULL,
       {"共 120000 个字（其中不同的字 1 个", "14400000000 个名字"}, {}},
  };
  for (const auto& c : cases) {
    const CombinationPlan plan = PlanCombination(c.box, wang);
    EXPECT_EQ(plan.TooMany(), c.tooMany) << c.what;
    EXPECT_EQ(plan.PairCount(), c.pairs) << c.what;
    if (!c.tooMany) continue;
    const std::string message = U(CombinationLimitMessage(plan));
    for (const auto& part : c.said) EXPECT_NE(message.find(part), std::string::npos) << c.what << ": " << message;
    for (const auto& part : c.notSaid) EXPECT_EQ(message.find(part), std::string::npos) << c.what << ": " << message;
    // A refused text gives no candidate and no row.
    std::size_t taken = 0;
    EXPECT_EQ(VisitCombinationCandidates(plan,
                                         [&](std::string_view) {
                                           ++taken;
                                           return true;
                                         }),
              0u)
        << c.what;
    EXPECT_EQ(taken, 0u) << c.what;
    bool sunk = false;
    EXPECT_EQ(ComputeCombinationRows(plan, 10, [&](std::vector<engine::DetailedName>&&) { sunk = true; }), 0u);
    EXPECT_FALSE(sunk) << c.what;
  }
}

TEST_F(CombinationTest, NamesSplitAtCrLfStillStopAtTheLimit) {
  // A family name holding CR LF splits each of the million lines in two:
  // the run stops after a million names, in the middle of line 500,000.
  CombinationPlan plan;
  plan.pieces = DistinctCharacters(1000);
  plan.surname = "a\r\nb";
  ASSERT_FALSE(plan.TooMany());
  GbkText last;
  std::size_t taken = 0;
  EXPECT_EQ(VisitCombinationCandidates(plan,
                                       [&](std::string_view c) {
                                         last = GbkText(c);
                                         ++taken;
                                         return true;
                                       }),
            kMaxCombinationRows);
  EXPECT_EQ(taken, kMaxCombinationRows);
  EXPECT_EQ(last, "b" + GbkText(plan.Piece(499)) + GbkText(plan.Piece(999)));
}

// heduo-cli combine, as a script would run it.
class CombineCli : public ::testing::Test {
 protected:
  struct Result {
    int status = -1;
    std::vector<std::string> lines;
  };
  Result Run(const std::string& args) const {
    const std::string command =
        std::string(HEDUO_CLI) + " --data-dir '" + folder.Path().string() + "' " + args + " 2>/dev/null";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::string out;
    std::array<char, 4096> buffer;
    std::size_t got;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), got);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream lines(out);
    for (std::string line; std::getline(lines, line);) r.lines.push_back(line);
    return r;
  }
  test::TempFolder folder;
};

TEST_F(CombineCli, PrintsTheRowsOfARun) {
  const Result all = Run("combine --surname 王");
  ASSERT_EQ(all.status, 0);
  ASSERT_EQ(all.lines.size(), 441u);
  // The same columns as `row` gives for the name, numbered by place.
  const Result second = Run("row 王圣诚");
  ASSERT_EQ(second.status, 0);
  ASSERT_EQ(second.lines.size(), 1u);
  EXPECT_EQ(all.lines[1], "2" + second.lines[0].substr(1));
  EXPECT_EQ(all.lines[0].substr(0, all.lines[0].find('\t', 2)), "1\t王圣圣");

  const Result typed = Run("combine --surname 王 'ab浩c然'");
  ASSERT_EQ(typed.status, 0);
  std::vector<std::string> names;
  for (const auto& line : typed.lines) {
    std::stringstream fields(line);
    std::string number, name;
    std::getline(fields, number, '\t');
    std::getline(fields, name, '\t');
    names.push_back(number + " " + name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"1 王浩浩", "2 王浩然", "3 王然浩", "4 王然然"}));
}

TEST_F(CombineCli, BadInputIsRefused) {
  EXPECT_EQ(Run("combine --surname").status, 2);
  EXPECT_EQ(Run("combine --sex 男 浩然").status, 2);
  EXPECT_EQ(Run("combine --surname \"$(printf '\\377')\" 浩然").status, 2);
  const Result none = Run("combine --surname 王 abc");
  EXPECT_EQ(none.status, 0);
  EXPECT_TRUE(none.lines.empty());
}

// heduo-cli started directly (no shell between), with its status, outputs
// and peak memory (of that process alone, through wait4). How long it takes
// is no test's business (a run that hangs meets the test's ctest time-out).
struct Measured {
  int status = -1;
  std::string out, err;
  long peakKiB = 0;
};

std::string FileText(const std::filesystem::path& file) {
  std::stringstream text;
  text << std::ifstream(file, std::ios::binary).rdbuf();
  return text.str();
}

Measured RunMeasured(const std::vector<std::string>& args, const test::TempFolder& folder) {
  const auto outFile = folder.Path() / "out.txt", errFile = folder.Path() / "err.txt";
  std::vector<char*> argv;
  std::string program = HEDUO_CLI;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Measured m;
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return m;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return m;
  m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  m.peakKiB = usage.ru_maxrss;
  m.out = FileText(outFile);
  m.err = FileText(errFile);
  return m;
}

TEST_F(CombineCli, TooManyCharactersAreRefusedInLittleMemory) {
  // What a person pastes: 120,000 times 王 (one character, repeated), or
  // 5,000 distinct characters; in arguments of 1,000 characters each (one
  // argument may not be longer than 128 KiB).
  const auto arguments = [](const GbkText& text) {
    std::vector<std::string> args;
    for (std::size_t at = 0; at < text.size(); at += 2000) args.push_back(U(text.substr(at, 2000)));
    return args;
  };
  const std::pair<const char*, GbkText> cases[] = {{"120,000 times 王", Repeated(G("王"), 120'000)},
                                                   {"5,000 distinct", DistinctCharacters(5000)}};
  for (const auto& [what, text] : cases) {
    std::vector<std::string> args = {"--data-dir", folder.Path().string(), "combine", "--surname", "王"};
    for (auto& a : arguments(text)) args.push_back(std::move(a));
    const Measured m = RunMeasured(args, folder);
    EXPECT_EQ(m.status, 2) << what;
    EXPECT_TRUE(m.out.empty()) << what;
    EXPECT_NE(m.err.find("heduo-cli: 用于组合的汉字太多"), std::string::npos) << what << ": " << m.err;
    EXPECT_NE(m.err.find("1000000 个名字的上限"), std::string::npos) << what << ": " << m.err;
    EXPECT_LT(m.peakKiB, 100 * 1024) << what;
  }
}

}  // namespace
}  // namespace heduo::generate
