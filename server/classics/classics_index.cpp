#include "server/classics/classics_index.h"
#include "engine/ascii.h"

#include <sqlite3.h>

#include <algorithm>
#include <bitset>
#include <set>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_set>

#include "engine/char_tables.h"
#include "engine/name_chars.h"
#include "engine/surname_reading.h"
#include "engine/text_ops.h"
#include "generate/classic.h"
#include "generate/name_filters.h"
#include "resources/resources.h"
#include "server/fortune/page_kit.h"
#include "server/poem_db.h"

namespace heduo::server::classics {
namespace {

using services::ClassicSource;

// A pair of characters can be met in very long lines; a line holding more
// pool characters than this gives pairs of its first ones only.
constexpr std::size_t kMostPoolCharsPerLine = 48;

constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();

inline unsigned CodeOf(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]) << 8 | static_cast<unsigned char>(text[at + 1]);
}

// The marks that end a line, in GBK: 。？！；
bool EndsLine(std::string_view piece) {
  if (piece.size() == 1) return piece[0] == '.' || piece[0] == '?' || piece[0] == '!' || piece[0] == ';';
  const unsigned code = CodeOf(piece, 0);
  return code == 0xA1A3 || code == 0xA3BF || code == 0xA3A1 || code == 0xA3BB;
}

// The source a book's poems belong to besides "all".
std::optional<ClassicSource> SourceOfBook(int book) {
  switch (static_cast<PoemBook>(book)) {
    case PoemBook::Shijing:
      return ClassicSource::Shijing;
    case PoemBook::Chuci:
      return ClassicSource::Chuci;
    case PoemBook::QuanTangShi:
      return ClassicSource::Tangshi;
    case PoemBook::SongCi:
      return ClassicSource::Songci;
    default:
      return std::nullopt;
  }
}

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// A read-only connection to the collection that says what failed.
class Reader {
 public:
  Reader(const std::filesystem::path& file, std::string* error) : file_(file), error_(error) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
      Fail();
  }
  ~Reader() { sqlite3_close(db_); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // The prepared statement; null after a failure, which is said with
  // `advice` added.
  Statement Prepare(const char* sql, std::string_view advice = {}) {
    sqlite3_stmt* stmt = nullptr;
    if (ok_ && sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) Fail(advice);
    return Statement(stmt, sqlite3_finalize);
  }
  // Says what failed; always false.
  bool Fail(std::string_view advice = {}) {
    ok_ = false;
    if (error_) *error_ = file_.string() + ": " + (db_ ? sqlite3_errmsg(db_) : "cannot open") + std::string(advice);
    return false;
  }

 private:
  std::filesystem::path file_;
  std::string* error_;
  sqlite3* db_ = nullptr;
  bool ok_ = true;
};

// A UTF-8 column as GBK (the collection holds only characters GBK has).
GbkText GbkColumn(sqlite3_stmt* stmt, int col) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  return gbk::Lit(std::string_view(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))));
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> LinesOf(std::string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  std::size_t begin = 0, i = 0;
  auto close = [&](std::size_t end) {
    if (!engine::TrimBlanks(text.substr(begin, end - begin)).empty()) lines.emplace_back(begin, end);
  };
  while (i < text.size()) {
    if (text.compare(i, 4, "<br>") == 0) {
      close(i);
      i += 4;
      begin = i;
      continue;
    }
    const std::size_t length = static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size() ? 2 : 1;
    i += length;
    if (EndsLine(text.substr(i - length, length))) {
      close(i);
      begin = i;
    }
  }
  close(text.size());
  return lines;
}

int RankPoints(int score, bool adjacent, int goodChars, bool famous, unsigned faults) {
  int points = score + (adjacent ? 5 : 0) + 4 * goodChars + (famous ? 3 : 0);
  if (faults & generate::kRareChar) points -= 20;
  if (faults & generate::kIllOmenedChar) points -= 40;
  if (faults & generate::kHomophoneTrap) points -= 40;
  if (faults & generate::kSameTones) points -= 10;
  return points;
}

