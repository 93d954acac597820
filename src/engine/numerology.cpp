#include "engine/numerology.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine/char_tables.h"
#include "engine/surname_reading.h"
#include "engine/text_ops.h"
#include "resources/resources.h"

namespace heduo::engine {
namespace {

inline unsigned char ByteAt(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

struct LuckTables {
  // (class name, list text), examined in this order; the last list holding a
  // number decides.
  std::array<std::pair<GbkText, GbkText>, 5> lists;
  GbkText empty;
  // Class of the canonical decimal text of n (index into lists + 1, 0 none),
  // for 0 <= n < 100; 100 and above never match.
  std::array<std::uint8_t, 100> byNumber{};
  // Class of the empty grid text (it pads to "0", which every list contains).
  std::uint8_t ofEmpty = 0;
};

int ClassIndexOfText(const LuckTables& t, std::string_view gridText) {
  const double n = LeadingNumber(gridText);
  GbkText padded;
  padded.reserve(gridText.size() + 1);
  if (n <= 9.0) padded += '0';
  padded.append(gridText);
  int found = 0;
  for (std::size_t k = 0; k < t.lists.size(); ++k)
    if (ContainsWholeChars(t.lists[k].second, padded)) found = static_cast<int>(k) + 1;
  return found;
}

const LuckTables& TheLuckTables() {
  static const LuckTables t = [] {
    LuckTables x;
    x.lists = {{
        {gbk::Lit("大吉"), gbk::Lit("01，03，05，11，13，15，16，18，21，23，24，25，31，32，33，35，37，39，41，48，52，"
                                   "55，57，61，63，65，67，81")},
        {gbk::Lit("半吉"), gbk::Lit("06，17，26，27，29，30，38，49，58，71，72，75，77")},
        {gbk::Lit("吉"), gbk::Lit("07，08")},
        {gbk::Lit("凶"), gbk::Lit("04，09，10，12，14，19，20，22，28，36，40，42，43，44，46，50，51，53，54，56，"
                                 "59，60，62，64，66，68，69，70，73，74，76，78，79，80")},
        {gbk::Lit("大凶"), gbk::Lit("02，34")},
    }};
    for (int n = 0; n < 100; ++n)
      x.byNumber[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(ClassIndexOfText(x, std::to_string(n)));
    x.ofEmpty = static_cast<std::uint8_t>(ClassIndexOfText(x, ""));
    return x;
  }();
  return t;
}

const GbkText& ClassName(int index) {
  const auto& t = TheLuckTables();
  return index == 0 ? t.empty : t.lists[static_cast<std::size_t>(index) - 1].first;
}

// Penalties by class index (none, 大吉, 半吉, 吉, 凶, 大凶).
constexpr int kPersonPenalty[6] = {0, 0, 1, 0, 12, 19};
constexpr int kEarthPenalty[6] = {0, 0, 1, 0, 12, 17};
constexpr int kTotalPenalty[6] = {0, 0, 1, 0, 11, 13};
constexpr int kOuterPenalty[6] = {0, 0, 1, 0, 12, 17};

inline int ClassOfNumber(int n) { return n < 100 ? TheLuckTables().byNumber[static_cast<std::size_t>(n)] : 0; }

// Talent number of a grid: the grid below 11, else its last digit with 0 as 10.
inline int TalentOf(int grid) {
  if (grid < 11) return grid;
  const int last = grid % 10;
  return last == 0 ? 10 : last;
}

// Element id (1..5 = 土木火水金, 0 none) of a talent number.
inline int ElementIdOfNumber(long long n) {
  switch (n) {
    case 1: case 2: return 2;   // 木
    case 3: case 4: return 3;   // 火
    case 5: case 6: return 1;   // 土
    case 7: case 8: return 5;   // 金
    case 9: case 10: return 4;  // 水
    default: return 0;
  }
}

int VerdictPenalty(std::string_view verdict) {
  static const GbkText ji = gbk::Lit("吉"), ping = gbk::Lit("平"), xiong = gbk::Lit("凶");
  if (verdict == ping) return 2;
  if (verdict == xiong) return 29;
  (void)ji;
  return 0;
}

struct InstalledTables {
  std::mutex mutex;
  std::vector<std::unique_ptr<const ThreeTalentTable>> all;  // kept alive for readers
  std::atomic<const ThreeTalentTable*> current{nullptr};
  InstalledTables() {
    all.push_back(std::make_unique<const ThreeTalentTable>());
    current.store(all.back().get());
  }
};

InstalledTables& Installed() {
  static InstalledTables t;
  return t;
}

}  // namespace

ThreeTalentTable::ThreeTalentTable(std::map<GbkText, ThreeTalentReading> rows) : rows_(rows.begin(), rows.end()) {
  for (int h = 0; h < 6; ++h)
    for (int p = 0; p < 6; ++p)
      for (int e = 0; e < 6; ++e) {
        const GbkText title = ElementName(static_cast<Element>(h)) +
                              ElementName(static_cast<Element>(p)) +
                              ElementName(static_cast<Element>(e));
        const ThreeTalentReading* r = Find(title);
        penalty_[h][p][e] = static_cast<std::uint8_t>(r ? VerdictPenalty(r->verdict) : 0);
      }
}

const ThreeTalentReading* ThreeTalentTable::Find(std::string_view title) const {
  const auto it = rows_.find(title);
  return it == rows_.end() ? nullptr : &it->second;
}

ThreeTalentTable BuiltInThreeTalentTable() {
  static const std::vector<std::pair<GbkText, GbkText>> breaks = {{GbkText("<BR>"), GbkText("\r\n")}, {GbkText("<br />"), GbkText("\r\n")}};
  std::map<GbkText, ThreeTalentReading> rows;
  resources::ForEachTsvRow(resources::ScTsv(), [&](std::string_view line) {
    const auto f = resources::SplitTabs<4>(line);
    rows[gbk::Lit(f[0])] = {gbk::Lit(f[1]), gbk::Lit(f[2]), ReplacePairs(gbk::Lit(f[3]), breaks)};
  });
  return ThreeTalentTable(std::move(rows));
}

void InstallThreeTalentTable(ThreeTalentTable table) {
  auto& t = Installed();
  std::lock_guard lock(t.mutex);
  t.all.push_back(std::make_unique<const ThreeTalentTable>(std::move(table)));
  t.current.store(t.all.back().get(), std::memory_order_release);
}

const ThreeTalentTable& CurrentThreeTalentTable() { return *Installed().current.load(std::memory_order_acquire); }

namespace {

// The grids as numbers (heaven, earth, outer, total, person) of the stroke
// counts a, b, c, d of a name of `len` bytes.
struct GridNumbers {
  int heaven, earth, outer, total, person;
};
GridNumbers GridsOf(std::size_t len, int surnameChars, int a, int b, int c, int d) {
  switch (len) {
    case 4: return {a + 1, b + 1, 2, a + b, a + b};
    case 6:
      if (surnameChars == 2) return {a + b, c + 1, a + 1, a + b + c, b + c};
      return {a + 1, b + c, c + 1, a + b + c, a + b};
    default: return {a + b, c + d, a + d, a + b + c + d, b + c};
  }
}

}  // namespace

FiveGrids ComputeFiveGrids(std::string_view name, int surnameChars) {
  const std::size_t len = name.size();
  if (len != 4 && len != 6 && len != 8) return {};
  int s[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < len / 2; ++i) s[i] = KangxiStrokes(name.substr(i * 2, 2));
  const GridNumbers g = GridsOf(len, surnameChars, s[0], s[1], s[2], s[3]);
  auto t = [](int v) { return gbk::Number(v); };
  return {t(g.heaven), t(g.earth), t(g.outer), t(g.total), t(g.person)};
}

const GbkText& LuckClassOf(std::string_view gridText) {
  return ClassName(ClassIndexOfText(TheLuckTables(), gridText));
}

std::array<GbkText, 5> TalentNumbers(const FiveGrids& g) {
  auto talent = [](const GbkText& grid) -> GbkText {
    const double n = LeadingNumber(grid);
    if (n < 11.0) return grid;
    const char last = grid.empty() ? '0' : grid.back();
    return last == '0' ? GbkText("10") : GbkText(1, last);
  };
  return {talent(g.heaven), talent(g.person), talent(g.earth), talent(g.total), talent(g.outer)};
}

const GbkText& ElementOfNumber(long long number) {
  return ElementName(static_cast<Element>(ElementIdOfNumber(number)));
}

ThreeTalentReading LookupThreeTalents(const ThreeTalentTable& table, std::string_view heaven,
                                      std::string_view person, std::string_view earth) {
  GbkText title;
  title.append(heaven).append(person).append(earth);
  const ThreeTalentReading* r = table.Find(title);
  return r ? *r : ThreeTalentReading{};
}

ThreeTalentReading LookupThreeTalents(std::string_view heaven, std::string_view person, std::string_view earth) {
  return LookupThreeTalents(CurrentThreeTalentTable(), heaven, person, earth);
}

int ScoreNameValue(std::string_view name, const ThreeTalentTable& table) { return ScoreNameValue(name, 0, table); }

int ScoreNameValue(std::string_view name, int surnameChars, const ThreeTalentTable& table) {
  const std::size_t len = name.size();
  const auto& lt = TheLuckTables();
  if (len != 4 && len != 6 && len != 8) {
    // Empty grids: every class pads to "0" and the empty triple has no reading.
    const int c = lt.ofEmpty;
    return 100 - (kPersonPenalty[c] + kEarthPenalty[c] + kTotalPenalty[c] + kOuterPenalty[c] + table.Penalty(0, 0, 0));
  }
  int s[4] = {0, 0, 0, 0};
  const auto& index = chartables::KangxiIndex();
  for (std::size_t i = 0; i < len / 2; ++i) {
    const unsigned char lead = ByteAt(name, i * 2);
    s[i] = lead >= 0x80 ? index.ValueOf(lead, ByteAt(name, i * 2 + 1)) : 0;
  }
  const auto [heaven, earth, outer, total, person] = GridsOf(len, surnameChars, s[0], s[1], s[2], s[3]);
  int penalty = kPersonPenalty[ClassOfNumber(person)] + kEarthPenalty[ClassOfNumber(earth)] +
                kTotalPenalty[ClassOfNumber(total)];
  if (len != 4) penalty += kOuterPenalty[ClassOfNumber(outer)];
  penalty += table.Penalty(ElementIdOfNumber(TalentOf(heaven)), ElementIdOfNumber(TalentOf(person)),
                           ElementIdOfNumber(TalentOf(earth)));
  return 100 - penalty;
}

int ScoreNameValue(std::string_view name, int surnameChars) {
  return ScoreNameValue(name, surnameChars, CurrentThreeTalentTable());
}

GbkText ScoreName(std::string_view name, int surnameChars) { return gbk::Number(ScoreNameValue(name, surnameChars)); }

GbkText ScoreLabel(std::string_view score) {
  static const GbkText open = gbk::Lit("【"), close = gbk::Lit("分】");
  GbkText out = open;
  if (LeadingNumber(score) < 100.0) out += ' ';
  out.append(score);
  out += close;
  return out;
}

NameDetailRow MakeNameDetailRow(int rowNumber, std::string_view name) {
  return MakeNameDetailRow(rowNumber, name, FamilyNameChars(name));
}

NameDetailRow MakeNameDetailRow(int rowNumber, std::string_view name, int surnameChars) {
  return MakeScoredDetailRow(rowNumber, name, surnameChars, ScoreNameValue(name, surnameChars));
}

NameDetailRow MakeScoredDetailRow(int rowNumber, std::string_view name, int surnameChars, int score) {
  const FiveGrids g = ComputeFiveGrids(name, surnameChars);
  GbkText grids;
  grids.reserve(16);
  grids.append(g.heaven).append(",").append(g.person).append(",").append(g.earth).append(",").append(g.outer)
      .append(",").append(g.total);
  return {gbk::Number(rowNumber), GbkText(name), NameReading(name, surnameChars, true), ElementColumn(name),
          ModernStrokeColumn(name), KangxiStrokeColumn(name), std::move(grids), gbk::Number(score)};
}

const std::array<GbkText, 8>& NameDetailHeaders() {
  static const std::array<GbkText, 8> headers = {gbk::Lit("序号"), gbk::Lit("名字"), gbk::Lit("汉字拼音"),
                                                 gbk::Lit("汉字五行"), gbk::Lit("汉字笔画"), gbk::Lit("康熙笔画"),
                                                 gbk::Lit("五格"), gbk::Lit("评分")};
  return headers;
}

const std::array<std::pair<GbkText, GbkText>, 5>& LuckClassLists() { return TheLuckTables().lists; }

}  // namespace heduo::engine
