#include "server/fortune/verse_index.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#include "resources/resources.h"
#include "server/fortune/page_kit.h"

namespace heduo::server::fortune {
namespace {

// The collection's dynasty numbers (those of the poetry browser).
int DynastyNumber(const std::string& utf8) {
  static const std::map<std::string, int> numbers = {
      {"先秦", 1}, {"汉", 2},  {"魏晋", 3}, {"南北朝", 4}, {"隋", 5},  {"唐", 6},     {"宋", 7},
      {"元", 8},   {"辽", 9},  {"金", 10},  {"明", 11},    {"清", 12}, {"现当代", 13}, {"不详", 14}};
  const auto it = numbers.find(utf8);
  return it == numbers.end() ? 0 : it->second;
}

constexpr std::uint16_t kOtherPoet = 1000, kAnonymous = 2000;

inline std::uint32_t KeyOf(std::uint16_t gbkCode, int length, VersePlace place) {
  return static_cast<std::uint32_t>(gbkCode) << 4 | (length == 7 ? 4u : 0u) | static_cast<std::uint32_t>(place);
}

// A candidate line while the index is built; lower ranks are better.
struct Candidate {
  std::uint16_t poet;       // 0 for a famous poet, kOtherPoet or kAnonymous
  std::uint8_t irregular;   // 0: every line of the poem has this length
  std::uint8_t dynasty;     // 0: 唐 or 宋
  std::uint64_t mix;        // the poem's and line's number mixed
  sqlite3_int64 poem;       // rowid
  std::uint16_t position;   // line number in the poem
  std::string line;         // UTF-8
  std::int64_t poetId;

  auto Rank() const { return std::tie(irregular, poet, dynasty, mix, poem, position); }
};

// SplitMix64: a fixed mixing, the same on every machine.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The markers of a dark line (UTF-8): 句 markers for the line, 题 markers for
// the title.
struct DarkMarkers {
  std::vector<std::string> line, title;

  static bool Holds(std::string_view text, const std::vector<std::string>& markers) {
    for (const std::string& m : markers)
      if (text.find(m) != std::string_view::npos) return true;
    return false;
  }
};

const DarkMarkers& Markers() {
  static const DarkMarkers markers = [] {
    DarkMarkers m;
    resources::ForEachTsvRow(resources::LineMoodsTsv(), [&](std::string_view row) {
      const auto [marker, where, reason] = resources::SplitTabs<3>(row);
      if (marker.empty()) return;
      if (where == "句") m.line.emplace_back(marker);
      if (where == "题") m.title.emplace_back(marker);
    });
    return m;
  }();
  return markers;
}

bool IsHanziCodePoint(char32_t cp) {
  return (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0xF900 && cp <= 0xFAFF);
}

bool IsStop(char32_t cp) {
  switch (cp) {
    case U'，': case U'。': case U'？': case U'！': case U'；': case U'：': case U'、':
    case ',': case '.': case '?': case '!': case ';': case ':':
      return true;
    default:
      return false;
  }
}

// One code point of UTF-8 at i (advanced past it); U+FFFD for a bad byte.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
  i += static_cast<std::size_t>(len);
  return cp;
}

// A run of Chinese characters between two stops (punctuation, <br>, the
// ends of the text); clean when nothing else stands in it.
struct Run {
  std::size_t begin = 0, end = 0;  // byte offsets in the text
  int length = 0;
  bool clean = true;
};

std::vector<Run> RunsOf(std::string_view text) {
  std::vector<Run> runs;
  Run run;
  auto close = [&](std::size_t at) {
    run.end = at;
    if (run.length > 0 || !run.clean) runs.push_back(run);
    run = Run{};
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 4, "<br>") == 0) {
      close(i);
      i += 4;
      run.begin = i;
      continue;
    }
    const std::size_t at = i;
    const char32_t cp = NextCodePoint(text, i);
    if (IsStop(cp)) {
      close(at);
      run.begin = i;
    } else if (IsHanziCodePoint(cp)) {
      ++run.length;
    } else {
      run.clean = false;
    }
  }
  close(text.size());
  return runs;
}

