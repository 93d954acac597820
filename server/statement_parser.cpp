#include "server/statement_parser.h"
#include "engine/ascii.h"

#include <array>
#include <vector>

namespace heduo::server {
namespace {

enum class Kind { Word, Number, String, Star, Equals };

struct Token {
  Kind kind;
  std::string text;  // words in lower case; strings unquoted (GBK)
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Cuts the statement into tokens; nothing at the first byte that belongs to
// no token (punctuation, comments, a second statement, text outside quotes).
std::optional<std::vector<Token>> Tokenize(std::string_view s) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (IsBlank(c)) {
      ++i;
    } else if (IsLetter(c)) {
      std::string word;
      while (i < s.size() && (IsLetter(s[i]) || engine::IsAsciiDigit(s[i]))) {
        word += engine::LowerAscii(s[i++]);
      }
      tokens.push_back({Kind::Word, std::move(word)});
    } else if (engine::IsAsciiDigit(c)) {
      std::string number;
      while (i < s.size() && engine::IsAsciiDigit(s[i])) number += s[i++];
      // A number runs into a letter only in something like "6or"; refuse it.
      if (i < s.size() && IsLetter(s[i])) return std::nullopt;
      tokens.push_back({Kind::Number, std::move(number)});
    } else if (c == '\'') {
      std::string value;
      ++i;
      bool closed = false;
      while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b >= 0x80) {
          if (i + 1 >= s.size()) return std::nullopt;
          value += s[i];
          value += s[i + 1];
          i += 2;
        } else if (s[i] == '\'') {
          if (i + 1 < s.size() && s[i + 1] == '\'') {
            value += '\'';
            i += 2;
          } else {
            ++i;
            closed = true;
            break;
          }
        } else if (b < 0x20) {
          return std::nullopt;
        } else {
          value += s[i++];
        }
      }
      if (!closed || !gbk::IsValid(value)) return std::nullopt;
      tokens.push_back({Kind::String, std::move(value)});
    } else if (c == '*') {
      tokens.push_back({Kind::Star, "*"});
      ++i;
    } else if (c == '=') {
      tokens.push_back({Kind::Equals, "="});
      ++i;
    } else {
      return std::nullopt;
    }
  }
  return tokens;
}

struct TableInfo {
  Table table;
  const char* name;
  std::array<const char*, 4> columns;  // nullptr after the last
};

constexpr TableInfo kTables[] = {
    {Table::Zuo, "zuo", {"zuo", "z_id", "n_id", nullptr}},
    {Table::Poem, "poem", {"title", "content", "id1", "id2"}},
    {Table::Sys, "sys", {"gongneng", "zhuangtai", nullptr, nullptr}},
};

class Reader {
 public:
  explicit Reader(const std::vector<Token>& tokens) : tokens_(tokens) {}
  bool Word(std::string_view w) { return Take(Kind::Word, w); }
  bool Equals() { return Take(Kind::Equals, "="); }
  const Token* Next(Kind kind) {
    if (pos_ < tokens_.size() && tokens_[pos_].kind == kind) return &tokens_[pos_++];
    return nullptr;
  }
  bool Number(long long& out) {
    const Token* t = Next(Kind::Number);
    if (!t || t->text.size() > 9) return false;
    out = std::stoll(t->text);
    return true;
  }
  bool AtEnd() const { return pos_ == tokens_.size(); }

 private:
  bool Take(Kind kind, std::string_view text) {
    if (pos_ < tokens_.size() && tokens_[pos_].kind == kind && tokens_[pos_].text == text) {
      ++pos_;
      return true;
    }
    return false;
  }
  const std::vector<Token>& tokens_;
  std::size_t pos_ = 0;
};

// "like '%TEXT%'": the text between the two percent signs.
bool ContainsPattern(Reader& r, GbkText& text) {
  const Token* pattern = nullptr;
  if (!r.Word("like") || !(pattern = r.Next(Kind::String))) return false;
  const std::string& p = pattern->text;
  if (p.size() < 2 || p.front() != '%' || p.back() != '%') return false;
  text = GbkText(p.substr(1, p.size() - 2));
  return true;
}

}  // namespace