namespace {

// The words that turn their clause into its opposite or into a question
// (匪风发兮: the wind does NOT rise; 匪我思存; 子宁不嗣音; 岂曰无衣).
bool IsNegation(unsigned code) {
  static const std::bitset<0x10000> codes = [] {
    std::bitset<0x10000> out;
    engine::ForEachChar(gbk::Lit("不匪非无莫勿弗毋未没罔靡否岂何孰谁曷奚胡焉"),
                        [&](std::string_view ch) { out.set(CodeOf(ch, 0)); });
    return out;
  }();
  return codes.test(code);
}

// The markers of a dark line or title (resources/names/line_moods.tsv),
// found by their first character.
class MoodMarkers {
 public:
  MoodMarkers() : byFirst_(0x10000) {
    resources::ForEachTsvRow(resources::LineMoodsTsv(), [&](std::string_view line) {
      const auto [marker, where, reason] = resources::SplitTabs<3>(line);
      const GbkText text = gbk::Lit(marker);
      if (text.size() < 2 || text.size() % 2 != 0) return;
      const GbkText place = gbk::Lit(where);
      const Scope scope = place == gbk::Lit("题") ? Scope::Title : place == gbk::Lit("诗") ? Scope::Poem : Scope::Line;
      byFirst_[CodeOf(text, 0)].push_back({text, scope});
    });
  }
  enum class Scope { Line, Title, Poem };
  // True when the text (GBK) holds a marker of that scope: a line holds the
  // line markers, a title the title and the line markers, a poem's whole
  // text the poem markers.
  bool Darkens(std::string_view text, Scope where) const {
    for (std::size_t i = 0; i + 1 < text.size();) {
      if (static_cast<unsigned char>(text[i]) < 0x80) {
        ++i;
        continue;
      }
      for (const Marker& m : byFirst_[CodeOf(text, i)]) {
        const bool counts = m.scope == where || (where == Scope::Title && m.scope == Scope::Line);
        if (counts && text.compare(i, m.text.size(), m.text) == 0) return true;
      }
      i += 2;
    }
    return false;
  }

 private:
  struct Marker {
    GbkText text;
    Scope scope;
  };
  std::vector<std::vector<Marker>> byFirst_;
};

// "□" stands where the collection could not hold a character: such a line
// or title is never quoted.
bool HoldsMissingChar(std::string_view text) { return text.find("\xA1\xF5") != std::string_view::npos; }

}  // namespace

int RhythmSegment(int clauseLength, int place) {
  if (clauseLength <= 3) return 0;
  // Pairs from the start; an odd clause ends on three (2+3, 2+2+3).
  const int last = clauseLength % 2 == 1 ? (clauseLength - 3) / 2 : clauseLength / 2 - 1;
  return std::min(place / 2, last);
}

namespace {

}  // namespace

