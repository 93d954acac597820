// heduo-poem-import: builds the data service's poem collection (an SQLite
// file) from the JSON files of the npm package chinese-poetry.
//
//   heduo-poem-import --source DIR --out FILE [--version TEXT] [--update-page URL]
//
// DIR is the package folder (or its dist folder). Every text is converted
// from traditional to simplified characters with OpenCC (t2s); characters
// that GBK cannot hold become "□". Each source maps to one of the fourteen
// dynasty numbers of the poetry browser:
//
//   诗经, 楚辞 → 1 先秦; 曹操诗集 → 2 汉; 全唐诗 → 6 唐; 五代诗词 (花间集,
//   南唐二主词) → 6 唐 (the list has no 五代); 全宋诗, 宋词 → 7 宋; 元曲 → 8 元;
//   纳兰性德 → 12 清; 千家诗 by the dynasty before each poet's name, 不详 (14)
//   when it has none.
//
// The poems of each book (PoemBook) are added one after the other; table
// poem_book keeps the range of rowids of each, which the search of names
// from the classics selects by.
//
// The texts keep the verse alone: editors' notes, variant readings and
// bracketed annotations are left out (server/verse_text.h); a title the
// collection cannot hold whole shows "□", and the search of names from the
// classics never quotes such a poem.
//
// A poem already imported (same dynasty, poet, title and text) is skipped.
#include <opencc.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "net/remote_service.h"
#include "engine/gbk_text.h"
#include "server/poem_db.h"
#include "server/verse_text.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

enum Dynasty { XianQin = 1, Han = 2, Tang = 6, Song = 7, Yuan = 8, Ming = 11, Qing = 12, Unknown = 14 };

class Converter {
 public:
  Converter() : od_(opencc_open("t2s.json")) {}
  ~Converter() {
    if (Ok()) opencc_close(od_);
  }
  bool Ok() const { return od_ != reinterpret_cast<opencc_t>(-1); }
  std::string operator()(const std::string& text) const {
    if (text.empty()) return text;
    char* converted = opencc_convert_utf8(od_, text.c_str(), text.size());
    if (!converted) return text;
    std::string out(converted);
    opencc_convert_utf8_free(converted);
    return out;
  }

 private:
  opencc_t od_;
};

// UTF-8 with every character GBK cannot hold replaced by □, control
// characters dropped and surrounding blanks removed.
std::string GbkSafe(const std::string& utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    const std::string piece = utf8.substr(i, static_cast<std::size_t>(len));
    i += static_cast<std::size_t>(len);
    if (len == 1 && b < 0x20) continue;
    if (len == 1 && b >= 0x80) {
      out += "□";
      continue;
    }
    out += heduo::gbk::FromUtf8(piece) ? piece : std::string("□");
  }
  const auto notBlank = [](char c) { return c != ' ' && c != '\t'; };
  const auto first = std::find_if(out.begin(), out.end(), notBlank);
  const auto last = std::find_if(out.rbegin(), out.rend(), notBlank).base();
  return first < last ? std::string(first, last) : std::string();
}

struct Stats {
  long poems = 0, skipped = 0, files = 0;
  std::map<int, long> perDynasty;
};

class Importer {
 public:
  Importer(sqlite3* db, const Converter& t2s) : db_(db), t2s_(t2s) {
    sqlite3_prepare_v2(db, "INSERT INTO zuo (zuo, z_id, n_id) VALUES (?1, ?2, ?3)", -1, &insertPoet_, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO poem (title, content, id1, id2) VALUES (?1, ?2, ?3, ?4)", -1, &insertPoem_,
                       nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO poem_book (book, first_poem, last_poem) VALUES (?1, ?2, ?3)", -1,
                       &insertBook_, nullptr);
  }
  ~Importer() {
    sqlite3_finalize(insertPoet_);
    sqlite3_finalize(insertPoem_);
    sqlite3_finalize(insertBook_);
  }

  // The book of the poems Add imports from now on; the rowids the book
  // before took are recorded.
  void SetBook(heduo::server::PoemBook book) {
    if (firstOfBook_ > 0 && lastPoem_ >= firstOfBook_) {
      sqlite3_bind_int(insertBook_, 1, static_cast<int>(book_));
      sqlite3_bind_int64(insertBook_, 2, firstOfBook_);
      sqlite3_bind_int64(insertBook_, 3, lastPoem_);
      sqlite3_step(insertBook_);
      sqlite3_reset(insertBook_);
    }
    book_ = book;
    firstOfBook_ = lastPoem_ + 1;
  }

