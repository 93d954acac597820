// The naming assistant as the page "为宝宝起名" and heduo-cli suggest run it:
// the child's favourable elements from the birth moment, the names from the
// classics asked of the data service, and the ranking of
// generate/naming_assistant.h over them and the table of name characters.
#pragma once

#include <optional>
#include <vector>

#include "calendar/chinese_calendar.h"
#include "generate/naming_assistant.h"
#include "net/remote_service.h"
#include "services/classics_search.h"

namespace heduo::services {

// Where the names come from, as a person chooses: everything (the table and
// every book), one book of the classics, or the table alone (常用).
struct AssistantSourceChoice {
  generate::AssistantSource source = generate::AssistantSource::All;
  ClassicSource book = ClassicSource::All;  // for the classics
};
// all / 全部, 诗经, 楚辞, 唐诗, 宋词, 常用 (GBK or ASCII key); nothing for another text.
std::optional<AssistantSourceChoice> AssistantSourceNamed(std::string_view text);

struct AssistantInput {
  GbkText surname;
  generate::Sex sex = generate::Sex::Male;
  std::optional<calendar::DateTime> birth;  // none: names without the elements
  AssistantSourceChoice source;
  int count = 20;
  int batch = 0;
  GbkText avoidChars;
};

struct AssistantResult {
  std::vector<generate::Suggestion> names;
  // With a birth moment: the plain sentence the report gives as the basis
  // for naming ("宝宝的本命五行属火，…名字宜带水、金，少用木、火、土。");
  // empty without one.
  GbkText basis;
  // A line for the person when the classics could not be asked (the names
  // then come from the table alone), or why there are no names at all.
  GbkText note;
  bool ok = true;  // false: nothing could be listed (note says why)
};

// The favourable and unfavourable elements of a birth moment, as the report
// names them for naming (calendar::NamingElementsOf).
generate::ElementWish ElementWishOf(const calendar::DateTime& birth);

// Runs the assistant; asks the data service (it blocks up to the settings'
// time-out: windows call it on a worker thread).
AssistantResult RunAssistant(const net::ServiceSettings& settings, const AssistantInput& input);

}  // namespace heduo::services
