#include "services/poetry_browser.h"

#include <string>

#include "engine/text_ops.h"

namespace heduo::services {

const GbkText& DynastyCaption(int number) {
  static const std::array<GbkText, kDynastyCount + 1> captions = {
      GbkText(),           gbk::Lit("1.先秦"), gbk::Lit("2.汉"),  gbk::Lit("3.魏晋"), gbk::Lit("4.南北朝"),
      gbk::Lit("5.隋"),    gbk::Lit("6.唐"),   gbk::Lit("7.宋"),  gbk::Lit("8.元"),   gbk::Lit("9.辽"),
      gbk::Lit("10.金"),   gbk::Lit("11.明"),  gbk::Lit("12.清"), gbk::Lit("13.现当代"), gbk::Lit("14.不详")};
  return captions[number >= 1 && number <= kDynastyCount ? number : 0];
}

std::vector<PoetRow> LoadPoets(net::RemoteDataService& service, std::string_view dynasty) {
  const GbkText condition = " n_id=" + GbkText(dynasty);
  const auto names = net::ReplyValues(service.RemoteQuery("zuo", "zuo", condition));
  const auto ids = net::ReplyValues(service.RemoteQuery("zuo", "z_id", condition));
  std::vector<PoetRow> rows;
  rows.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) rows.push_back({i < ids.size() ? ids[i] : GbkText(), names[i]});
  return rows;
}

std::vector<GbkText> LoadTitles(net::RemoteDataService& service, std::string_view dynasty,
                                std::string_view poetId) {
  return net::ReplyValues(
      service.RemoteQuery("poem", "title", "id1= " + GbkText(dynasty) + " and  id2= " + GbkText(poetId)));
}

GbkText TitleCondition(std::string_view title) {
  return " title like '%" + net::QuoteLiteralText(title) + "%'";
}

GbkText PoemText(std::string_view content, std::string_view linkHost) {
  GbkText text;
  if (content.empty()) return text;
  std::size_t start = 0;
  while (true) {
    const std::size_t br = content.find("<br>", start);
    text.append(content.substr(start, br == std::string_view::npos ? std::string_view::npos : br - start));
    text += "\r\n";
    if (br == std::string_view::npos) break;
    start = br + 4;
  }
  const GbkText link = "\n<a href=\"http://" + GbkText(linkHost) +
                       "/\" style=\"text-decoration: none\"><font color=\"#000000\">" + gbk::Lit("免费") +
                       "</font></a>";
  return engine::ReplacePairs(text, {{link, ""}});
}

GbkText LoadPoem(net::RemoteDataService& service, std::string_view title, std::string_view linkHost) {
  return PoemText(service.RemoteValue("poem", "content", TitleCondition(title)), linkHost);
}

}  // namespace heduo::services

namespace heduo::services {

GbkText PoetTitleCondition(std::string_view dynasty, std::string_view poetId, std::string_view title) {
  return "id1= " + GbkText(dynasty) + " and  id2= " + GbkText(poetId) + " and title='" +
         net::QuoteLiteralText(title) + "'";
}

GbkText PoetTitleContainsCondition(std::string_view dynasty, std::string_view poetId, std::string_view title) {
  return "id1= " + GbkText(dynasty) + " and  id2= " + GbkText(poetId) + " and title like '%" +
         net::QuoteLiteralText(title) + "%'";
}

GbkText LoadPoetPoem(net::RemoteDataService& service, std::string_view dynasty, std::string_view poetId,
                     std::string_view title, std::string_view linkHost) {
  GbkText content = service.RemoteValue("poem", "content", PoetTitleCondition(dynasty, poetId, title));
  if (content.empty())
    content = service.RemoteValue("poem", "content", PoetTitleContainsCondition(dynasty, poetId, title));
  return PoemText(content, linkHost);
}

GbkText FindPoetPoem(net::RemoteDataService& service, std::string_view poetName, std::string_view title,
                     std::string_view linkHost, std::string_view dynasty) {
  for (int n = 1; n <= kDynastyCount; ++n) {
    const std::string number = std::to_string(n);
    if (!dynasty.empty() && dynasty != number) continue;
    for (const PoetRow& poet : LoadPoets(service, number)) {
      if (poet.name != poetName || poet.id.empty()) continue;
      GbkText text = LoadPoetPoem(service, number, poet.id, title, linkHost);
      if (!text.empty()) return text;
    }
  }
  return {};
}

}  // namespace heduo::services