bool ClassicsIndex::Build(const std::filesystem::path& collection, std::string* error) {
  file_ = collection;
  talents_ = engine::BuiltInThreeTalentTable();
  chars_.clear();
  strokes_.clear();
  good_.clear();
  poets_.clear();
  for (auto& source : entries_)
    for (auto& list : source) list.clear();

  // The grammatical words: never in a name from the classics.
  std::bitset<0x10000> particles;
  resources::ForEachTsvRow(resources::ClassicalParticlesTsv(), [&](std::string_view line) {
    const GbkText ch = gbk::Lit(resources::SplitTabs<1>(line)[0]);
    if (ch.size() == 2) particles.set(CodeOf(ch, 0));
  });
  // The name characters: 宜 and 中 of the reviewed table, each with the
  // sexes it suits.
  std::vector<std::int16_t> position(0x10000, -1);
  std::vector<std::uint8_t> sexes;
  for (const engine::NameCharEntry& e : engine::NameCharTable()) {
    if (!engine::IsNameWorthy(e) || particles.test(CodeOf(e.ch, 0))) continue;
    position[CodeOf(e.ch, 0)] = static_cast<std::int16_t>(chars_.size());
    chars_.push_back(e.ch);
    strokes_.push_back(static_cast<std::uint8_t>(std::clamp(engine::KangxiStrokes(e.ch), 0, 33)));
    good_.push_back(e.cls == engine::NameCharClass::Good ? 1 : 0);
    sexes.push_back(static_cast<std::uint8_t>((engine::SuitsSex(e, true) ? 1 : 0) | (engine::SuitsSex(e, false) ? 2 : 0)));
  }
  const std::size_t poolSize = chars_.size();
  const MoodMarkers moods;
  // The laments of the songs of Chu left out (by their poet or title).
  std::set<GbkText> lamentPoets, lamentTitles;
  resources::ForEachTsvRow(resources::ChuLamentsTsv(), [&](std::string_view line) {
    const auto [key, kind, reason] = resources::SplitTabs<3>(line);
    (kind == "poet" ? lamentPoets : lamentTitles).insert(gbk::Lit(key));
  });
  // Pairs never given (people's and places' names, common nouns).
  std::set<GbkText> unfit;
  resources::ForEachTsvRow(resources::UnfitPairsTsv(), [&](std::string_view line) {
    unfit.insert(gbk::Lit(resources::SplitTabs<1>(line)[0]));
  });
  // Grammatical words of the Odes and the songs of Chu alone (云, 言):
  // not taken from the lines of those two books.
  // 1: anywhere in a line, 2: at the end of a clause.
  std::vector<std::uint8_t> odeParticle(poolSize, 0);
  resources::ForEachTsvRow(resources::OdeParticlesTsv(), [&](std::string_view line) {
    const auto [char_, where, reason] = resources::SplitTabs<3>(line);
    const GbkText ch = gbk::Lit(char_);
    if (ch.size() == 2 && position[CodeOf(ch, 0)] >= 0)
      odeParticle[static_cast<std::size_t>(position[CodeOf(ch, 0)])] = gbk::Lit(where) == gbk::Lit("句末") ? 2 : 1;
  });

  Reader reader(collection, error);
  const Statement poets = reader.Prepare("SELECT z_id, zuo FROM zuo");
  // The books as ranges of rowids, in order: (first, last, book).
  const Statement ranges = reader.Prepare("SELECT first_poem, last_poem, book FROM poem_book ORDER BY first_poem",
                                          "：诗词库没有标出每首诗出自哪部集子，请用 heduo-poem-import 重新建库");
  const Statement q = reader.Prepare("SELECT rowid, content, title, id2 FROM poem ORDER BY rowid");
  if (!poets || !ranges || !q) return false;
  // The poets every reader knows (the list the acrostic verses prefer).
  std::unordered_set<std::string> famousNames;
  for (const auto& row : fortune::FamousPoetTexts().Rows()) famousNames.insert(std::string(row.key));
  std::unordered_set<std::int64_t> famousPoets, lamenters;
  while (sqlite3_step(poets.get()) == SQLITE_ROW) {
    const std::int64_t id = sqlite3_column_int64(poets.get(), 0);
    GbkText name = GbkColumn(poets.get(), 1);
    if (famousNames.contains(std::string(name))) famousPoets.insert(id);
    if (lamentPoets.count(name)) lamenters.insert(id);
    poets_[id] = std::move(name);
  }
  std::vector<std::tuple<std::int64_t, std::int64_t, int>> books;
  while (sqlite3_step(ranges.get()) == SQLITE_ROW)
    books.emplace_back(sqlite3_column_int64(ranges.get(), 0), sqlite3_column_int64(ranges.get(), 1),
                       sqlite3_column_int(ranges.get(), 2));
  std::size_t nextBook = 0;
  auto bookOf = [&](std::int64_t rowid) {
    while (nextBook < books.size() && std::get<1>(books[nextBook]) < rowid) ++nextBook;
    return nextBook < books.size() && std::get<0>(books[nextBook]) <= rowid ? std::get<2>(books[nextBook]) : 0;
  };

  // The best occurrence of every pair per source: not next to each other
  // (top bit), not in a well-known poem (next bit), rowid, line; the
  // smallest is the best.
  std::array<std::vector<std::uint64_t>, kSources> best;
  std::array<std::vector<std::uint16_t>, kSources> uses;
  auto bestOf = [&](ClassicSource source) -> std::size_t {
    const auto s = static_cast<std::size_t>(source);
    if (best[s].empty()) {
      best[s].assign(poolSize * poolSize, kNone);
      uses[s].assign(poolSize * poolSize, 0);
    }
    return s;
  };
  // The name characters of a line: pool position, clause, place in the clause.
  struct Found {
    std::uint16_t at, clause, place;
    std::uint8_t doubled = 0;  // one character of a doubled word
  };
  const unsigned kXi = CodeOf(gbk::Lit("兮"), 0);
  std::vector<Found> found;
  std::vector<std::uint16_t> clauseLength;
  std::vector<std::uint8_t> clauseNegated;
  int step;
  while ((step = sqlite3_step(q.get())) == SQLITE_ROW) {
    const std::int64_t row = sqlite3_column_int64(q.get(), 0);
    const auto rowid = static_cast<std::uint64_t>(row);
    const int book = bookOf(row);
    const auto source = SourceOfBook(book);
    const GbkText title = GbkColumn(q.get(), 2);
    if (HoldsMissingChar(title) || moods.Darkens(title, MoodMarkers::Scope::Title)) continue;
    const bool ancient = book == static_cast<int>(PoemBook::Shijing) || book == static_cast<int>(PoemBook::Chuci);
    if (book == static_cast<int>(PoemBook::Chuci) &&
        (lamenters.contains(sqlite3_column_int64(q.get(), 3)) || lamentTitles.count(title)))
      continue;
    const bool famous = ancient || famousPoets.contains(sqlite3_column_int64(q.get(), 3));
    const std::size_t sources[2] = {bestOf(ClassicSource::All), source ? bestOf(*source) : kSources};
    const GbkText text = GbkColumn(q.get(), 1);
    if (moods.Darkens(text, MoodMarkers::Scope::Poem)) continue;
    const auto lines = LinesOf(text);
    for (std::size_t k = 0; k < lines.size() && k <= 0xFFFF; ++k) {
      found.clear();
      clauseLength.assign(1, 0);
      clauseNegated.assign(1, 0);  // a negation or a question word stands in the clause
      unsigned previous = 0;        // the character before, for doubled words
      for (std::size_t i = lines[k].first; i < lines[k].second && found.size() < kMostPoolCharsPerLine;) {
        const std::size_t length = static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < lines[k].second ? 2 : 1;
        const std::string_view piece = std::string_view(text).substr(i, length);
        i += length;
        if (length == 1 || !engine::IsChineseChar(piece)) {
          // A mark: a comma, a colon or an enumeration mark closes a clause.
          if (clauseLength.back() > 0 && clauseLength.size() < 0xFFFF) {
            clauseLength.push_back(0);
            clauseNegated.push_back(0);
          }
          previous = 0;
          continue;
        }
        const unsigned code = CodeOf(piece, 0);
        if (code == kXi) {
          // 兮 parts a line of the songs of Chu as a comma does, but a
          // negation before it still governs what follows (不寖近兮愈疏).
          if (clauseLength.back() > 0 && clauseLength.size() < 0xFFFF) {
            clauseLength.push_back(0);
            clauseNegated.push_back(clauseNegated.back());
          }
          previous = 0;
          continue;
        }
        const std::int16_t at = position[code];
        const auto clause = static_cast<std::uint16_t>(clauseLength.size() - 1);
        const std::uint16_t place = clauseLength.back()++;
        if (IsNegation(code)) clauseNegated.back() = 1;
        // A character of a doubled word (滔滔, 邑邑) goes only with its twin.
        const bool twin = code == previous;
        if (twin && !found.empty() && found.back().clause == clause && found.back().place + 1 == place)
          found.back().doubled = 1;
        if (at >= 0 && !(ancient && odeParticle[static_cast<std::size_t>(at)] == 1))
          found.push_back({static_cast<std::uint16_t>(at), clause, place, static_cast<std::uint8_t>(twin ? 1 : 0)});
        previous = code;
      }
      std::erase_if(found, [&](const Found& f) { return clauseNegated[f.clause] != 0; });
      if (ancient)
        std::erase_if(found, [&](const Found& f) {
          return odeParticle[f.at] == 2 && f.place + 1 == clauseLength[f.clause];
        });
      if (found.size() < 2) continue;
      const std::string_view line = std::string_view(text).substr(lines[k].first, lines[k].second - lines[k].first);
      if (HoldsMissingChar(line) || moods.Darkens(line, MoodMarkers::Scope::Line)) continue;
      for (std::size_t a = 0; a < found.size(); ++a)
        for (std::size_t b = a + 1; b < found.size() && found[b].clause == found[a].clause; ++b) {
          const bool adjacent = found[b].place == found[a].place + 1;
          if (found[a].at == found[b].at && !adjacent) continue;
          // Two characters apart only in the four-character clauses of the
          // Odes (婉如清扬); elsewhere a skipped character is a cut word
          // (参天地, 长太息).
          if (!adjacent && book != static_cast<int>(PoemBook::Shijing)) continue;
          if ((found[a].doubled || found[b].doubled) && found[a].at != found[b].at) continue;
          const int length = clauseLength[found[a].clause];
          const bool word = adjacent && RhythmSegment(length, found[a].place) == RhythmSegment(length, found[b].place);
          const std::uint64_t value =
              (word ? 0 : std::uint64_t{1} << 63) | (famous ? 0 : std::uint64_t{1} << 62) | rowid << 16 | k;
          const std::size_t key = found[a].at * poolSize + found[b].at;
          for (const std::size_t s : sources) {
            if (s == kSources) continue;
            best[s][key] = std::min(best[s][key], value);
            if (word && uses[s][key] < 0xFFFF) ++uses[s][key];
          }
        }
    }
  }
  if (step != SQLITE_DONE) return reader.Fail();

  for (std::size_t s = 0; s < kSources; ++s) {
    for (std::size_t key = 0; key < best[s].size(); ++key) {
      const std::uint64_t value = best[s][key];
      if (value == kNone) continue;
      const Entry e{static_cast<std::uint16_t>(key / poolSize),
                    static_cast<std::uint16_t>(key % poolSize),
                    static_cast<std::uint32_t>((value >> 16) & 0xFFFFFFFFu),
                    static_cast<std::uint16_t>(value & 0xFFFF),
                    uses[s][key],
                    static_cast<std::uint8_t>(value >> 63 ? 0 : 1),
                    static_cast<std::uint8_t>((value >> 62) & 1 ? 0 : 1)};
      if (unfit.count(chars_[e.first] + chars_[e.second])) continue;
      for (int sex = 0; sex < 2; ++sex) {
        // A doubled character (依依, 青青) is a girl's name.
        if (sex == 0 && e.first == e.second) continue;
        if ((sexes[e.first] >> sex) & (sexes[e.second] >> sex) & 1)
          entries_[s][static_cast<std::size_t>(sex)].push_back(e);
      }
    }
    best[s] = {};
    uses[s] = {};
    for (auto& list : entries_[s]) list.shrink_to_fit();
  }
  return true;
}