  void Add(int dynasty, const std::string& rawAuthor, const std::string& rawTitle,
           const std::vector<std::string>& rawLines) {
    std::string author = GbkSafe(t2s_(rawAuthor));
    std::string title = GbkSafe(heduo::server::CleanTitle(t2s_(rawTitle)));
    std::string content;
    for (const auto& line : rawLines) {
      // Notes and bracketed annotations of the editions are not verse.
      const std::optional<std::string> verse = heduo::server::CleanVerseParagraph(t2s_(line));
      if (!verse) continue;
      const std::string l = GbkSafe(*verse);
      if (l.empty()) continue;
      if (!content.empty()) content += "<br>";
      content += l;
    }
    if (content.empty()) return;
    if (author.empty()) author = "佚名";
    if (title.empty()) title = "无题";
    const std::size_t key = std::hash<std::string>{}(std::to_string(dynasty) + '\x1f' + author + '\x1f' + title +
                                                     '\x1f' + content);
    if (!seen_.insert(key).second) {
      ++stats.skipped;
      return;
    }
    const long long poet = PoetId(dynasty, author);
    sqlite3_bind_text(insertPoem_, 1, title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insertPoem_, 2, content.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insertPoem_, 3, dynasty);
    sqlite3_bind_int64(insertPoem_, 4, poet);
    sqlite3_step(insertPoem_);
    sqlite3_reset(insertPoem_);
    lastPoem_ = sqlite3_last_insert_rowid(db_);
    ++stats.poems;
    ++stats.perDynasty[dynasty];
  }

  Stats stats;

 private:
  long long PoetId(int dynasty, const std::string& name) {
    const auto key = std::make_pair(dynasty, name);
    const auto it = poets_.find(key);
    if (it != poets_.end()) return it->second;
    const long long id = static_cast<long long>(poets_.size()) + 1;
    poets_.emplace(key, id);
    sqlite3_bind_text(insertPoet_, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insertPoet_, 2, id);
    sqlite3_bind_int(insertPoet_, 3, dynasty);
    sqlite3_step(insertPoet_);
    sqlite3_reset(insertPoet_);
    return id;
  }

  sqlite3* db_;
  const Converter& t2s_;
  sqlite3_stmt* insertPoet_ = nullptr;
  sqlite3_stmt* insertPoem_ = nullptr;
  std::map<std::pair<int, std::string>, long long> poets_;
  std::unordered_set<std::size_t> seen_;
  sqlite3_stmt* insertBook_ = nullptr;
  heduo::server::PoemBook book_ = heduo::server::PoemBook::Unknown;
  long long firstOfBook_ = 0, lastPoem_ = 0;
};

std::string Str(const json& j, const char* key) {
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<std::string> Lines(const json& j, std::initializer_list<const char*> keys) {
  std::vector<std::string> out;
  for (const char* key : keys) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_array()) continue;
    for (const auto& l : *it)
      if (l.is_string()) out.push_back(l.get<std::string>());
    if (!out.empty()) break;
  }
  return out;
}

bool Load(const fs::path& file, json& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out = json::parse(in, nullptr, false);
  return !out.is_discarded();
}

// The files of a folder whose names match, in the numeric order of the number
// in their names (poet.tang.1000.json after poet.tang.0.json).
std::vector<fs::path> Numbered(const fs::path& folder, const std::string& prefix) {
  std::vector<std::pair<long, fs::path>> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || entry.path().extension() != ".json") continue;
    long n = 0;
    const std::string middle = name.substr(prefix.size());
    std::from_chars(middle.data(), middle.data() + middle.size(), n);
    files.emplace_back(n, entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<fs::path> out;
  for (auto& f : files) out.push_back(f.second);
  return out;
}

// The rhythm name followed by the poem's opening phrase, so that the many
// poems to one tune have titles of their own (浣溪沙·山下兰芽短浸溪).
std::string TuneTitle(const std::string& tune, const std::vector<std::string>& text) {
  if (text.empty()) return tune;
  const std::string& first = text.front();
  std::size_t end = first.size();
  for (const char* stop : {"，", "。", "、", "？", "！", "；", "：", ",", "."}) end = std::min(end, first.find(stop));
  if (end == 0) return tune;
  return tune + "·" + first.substr(0, end);
}