const char* TableName(Table table) {
  for (const auto& t : kTables)
    if (t.table == table) return t.name;
  return "";
}

std::optional<ServiceQuery> ParseStatement(std::string_view statement) {
  const auto tokens = Tokenize(statement);
  if (!tokens) return std::nullopt;
  Reader r(*tokens);
  ServiceQuery q;
  if (!r.Word("select")) return std::nullopt;
  std::string field;
  if (r.Next(Kind::Star)) {
    field = "*";
  } else if (const Token* w = r.Next(Kind::Word)) {
    field = w->text;
  } else {
    return std::nullopt;
  }
  if (!r.Word("from")) return std::nullopt;
  const Token* tableWord = r.Next(Kind::Word);
  if (!tableWord) return std::nullopt;
  const TableInfo* info = nullptr;
  for (const auto& t : kTables)
    if (tableWord->text == t.name) info = &t;
  if (!info) return std::nullopt;
  q.table = info->table;
  if (field == "*") {
    q.column = info->columns[0];
  } else {
    for (const char* c : info->columns)
      if (c && field == c) q.column = c;
    if (q.column.empty()) return std::nullopt;
  }
  if (!r.Word("where")) return std::nullopt;

  switch (q.table) {
    case Table::Zuo:
      if (!r.Word("n_id") || !r.Equals() || !r.Number(q.a)) return std::nullopt;
      q.condition = Condition::Dynasty;
      break;
    case Table::Poem:
      if (r.Word("id1")) {
        if (!r.Equals() || !r.Number(q.a) || !r.Word("and") || !r.Word("id2") || !r.Equals() || !r.Number(q.b))
          return std::nullopt;
        q.condition = Condition::DynastyAndPoet;
        if (r.Word("and")) {
          if (!r.Word("title")) return std::nullopt;
          if (r.Equals()) {
            const Token* value = r.Next(Kind::String);
            if (!value) return std::nullopt;
            q.text = GbkText(value->text);
            q.condition = Condition::PoetAndTitle;
          } else if (!ContainsPattern(r, q.text)) {
            return std::nullopt;
          } else {
            q.condition = Condition::PoetAndTitleContains;
          }
        }
      } else if (r.Word("title")) {
        if (!ContainsPattern(r, q.text)) return std::nullopt;
        q.condition = Condition::TitleContains;
      } else {
        return std::nullopt;
      }
      break;
    case Table::Sys: {
      const Token* value = nullptr;
      if (!r.Word("gongneng") || !r.Equals() || !(value = r.Next(Kind::String))) return std::nullopt;
      q.text = GbkText(value->text);
      q.condition = Condition::Setting;
      break;
    }
  }
  if (!r.AtEnd()) return std::nullopt;
  return q;
}

GbkText StatementOf(const ServiceQuery& q) {
  auto quoted = [](std::string_view text) {
    std::string out = "'";
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size()) {
        out += text[i];
        out += text[++i];
      } else {
        out += text[i];
        if (text[i] == '\'') out += '\'';
      }
    }
    return out + "'";
  };
  std::string s = "select " + q.column + " from " + TableName(q.table) + " where ";
  switch (q.condition) {
    case Condition::Dynasty:
      s += " n_id=" + std::to_string(q.a);
      break;
    case Condition::DynastyAndPoet:
      s += "id1= " + std::to_string(q.a) + " and  id2= " + std::to_string(q.b);
      break;
    case Condition::PoetAndTitle:
      s += "id1= " + std::to_string(q.a) + " and  id2= " + std::to_string(q.b) + " and title=" + quoted(q.text);
      break;
    case Condition::PoetAndTitleContains:
      s += "id1= " + std::to_string(q.a) + " and  id2= " + std::to_string(q.b) + " and title like " +
           quoted("%" + q.text + "%");
      break;
    case Condition::TitleContains:
      s += " title like " + quoted("%" + q.text + "%");
      break;
    case Condition::Setting:
      s += "gongneng=" + quoted(q.text);
      break;
  }
  return GbkText(std::move(s));
}

}  // namespace heduo::server