std::vector<ClassicsIndex::Hit> ClassicsIndex::Search(const services::ClassicsQuery& q) const {
  std::vector<Hit> hits;
  if (generate::CheckSurname(q.surname) != generate::SurnameProblem::None || q.count < 1) return hits;
  const std::vector<Entry>& list = EntriesOf(q.source, q.sex);
  const generate::NameFilters filters(q.filters);
  const int surnameChars = static_cast<int>(q.surname.size() / 2);
  const std::size_t at = q.surname.size();
  GbkText name = q.surname + "    ";

  // Scores by the strokes of the two characters: the family name is fixed.
  std::array<std::array<std::int16_t, 34>, 34> scores;
  for (auto& row : scores) row.fill(-1);

  struct Candidate {
    int points, score;
    std::uint32_t entry;
  };
  std::vector<Candidate> found;
  found.reserve(list.size() / 4);
  // A given-name character that repeats one of the family name (欧阳 + 华阳).
  std::vector<bool> inSurname(chars_.size(), false);
  for (std::size_t c = 0; c < chars_.size(); ++c)
    inSurname[c] = q.surname.substr(0, 2) == chars_[c] || (q.surname.size() == 4 && q.surname.substr(2, 2) == chars_[c]);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Entry& e = list[i];
    if (inSurname[e.first] || inSurname[e.second]) continue;
    std::memcpy(name.data() + at, chars_[e.first].data(), 2);
    std::memcpy(name.data() + at + 2, chars_[e.second].data(), 2);
    std::int16_t& score = scores[strokes_[e.first]][strokes_[e.second]];
    if (score < 0) score = static_cast<std::int16_t>(engine::ScoreNameValue(name, surnameChars, talents_));
    if (score < q.minScore) continue;
    const unsigned faults = filters.Faults(name, surnameChars);
    if (faults & filters.EnabledMask()) continue;
    found.push_back({RankPoints(score, e.adjacent != 0, good_[e.first] + good_[e.second], e.famous != 0, faults), score,
                     static_cast<std::uint32_t>(i)});
  }
  const auto better = [&](const Candidate& x, const Candidate& y) {
    const Entry& a = list[x.entry];
    const Entry& b = list[y.entry];
    if (x.points != y.points) return x.points > y.points;
    if (x.score != y.score) return x.score > y.score;
    if (a.uses != b.uses) return a.uses > b.uses;
    return std::tie(a.poem, a.line, chars_[a.first], chars_[a.second]) <
           std::tie(b.poem, b.line, chars_[b.first], chars_[b.second]);
  };
  const std::size_t n = std::min(found.size(), static_cast<std::size_t>(q.count));
  std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(n), found.end(), better);
  for (std::size_t i = 0; i < n; ++i) {
    const Entry& e = list[found[i].entry];
    hits.push_back({q.surname + chars_[e.first] + chars_[e.second], found[i].score, found[i].points, e.adjacent != 0,
                    e.famous != 0, e.uses, e.poem, e.line});
  }
  return hits;
}

