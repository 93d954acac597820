#include "services/classics_search.h"

#include <charconv>

#include "engine/numerology.h"
#include "net/http_post.h"
#include "net/text_extract.h"

namespace heduo::services {
namespace {

GbkText L(std::string_view utf8) { return gbk::Lit(utf8); }

struct FilterKey {
  const char* key;
  bool generate::NameFilterSettings::*flag;
};
constexpr FilterKey kFilterKeys[] = {{"common", &generate::NameFilterSettings::commonChars},
                                     {"omens", &generate::NameFilterSettings::noIllOmened},
                                     {"homophones", &generate::NameFilterSettings::noHomophoneTraps},
                                     {"tones", &generate::NameFilterSettings::mixedTones}};

std::optional<int> WholeNumber(std::string_view text) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// The fields of one answer line (tab-separated).
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  while (true) {
    const std::size_t tab = line.find('\t');
    out.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return out;
    line.remove_prefix(tab + 1);
  }
}

// A value as it may stand in a field of the answer: no tab or line break.
GbkText FieldText(std::string_view text) {
  GbkText out(text);
  for (char& c : out)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return out;
}

}  // namespace

const GbkText& SourceCaption(ClassicSource source) {
  static const GbkText captions[] = {L("诗经"), L("楚辞"), L("唐诗"), L("宋词"), L("全部")};
  return captions[static_cast<int>(source)];
}

std::string_view SourceKey(ClassicSource source) {
  static constexpr std::string_view keys[] = {"shijing", "chuci", "tangshi", "songci", "all"};
  return keys[static_cast<int>(source)];
}

std::optional<ClassicSource> SourceNamed(std::string_view text) {
  for (const ClassicSource s : kClassicSources)
    if (text == SourceKey(s) || text == SourceCaption(s)) return s;
  return std::nullopt;
}

std::string ClassicsQueryForm(const ClassicsQuery& q) {
  std::string filters;
  for (const FilterKey& f : kFilterKeys)
    if (q.filters.*f.flag) filters += (filters.empty() ? "" : ",") + std::string(f.key);
  return "surname=" + net::PercentEncode(q.surname) + "&sex=" + (q.sex == generate::Sex::Male ? "m" : "f") +
         "&source=" + std::string(SourceKey(q.source)) + "&count=" + std::to_string(q.count) +
         "&min=" + std::to_string(q.minScore) + "&filters=" + filters +
         "&avoid=" + net::PercentEncode(generate::DistinctChineseChars(q.filters.avoidChars));
}

std::optional<ClassicsQuery> ReadClassicsQuery(const std::function<GbkText(std::string_view)>& field,
                                               GbkText& problem) {
  ClassicsQuery q;
  q.surname = field("surname");
  if (generate::CheckSurname(q.surname) != generate::SurnameProblem::None) {
    problem = L("姓氏须是一到两个汉字");
    return std::nullopt;
  }
  const GbkText sex = field("sex");
  if (sex != "m" && sex != "f") {
    problem = L("性别须是男或女");
    return std::nullopt;
  }
  q.sex = sex == "m" ? generate::Sex::Male : generate::Sex::Female;
  const GbkText source = field("source");
  const auto named = source.empty() ? std::optional(ClassicSource::All) : SourceNamed(source);
  if (!named) {
    problem = L("出处须是诗经、楚辞、唐诗、宋词或全部");
    return std::nullopt;
  }
  q.source = *named;
  const GbkText count = field("count"), least = field("min");
  const auto n = count.empty() ? std::optional(kDefaultClassicCount) : WholeNumber(count);
  const auto s = least.empty() ? std::optional(0) : WholeNumber(least);
  if (!n || *n < 1 || *n > kMaxClassicCount) {
    problem = L("名字个数须在1到") + gbk::Number(kMaxClassicCount) + L("之间");
    return std::nullopt;
  }
  if (!s || *s < 0 || *s > 100) {
    problem = L("最低分须在0到100之间");
    return std::nullopt;
  }
  q.count = *n;
  q.minScore = *s;
  const GbkText filterList = field("filters");
  std::string_view filters = filterList;
  while (!filters.empty()) {
    const std::size_t comma = filters.find(',');
    const std::string_view key = filters.substr(0, comma);
    filters = comma == std::string_view::npos ? std::string_view() : filters.substr(comma + 1);
    bool known = false;
    for (const FilterKey& f : kFilterKeys)
      if (key == f.key) known = q.filters.*f.flag = true;
    if (!known) {
      problem = L("不认识的筛选条件：") + FieldText(key);
      return std::nullopt;
    }
  }
  q.filters.avoidChars = generate::DistinctChineseChars(field("avoid"));
  if (q.filters.avoidChars.size() / 2 > kMaxAvoidChars) {
    problem = L("忌用字最多") + gbk::Number(kMaxAvoidChars) + L("个");
    return std::nullopt;
  }
  return q;
}

