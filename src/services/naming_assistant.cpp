#include "services/naming_assistant.h"

#include "calendar/day_master_strength.h"
#include "engine/element.h"

namespace heduo::services {
namespace {

// How many names of the classics the assistant weighs against the table's.
constexpr int kClassicsAsked = 300;

generate::ElementWish WishOf(const calendar::NamingElements& naming) {
  generate::ElementWish wish;
  if (!naming.valid) return wish;
  for (const engine::Element e : naming.favourable) wish.favoured[static_cast<std::size_t>(e)] = true;
  for (const engine::Element e : naming.unfavourable) wish.unfavoured[static_cast<std::size_t>(e)] = true;
  return wish;
}

}  // namespace

std::optional<AssistantSourceChoice> AssistantSourceNamed(std::string_view text) {
  if (text == "all" || text == gbk::Lit("全部")) return AssistantSourceChoice{};
  if (text == "table" || text == gbk::Lit("常用"))
    return AssistantSourceChoice{generate::AssistantSource::Table, ClassicSource::All};
  if (const auto book = SourceNamed(text); book && *book != ClassicSource::All)
    return AssistantSourceChoice{generate::AssistantSource::Classics, *book};
  return std::nullopt;
}

generate::ElementWish ElementWishOf(const calendar::DateTime& birth) {
  return WishOf(calendar::NamingElementsOf(birth));
}

AssistantResult RunAssistant(const net::ServiceSettings& settings, const AssistantInput& in) {
  AssistantResult result;
  generate::AssistantRequest request;
  request.surname = in.surname;
  request.sex = in.sex;
  request.count = in.count;
  request.batch = in.batch;
  request.avoidChars = in.avoidChars;
  request.source = in.source.source;
  if (in.birth) {
    // The report's verdict: its elements and its own plain sentence.
    const calendar::NamingElements naming = calendar::NamingElementsOf(*in.birth);
    request.wish = WishOf(naming);
    result.basis = naming.sentence;
  }

  std::vector<generate::ClassicsOffer> offers;
  if (in.source.source != generate::AssistantSource::Table) {
    ClassicsQuery query;
    query.surname = in.surname;
    query.sex = in.sex;
    query.source = in.source.book;
    query.count = kClassicsAsked;
    query.filters.commonChars = query.filters.noIllOmened = query.filters.noHomophoneTraps =
        query.filters.mixedTones = true;
    query.filters.avoidChars = in.avoidChars;
    const ClassicsAnswer answer = SearchClassics(settings, query);
    if (answer.ok) {
      const bool ancient = in.source.book == ClassicSource::Shijing || in.source.book == ClassicSource::Chuci;
      for (const ClassicName& n : answer.names)
        offers.push_back({GbkText(std::string_view(n.name).substr(in.surname.size())), n.line, n.title, n.poet,
                          ancient});
    } else if (in.source.source == generate::AssistantSource::Classics) {
      result.ok = false;
      result.note = gbk::Lit("没能取到古典名句：") + answer.problem;
      return result;
    } else {
      result.note = gbk::Lit("没能取到古典名句（") + answer.problem + gbk::Lit("），下面只列常用字里的名字。");
    }
  }
  result.names = generate::Suggest(request, offers);
  if (result.names.empty()) {
    result.note = gbk::Lit("没有找到合适的名字：可以换一个出处，或少列几个忌用字。");
    if (in.batch > 0) result.note = gbk::Lit("这一批之后没有更多的名字了。");
  }
  return result;
}

}  // namespace heduo::services
