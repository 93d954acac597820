#include "server/fortune/page_kit.h"

#include <charconv>

#include "resources/resources.h"
#include "net/text_extract.h"

namespace heduo::resources::embedded {
HEDUO_DECLARE_EMBEDDED(fortune_constellation_tsv)
HEDUO_DECLARE_EMBEDDED(fortune_blood_types_tsv)
HEDUO_DECLARE_EMBEDDED(fortune_zodiac_tsv)
HEDUO_DECLARE_EMBEDDED(fortune_number_luck_tsv)
HEDUO_DECLARE_EMBEDDED(fortune_fingerprint_tsv)
HEDUO_DECLARE_EMBEDDED(fortune_gender_tsv)
HEDUO_DECLARE_EMBEDDED(fortune_name_test_tsv)
HEDUO_DECLARE_EMBEDDED(fortune_acrostic_tsv)
HEDUO_DECLARE_EMBEDDED(fortune_famous_poets_tsv)
#undef HEDUO_FORTUNE_TEXT
}  // namespace heduo::resources::embedded

namespace heduo::server::fortune {

Form::Form(std::string_view body) {
  while (!body.empty()) {
    const std::size_t amp = body.find('&');
    const std::string_view part = body.substr(0, amp);
    body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
    if (part.empty()) continue;
    const std::size_t eq = part.find('=');
    Field f;
    f.name = net::PercentDecode(part.substr(0, eq));
    if (eq == std::string_view::npos) f.bare = true;
    else f.value = net::PercentDecode(part.substr(eq + 1));
    fields_.push_back(std::move(f));
  }
}

GbkText Form::Value(std::string_view name) const {
  for (const Field& f : fields_)
    if (!f.bare && f.name == name) return f.value;
  return {};
}

bool Form::HasBareField(std::string_view name) const {
  for (const Field& f : fields_)
    if (f.bare && f.name == name) return true;
  return false;
}

TextTable::TextTable(std::string_view utf8) {
  resources::ForEachTsvRow(utf8, [&](std::string_view line) {
    Row row;
    std::size_t column = 0;
    while (true) {
      const std::size_t tab = line.find('\t');
      GbkText field = gbk::Lit(line.substr(0, tab));
      if (column == 0) row.kind = std::move(field);
      else if (column == 1) row.key = std::move(field);
      else row.fields.push_back(std::move(field));
      ++column;
      if (tab == std::string_view::npos) break;
      line.remove_prefix(tab + 1);
    }
    rows_.push_back(std::move(row));
  });
}

const TextTable::Row* TextTable::Find(std::string_view kind, std::string_view key) const {
  for (const Row& row : rows_)
    if (row.kind == kind && row.key == key) return &row;
  return nullptr;
}

const GbkText& TextTable::Field(std::string_view kind, std::string_view key, std::size_t field) const {
  static const GbkText none;
  const Row* row = Find(kind, key);
  return row && field < row->fields.size() ? row->fields[field] : none;
}

std::vector<const TextTable::Row*> TextTable::RowsOf(std::string_view kind) const {
  std::vector<const Row*> out;
  for (const Row& row : rows_)
    if (row.kind == kind) out.push_back(&row);
  return out;
}

#define HEDUO_FORTUNE_TABLE(function, name)                                         \
  const TextTable& function() {                                                     \
    static const TextTable table(std::string_view(resources::embedded::name, resources::embedded::name##_size)); \
    return table;                                                                   \
  }
HEDUO_FORTUNE_TABLE(ConstellationTexts, fortune_constellation_tsv)
HEDUO_FORTUNE_TABLE(BloodTypeTexts, fortune_blood_types_tsv)
HEDUO_FORTUNE_TABLE(ZodiacTexts, fortune_zodiac_tsv)
HEDUO_FORTUNE_TABLE(NumberLuckTexts, fortune_number_luck_tsv)
HEDUO_FORTUNE_TABLE(FingerprintTexts, fortune_fingerprint_tsv)
HEDUO_FORTUNE_TABLE(GenderTexts, fortune_gender_tsv)
HEDUO_FORTUNE_TABLE(NameTestTexts, fortune_name_test_tsv)
HEDUO_FORTUNE_TABLE(AcrosticTexts, fortune_acrostic_tsv)
HEDUO_FORTUNE_TABLE(FamousPoetTexts, fortune_famous_poets_tsv)
#undef HEDUO_FORTUNE_TABLE

const NumberReading& ReadingOfNumber(long long number) {
  static const std::vector<NumberReading> table = [] {
    std::vector<NumberReading> t(82);
    resources::ForEachTsvRow(resources::N81Tsv(), [&](std::string_view line) {
      const auto f = resources::SplitTabs<5>(line);
      int n = 0;
      std::from_chars(f[0].data(), f[0].data() + f[0].size(), n);
      if (n >= 1 && n <= 81)
        t[static_cast<std::size_t>(n)] = {gbk::Lit(f[1]), gbk::Lit(f[2]), gbk::Lit(f[3]), gbk::Lit(f[4])};
    });
    return t;
  }();
  return table[(number >= 1 && number <= 81) ? static_cast<std::size_t>(number) : 0];
}

GbkText L(std::string_view utf8) { return gbk::Lit(utf8); }

std::vector<std::string_view> GbkChars(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const bool pair = lead >= 0x80 && i + 1 < text.size() &&
                      gbk::DecodePair(lead, static_cast<unsigned char>(text[i + 1])) != 0;
    const std::size_t len = pair ? 2 : 1;
    out.push_back(text.substr(i, len));
    i += len;
  }
  return out;
}

bool IsHanzi(std::string_view ch) {
  if (ch.size() != 2) return false;
  const char32_t cp = gbk::DecodePair(static_cast<unsigned char>(ch[0]), static_cast<unsigned char>(ch[1]));
  return (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0xF900 && cp <= 0xFAFF);
}

GbkText Shown(std::string_view text, std::size_t maxChars) {
  GbkText out;
  std::size_t count = 0;
  for (const std::string_view ch : GbkChars(text)) {
    if (count == maxChars) {
      out += L("……");
      break;
    }
    ++count;
    if (ch.size() == 2) {
      out.append(ch);
      continue;
    }
    const auto b = static_cast<unsigned char>(ch[0]);
    if (b >= 0x80) out += '?';
    else if (b < 0x20 || b == 0x7F) out += ' ';
    else if (b == '<' || b == '>' || b == '&') {
      // The full-width form: 0xA3 followed by the byte with its high bit set.
      out += '\xA3';
      out += static_cast<char>(b | 0x80);
    } else out += static_cast<char>(b);
  }
  return out;
}

GbkText Page(std::string_view title, std::string_view body) {
  GbkText out = "<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
                "<title>";
  out.append(title).append(L(" - 禾朵起名")).append("</title></head>\n<body>\n");
  out.append(body);
  out += "\n</body></html>\n";
  return out;
}

GbkText WordForScore(const TextTable& table, std::string_view kind, int score) {
  for (const TextTable::Row* row : table.RowsOf(kind)) {
    int least = 0;
    std::from_chars(row->key.data(), row->key.data() + row->key.size(), least);
    if (score >= least && !row->fields.empty()) return row->fields[0];
  }
  return {};
}

GbkText ReplaceAll(std::string_view text, std::string_view what, std::string_view with) {
  if (what.empty()) return GbkText(text);
  GbkText out;
  std::size_t pos = 0;
  for (std::size_t hit = text.find(what); hit != std::string_view::npos; hit = text.find(what, pos)) {
    out.append(text.substr(pos, hit - pos)).append(with);
    pos = hit + what.size();
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace heduo::server::fortune