int DynastyOfMark(const std::string& author, std::string& name) {
  static const std::vector<std::pair<std::string, int>> marks = {
      {"先秦", 1}, {"秦", 1},  {"汉", 2},  {"漢", 2},  {"魏晋", 3}, {"魏", 3},  {"晋", 3},  {"晉", 3},
      {"南北朝", 4}, {"隋", 5}, {"唐", 6}, {"五代", 6}, {"宋", 7},  {"元", 8},  {"辽", 9},  {"遼", 9},
      {"金", 10}, {"明", 11}, {"清", 12}, {"现代", 13}, {"現代", 13}, {"当代", 13}, {"當代", 13}};
  name = author;
  const std::string open = "（", close = "）";
  if (author.rfind(open, 0) != 0) return Unknown;
  const std::size_t end = author.find(close);
  if (end == std::string::npos) return Unknown;
  const std::string mark = author.substr(open.size(), end - open.size());
  name = author.substr(end + close.size());
  for (const auto& [text, number] : marks)
    if (mark == text) return number;
  return Unknown;
}

void ImportAll(const fs::path& dist, Importer& im) {
  json j;
  auto each = [&](const fs::path& file, const std::function<void(const json&)>& fn) {
    if (!Load(file, j) || !j.is_array()) return;
    ++im.stats.files;
    for (const auto& p : j)
      if (p.is_object()) fn(p);
  };

  using heduo::server::PoemBook;
  im.SetBook(PoemBook::Shijing);
  each(dist / "shijing" / "shijing.json",
       [&](const json& p) { im.Add(XianQin, "", Str(p, "title"), Lines(p, {"content", "paragraphs"})); });
  im.SetBook(PoemBook::Chuci);
  each(dist / "chuci" / "chuci.json", [&](const json& p) {
    im.Add(XianQin, Str(p, "author"), Str(p, "title"), Lines(p, {"content", "paragraphs"}));
  });
  im.SetBook(PoemBook::CaoCao);
  each(dist / "caocaoshiji" / "caocao.json",
       [&](const json& p) { im.Add(Han, "曹操", Str(p, "title"), Lines(p, {"paragraphs", "content"})); });
  im.SetBook(PoemBook::QuanTangShi);
  for (const auto& f : Numbered(dist / "quantangshi", "poet.tang."))
    each(f, [&](const json& p) { im.Add(Tang, Str(p, "author"), Str(p, "title"), Lines(p, {"paragraphs"})); });
  im.SetBook(PoemBook::Huajianji);
  for (const auto& f : Numbered(dist / "wudaishici" / "huajianji", "huajianji-")) {
    if (f.filename().string().find("preface") != std::string::npos) continue;
    each(f, [&](const json& p) { im.Add(Tang, Str(p, "author"), Str(p, "title"), Lines(p, {"paragraphs"})); });
  }
  im.SetBook(PoemBook::NanTang);
  each(dist / "wudaishici" / "nantang" / "poetrys.json", [&](const json& p) {
    const auto text = Lines(p, {"paragraphs"});
    const std::string title = Str(p, "title");
    im.Add(Tang, Str(p, "author"), title.empty() ? TuneTitle(Str(p, "rhythmic"), text) : title, text);
  });
  im.SetBook(PoemBook::QuanSongShi);
  for (const auto& f : Numbered(dist / "quantangshi", "poet.song."))
    each(f, [&](const json& p) { im.Add(Song, Str(p, "author"), Str(p, "title"), Lines(p, {"paragraphs"})); });
  im.SetBook(PoemBook::SongCi);
  for (const auto& f : Numbered(dist / "songci", "ci.song."))
    each(f, [&](const json& p) {
      const auto text = Lines(p, {"paragraphs"});
      im.Add(Song, Str(p, "author"), TuneTitle(Str(p, "rhythmic"), text), text);
    });
  im.SetBook(PoemBook::YuanQu);
  each(dist / "yuanqu" / "yuanqu.json",
       [&](const json& p) { im.Add(Yuan, Str(p, "author"), Str(p, "title"), Lines(p, {"paragraphs"})); });
  im.SetBook(PoemBook::Nalan);
  for (const auto& f : Numbered(dist / "nalanxingde", ""))
    each(f, [&](const json& p) { im.Add(Qing, Str(p, "author"), Str(p, "title"), Lines(p, {"para", "paragraphs"})); });

  im.SetBook(PoemBook::Qianjiashi);
  if (Load(dist / "mengxue" / "qianjiashi.json", j) && j.is_object() && j.contains("content")) {
    ++im.stats.files;
    const json book = j;
    for (const auto& group : book["content"]) {
      if (!group.is_object() || !group.contains("content") || !group["content"].is_array()) continue;
      for (const auto& p : group["content"]) {
        if (!p.is_object()) continue;
        std::string name;
        const int dynasty = DynastyOfMark(Str(p, "author"), name);
        im.Add(dynasty, name, Str(p, "chapter"), Lines(p, {"paragraphs"}));
      }
    }
  }
  im.SetBook(PoemBook::Unknown);  // records the last book's range
}