class Builder {
 public:
  void Add(const Candidate& c, std::uint32_t key) {
    auto& list = best_[key];
    if (list.size() == VerseIndex::kPerKey && !(c.Rank() < list.back().Rank())) return;
    // At most kPerPoet lines of one poet: a better line takes the place of
    // that poet's worst.
    std::size_t samePoet = 0, worst = list.size();
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].poetId == c.poetId) ++samePoet, worst = i;
    if (samePoet >= VerseIndex::kPerPoet) {
      if (!(c.Rank() < list[worst].Rank())) return;
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(worst));
    }
    const auto at = std::upper_bound(list.begin(), list.end(), c,
                                     [](const Candidate& x, const Candidate& y) { return x.Rank() < y.Rank(); });
    list.insert(at, c);
    if (list.size() > VerseIndex::kPerKey) list.pop_back();
  }
  std::unordered_map<std::uint32_t, std::vector<Candidate>>& Lists() { return best_; }

 private:
  std::unordered_map<std::uint32_t, std::vector<Candidate>> best_;
};

struct Statement {
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
  ~Statement() { sqlite3_finalize(stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* stmt = nullptr;
};

std::string ColumnText(sqlite3_stmt* stmt, int col) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))) : std::string();
}

}  // namespace

const std::vector<std::string>& KnownSlips() {
  // 匕首 read as 七首: the dagger of 荆轲 and of the 侠客 poems.
  static const std::vector<std::string> slips = {"七首"};
  return slips;
}