bool ClassicsIndex::Answer(const services::ClassicsQuery& query, std::vector<services::ClassicName>& names,
                           std::string* error) const {
  names.clear();
  const std::vector<Hit> hits = Search(query);
  if (hits.empty()) return true;
  Reader reader(file_, error);
  const Statement poem = reader.Prepare("SELECT title, content, id2 FROM poem WHERE rowid = ?1");
  if (!poem) return false;
  const int surnameChars = static_cast<int>(query.surname.size() / 2);
  for (const Hit& hit : hits) {
    sqlite3_reset(poem.get());
    sqlite3_bind_int64(poem.get(), 1, hit.poem);
    if (sqlite3_step(poem.get()) != SQLITE_ROW) {
      if (error) *error = file_.string() + ": poem " + std::to_string(hit.poem) + " is missing";
      return false;
    }
    services::ClassicName n;
    n.name = hit.name;
    n.score = hit.score;
    n.reading = GbkText(engine::TrimBlanks(engine::NameReading(hit.name, surnameChars, true)));
    n.title = GbkColumn(poem.get(), 0);
    const GbkText text = GbkColumn(poem.get(), 1);
    const auto lines = LinesOf(text);
    if (static_cast<std::size_t>(hit.line) < lines.size()) {
      const auto [begin, end] = lines[static_cast<std::size_t>(hit.line)];
      n.line = GbkText(engine::TrimBlanks(std::string_view(text).substr(begin, end - begin)));
    }
    const auto poet = poets_.find(sqlite3_column_int64(poem.get(), 2));
    n.poet = poet == poets_.end() ? gbk::Lit("佚名") : poet->second;
    n.gloss = engine::GlossesOf(std::string_view(hit.name).substr(query.surname.size()));
    names.push_back(std::move(n));
  }
  return true;
}

std::size_t ClassicsIndex::PairCount(services::ClassicSource source, generate::Sex sex) const {
  return EntriesOf(source, sex).size();
}

}  // namespace heduo::server::classics