std::array<GbkText, kClassicColumns> ClassicRow(const ClassicName& n) {
  return {n.name, engine::ScoreLabel(gbk::Number(n.score)), n.reading, n.line, n.title, n.poet, n.gloss};
}

GbkText ClassicsAnswerText(const std::vector<ClassicName>& names) {
  GbkText out = "OK\t" + gbk::Number(names.size()) + "\r\n";
  for (const ClassicName& n : names)
    out += FieldText(n.name) + "\t" + gbk::Number(n.score) + "\t" + FieldText(n.reading) + "\t" + FieldText(n.line) +
           "\t" + FieldText(n.title) + "\t" + FieldText(n.poet) + "\t" + FieldText(n.gloss) + "\r\n";
  return out;
}

GbkText ClassicsProblemText(std::string_view problem) { return "ERR\t" + FieldText(problem) + "\r\n"; }

ClassicsAnswer ReadClassicsAnswer(std::string_view text) {
  ClassicsAnswer a;
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t eol = text.find("\r\n");
    lines.push_back(text.substr(0, eol));
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 2);
  }
  const auto head = lines.empty() ? std::vector<std::string_view>() : Fields(lines[0]);
  if (head.size() == 2 && head[0] == "ERR") {
    a.problem = GbkText(head[1]);
    return a;
  }
  const auto count = head.size() == 2 && head[0] == "OK" ? WholeNumber(head[1]) : std::nullopt;
  if (!count || static_cast<std::size_t>(*count) != lines.size() - 1) {
    a.problem = L("起名服务的回答无法识别");
    return a;
  }
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto f = Fields(lines[i]);
    const auto score = f.size() == 6 || f.size() == 7 ? WholeNumber(f[1]) : std::nullopt;
    if (!score) {
      a.problem = L("起名服务的回答无法识别");
      a.names.clear();
      return a;
    }
    a.names.push_back({GbkText(f[0]), *score, GbkText(f[2]), GbkText(f[3]), GbkText(f[4]), GbkText(f[5]),
                       f.size() == 7 ? GbkText(f[6]) : GbkText()});
  }
  a.ok = true;
  return a;
}

std::string ClassicsUrl(const net::ServiceSettings& settings) {
  return net::NormalizeBaseAddress(settings.baseAddress) + "classics";
}

ClassicsAnswer SearchClassics(const net::ServiceSettings& settings, const ClassicsQuery& query,
                              net::RequestWait* wait) {
  const std::string reply =
      net::PostToService(ClassicsUrl(settings), ClassicsQueryForm(query), settings.timeoutSeconds, wait,
                         net::kDefaultMaxReplyBytes, nullptr, true);  // a 503 says why in its ERR line
  if (reply.empty()) {
    ClassicsAnswer a;
    a.problem = L("起名服务没有回答（") + GbkText(ClassicsUrl(settings)) + L("）");
    return a;
  }
  return ReadClassicsAnswer(reply);
}

}  // namespace heduo::services