bool VerseIndex::Build(const std::filesystem::path& collection, std::string* error) {
  verses_.clear();
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(collection.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
  auto fail = [&](const std::string& why) {
    if (error) *error = collection.string() + ": " + why;
    return false;
  };
  if (rc != SQLITE_OK) return fail(raw ? sqlite3_errmsg(raw) : "cannot open");

  // Poets: id -> (rank, name).
  std::map<std::pair<int, std::string>, std::uint16_t> famous;
  std::uint16_t position = 0;
  for (const auto& row : FamousPoetTexts().Rows())
    famous.emplace(std::make_pair(DynastyNumber(gbk::ToUtf8(row.kind)), gbk::ToUtf8(row.key)), position++);
  std::unordered_map<std::int64_t, std::pair<std::uint16_t, std::string>> poets;
  {
    Statement q(db.get(), "SELECT zuo, z_id, n_id FROM zuo");
    if (!q.stmt) return fail(sqlite3_errmsg(db.get()));
    while (sqlite3_step(q.stmt) == SQLITE_ROW) {
      std::string name = ColumnText(q.stmt, 0);
      const auto it = famous.find({sqlite3_column_int(q.stmt, 2), name});
      const std::uint16_t rank = it != famous.end()                          ? std::uint16_t{0}
                                 : (name == "佚名" || name == "无名氏") ? kAnonymous
                                                                              : kOtherPoet;
      poets[sqlite3_column_int64(q.stmt, 1)] = {rank, std::move(name)};
    }
  }

  Builder builder;
  {
    Statement q(db.get(), "SELECT rowid, content, id1, id2, title FROM poem ORDER BY rowid");
    if (!q.stmt) return fail(sqlite3_errmsg(db.get()));
    int step;
    while ((step = sqlite3_step(q.stmt)) == SQLITE_ROW) {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(q.stmt, 1));
      const std::string_view text(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(q.stmt, 1)));
      const int dynasty = sqlite3_column_int(q.stmt, 2);
      const std::int64_t poetId = sqlite3_column_int64(q.stmt, 3);
      const auto* titleText = reinterpret_cast<const char*>(sqlite3_column_text(q.stmt, 4));
      if (titleText && DarkMarkers::Holds(titleText, Markers().title)) continue;
      const auto poet = poets.find(poetId);
      Candidate c{};
      c.poem = sqlite3_column_int64(q.stmt, 0);
      c.poet = poet == poets.end() ? kAnonymous : poet->second.first;
      c.dynasty = (dynasty == 6 || dynasty == 7) ? 0 : 1;
      c.poetId = poetId;
      const std::vector<Run> runs = RunsOf(text);
      for (std::size_t r = 0; r < runs.size(); ++r) {
        const Run& run = runs[r];
        if (!run.clean || (run.length != 5 && run.length != 7)) continue;
        c.irregular = std::all_of(runs.begin(), runs.end(),
                                  [&](const Run& x) { return x.clean && x.length == run.length; })
                          ? 0
                          : 1;
        c.position = static_cast<std::uint16_t>(std::min<std::size_t>(r, 0xFFFF));
        const std::string_view line = text.substr(run.begin, run.end - run.begin);
        if (DarkMarkers::Holds(line, Markers().line) || DarkMarkers::Holds(line, KnownSlips())) continue;
        c.mix = Mix(static_cast<std::uint64_t>(c.poem) << 16 | c.position);
        // The GBK codes of the first, middle and last character.
        std::uint16_t codes[7] = {};
        std::size_t i = 0;
        bool encodable = true;
        for (int k = 0; k < run.length; ++k) {
          char out[2];
          if (gbk::EncodeCodePoint(NextCodePoint(line, i), out) != 2) encodable = false;
          codes[k] = static_cast<std::uint16_t>(static_cast<unsigned char>(out[0]) << 8 |
                                                static_cast<unsigned char>(out[1]));
        }
        if (!encodable) continue;
        c.line.assign(line);
        builder.Add(c, KeyOf(codes[0], run.length, VersePlace::Head));
        builder.Add(c, KeyOf(codes[run.length / 2], run.length, VersePlace::Middle));
        builder.Add(c, KeyOf(codes[run.length - 1], run.length, VersePlace::Tail));
      }
    }
    if (step != SQLITE_DONE) return fail(sqlite3_errmsg(db.get()));
  }

  // The titles of the poems that were kept.
  Statement title(db.get(), "SELECT title FROM poem WHERE rowid = ?1");
  if (!title.stmt) return fail(sqlite3_errmsg(db.get()));
  std::unordered_map<sqlite3_int64, GbkText> titles;
  for (auto& [key, list] : builder.Lists()) {
    std::vector<Verse> verses;
    for (const Candidate& c : list) {
      auto found = titles.find(c.poem);
      if (found == titles.end()) {
        sqlite3_bind_int64(title.stmt, 1, c.poem);
        const std::string t = sqlite3_step(title.stmt) == SQLITE_ROW ? ColumnText(title.stmt, 0) : std::string();
        sqlite3_reset(title.stmt);
        found = titles.emplace(c.poem, gbk::Lit(t)).first;
      }
      const auto poet = poets.find(c.poetId);
      verses.push_back({gbk::Lit(c.line), gbk::Lit(poet == poets.end() ? "佚名" : poet->second.second),
                        found->second, c.poetId, c.position});
    }
    verses_.emplace(key, std::move(verses));
  }
  return true;
}

const std::vector<Verse>* VerseIndex::Find(std::string_view ch, int length, VersePlace place) const {
  if (ch.size() != 2 || (length != 5 && length != 7)) return nullptr;
  const auto code = static_cast<std::uint16_t>(static_cast<unsigned char>(ch[0]) << 8 | static_cast<unsigned char>(ch[1]));
  const auto it = verses_.find(KeyOf(code, length, place));
  return it == verses_.end() ? nullptr : &it->second;
}

std::size_t VerseIndex::LineCount() const {
  std::size_t n = 0;
  for (const auto& [key, list] : verses_) n += list.size();
  return n;
}

}  // namespace heduo::server::fortune
