#include "generate/english_names.h"

#include <algorithm>

#include "engine/gbk_lines.h"
#include "resources/resources.h"

namespace heduo::generate {
namespace {

// Every origin the two lists name, longest first so that 古英语 is taken
// before a shorter origin it might start with.
const std::vector<GbkText>& Origins() {
  static const std::vector<GbkText> origins = [] {
    std::vector<GbkText> o;
    for (const char* utf8 : {"希伯来", "古英语", "古德语", "古法语", "古北欧", "希腊", "拉丁", "盖尔", "法国", "威尔士",
                             "爱尔兰", "西班牙", "苏格兰", "意大利", "德国", "凯尔特", "斯拉夫", "英国", "瑞典", "阿拉伯",
                             "波斯", "梵语", "俄罗斯"})
      o.push_back(gbk::Lit(utf8));
    std::stable_sort(o.begin(), o.end(), [](const GbkText& a, const GbkText& b) { return a.size() > b.size(); });
    return o;
  }();
  return origins;
}

// The length of the origin starting at `at`, 0 when none does.
std::size_t OriginAt(std::string_view text, std::size_t at) {
  for (const GbkText& o : Origins())
    if (text.substr(at, o.size()) == o) return o.size();
  return 0;
}

// The byte length of the character at `at` (GBK: two bytes from 0x81 on).
std::size_t CharLength(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]) >= 0x81 && at + 1 < text.size() ? 2 : 1;
}

}  // namespace

EnglishNameParts SplitEnglishName(std::string_view line) {
  EnglishNameParts parts;
  std::size_t nameEnd = 0;
  while (nameEnd < line.size() && static_cast<unsigned char>(line[nameEnd]) < 0x80) ++nameEnd;
  parts.name = GbkText(line.substr(0, nameEnd));
  const std::string_view rest = line.substr(nameEnd);
  if (rest.empty()) return parts;
  const GbkText comma = gbk::Lit("，");
  for (std::size_t at = CharLength(rest, 0); at < rest.size(); at += CharLength(rest, at)) {
    std::size_t end = at + OriginAt(rest, at);
    if (end == at) continue;
    // Two origins joined by a comma: 希腊，拉丁.
    while (rest.substr(end, comma.size()) == comma) {
      const std::size_t more = OriginAt(rest, end + comma.size());
      if (more == 0) break;
      end += comma.size() + more;
    }
    parts.transliteration = GbkText(rest.substr(0, at));
    parts.origin = GbkText(rest.substr(at, end - at));
    parts.meaning = GbkText(rest.substr(end));
    return parts;
  }
  parts.transliteration = GbkText(rest);
  return parts;
}

const std::vector<GbkText>& EnglishNames(Sex sex) {
  static const std::vector<GbkText> male = engine::GbkLines(resources::EnglishMale());
  static const std::vector<GbkText> female = engine::GbkLines(resources::EnglishFemale());
  return sex == Sex::Male ? male : female;
}

}  // namespace heduo::generate