bool Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
  std::cerr << "heduo-poem-import: " << (error ? error : "SQLite failed") << "\n";
  sqlite3_free(error);
  return false;
}

const char* kDynastyNames[] = {"",   "先秦", "汉", "魏晋", "南北朝", "隋",   "唐",  "宋",
                               "元", "辽",   "金", "明",   "清",     "现当代", "不详"};

}  // namespace

int main(int argc, char** argv) {
  fs::path source, out;
  std::string version = heduo::net::VersionSuffix(heduo::net::ProgramFileVersion());
  std::string updatePage = "http://127.0.0.1:8731/";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--source") source = argv[i + 1];
    else if (arg == "--out") out = argv[i + 1];
    else if (arg == "--version") version = argv[i + 1];
    else if (arg == "--update-page") updatePage = argv[i + 1];
    else {
      source.clear();
      break;
    }
  }
  if (argc % 2 == 0 || source.empty() || out.empty()) {
    std::cerr << "usage: heduo-poem-import --source DIR --out FILE [--version TEXT] [--update-page URL]\n";
    return 2;
  }
  const fs::path dist = fs::is_directory(source / "dist") ? source / "dist" : source;
  if (!fs::is_directory(dist)) {
    std::cerr << "heduo-poem-import: no folder " << dist << "\n";
    return 1;
  }
  const Converter t2s;
  if (!t2s.Ok()) {
    std::cerr << "heduo-poem-import: OpenCC: " << opencc_error() << "\n";
    return 1;
  }

  // Build beside the target and move it into place only when complete.
  const fs::path temp = out.string() + ".part";
  std::error_code ec;
  fs::remove(temp, ec);
  if (out.has_parent_path()) fs::create_directories(out.parent_path(), ec);
  sqlite3* db = nullptr;
  if (sqlite3_open(temp.c_str(), &db) != SQLITE_OK) {
    std::cerr << "heduo-poem-import: cannot create " << temp << "\n";
    sqlite3_close(db);
    return 1;
  }
  bool ok = Exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN") &&
            Exec(db, heduo::server::kPoemSchema);
  Stats stats;
  if (ok) {
    Importer im(db, t2s);
    ImportAll(dist, im);
    stats = im.stats;
    sqlite3_stmt* sys = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO sys (gongneng, zhuangtai) VALUES (?1, ?2)", -1, &sys, nullptr);
    for (const auto& [key, value] : {std::pair{"gonggao3", version}, std::pair{"gonggao4", updatePage}}) {
      sqlite3_bind_text(sys, 1, key, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(sys, 2, value.c_str(), -1, SQLITE_TRANSIENT);
      ok = sqlite3_step(sys) == SQLITE_DONE && ok;
      sqlite3_reset(sys);
    }
    sqlite3_finalize(sys);
  }
  std::string indexError;
  if (ok && !heduo::server::BuildTitleIndex(db, indexError)) {
    std::cerr << "heduo-poem-import: the title index: " << indexError << "\n";
    ok = false;
  }
  if (ok && !heduo::server::RecordTableCounts(db, indexError)) {
    std::cerr << "heduo-poem-import: the row counts: " << indexError << "\n";
    ok = false;
  }
  ok = ok && Exec(db, "COMMIT; ANALYZE");
  sqlite3_close(db);
  if (!ok || stats.poems == 0) {
    if (ok) std::cerr << "heduo-poem-import: no poems found under " << dist << "\n";
    fs::remove(temp, ec);
    return 1;
  }
  fs::rename(temp, out, ec);
  if (ec) {
    std::cerr << "heduo-poem-import: cannot move the collection to " << out << ": " << ec.message() << "\n";
    return 1;
  }
  std::cerr << "heduo-poem-import: " << stats.poems << " poems from " << stats.files << " files ("
            << stats.skipped << " repeats skipped)";
  for (const auto& [dynasty, count] : stats.perDynasty) std::cerr << "; " << kDynastyNames[dynasty] << " " << count;
  std::cerr << "\n";
  return 0;
}
