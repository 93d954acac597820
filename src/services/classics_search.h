// Names from the classics: two-character given names whose characters stand
// in order in one line of a poem of the data service's collection, found by
// the service (heduo-data-server's page "classics", beside the data
// service's script) and shown with the line, the poem's title and poet.
//
// The exchange is a form posted to the page and a GBK text answered:
//
//   request  surname=<GBK>&sex=m|f&source=shijing|chuci|tangshi|songci|all
//            &count=N&min=S&filters=common,omens,homophones,tones&avoid=<GBK>
//            (every value percent-encoded; filters lists the ones on)
//   answer   OK<TAB>n<CR LF>, then n lines of
//            name<TAB>score<TAB>reading<TAB>line<TAB>title<TAB>poet<TAB>gloss<CR LF>
//            (an older service sends the first six fields only)
//   or       ERR<TAB>message<CR LF> (a sentence in Chinese for the person)
//
// How the service finds and ranks the names is written down in
// server/classics/classics_index.h.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gbk_text.h"
#include "generate/classic.h"
#include "generate/name_filters.h"
#include "net/remote_service.h"

namespace heduo::services {

enum class ClassicSource { Shijing, Chuci, Tangshi, Songci, All };
inline constexpr ClassicSource kClassicSources[] = {ClassicSource::Shijing, ClassicSource::Chuci,
                                                    ClassicSource::Tangshi, ClassicSource::Songci, ClassicSource::All};

// 诗经, 楚辞, 唐诗, 宋词 and 全部 (GBK).
const GbkText& SourceCaption(ClassicSource source);
// The source's key in the form: shijing, chuci, tangshi, songci, all.
std::string_view SourceKey(ClassicSource source);
// The source of a key, or of a caption (GBK); "all" also stands for 全部.
std::optional<ClassicSource> SourceNamed(std::string_view keyOrCaption);

inline constexpr int kDefaultClassicCount = 50;
inline constexpr int kMaxClassicCount = 500;
// The longest own list of characters to avoid a search carries.
inline constexpr std::size_t kMaxAvoidChars = 2000;

struct ClassicsQuery {
  GbkText surname;  // one or two Chinese characters
  generate::Sex sex = generate::Sex::Male;
  ClassicSource source = ClassicSource::All;
  int count = kDefaultClassicCount;  // 1 ... kMaxClassicCount
  int minScore = 0;                  // only names scoring at least this (0 ... 100)
  generate::NameFilterSettings filters;
};

// The form the client posts.
std::string ClassicsQueryForm(const ClassicsQuery& query);
// The query of a form, read through `field` (the decoded value of a field,
// empty when missing); nullopt with `problem` set (GBK, for the person) when
// a value is missing or out of range.
std::optional<ClassicsQuery> ReadClassicsQuery(const std::function<GbkText(std::string_view)>& field, GbkText& problem);

// One name found.
struct ClassicName {
  GbkText name;     // family name + the two characters
  int score = 0;    // the name score
  GbkText reading;  // the whole name's reading, syllables separated by a blank
  GbkText line;     // the line of the poem holding the two characters
  GbkText title, poet;
  GbkText gloss;  // what the two characters bring to the name (字：释义；字：释义)
  bool operator==(const ClassicName&) const = default;
};

// The columns a list shows: name, score label (【 95分】), reading, line,
// title, poet, gloss.
inline constexpr std::size_t kClassicColumns = 7;
std::array<GbkText, kClassicColumns> ClassicRow(const ClassicName& name);

// The service's answers.
GbkText ClassicsAnswerText(const std::vector<ClassicName>& names);
GbkText ClassicsProblemText(std::string_view problem);

struct ClassicsAnswer {
  bool ok = false;
  std::vector<ClassicName> names;
  GbkText problem;  // when not ok: what went wrong, for the person (GBK)
};
ClassicsAnswer ReadClassicsAnswer(std::string_view text);

// The page's address: the data service's base address + "classics".
std::string ClassicsUrl(const net::ServiceSettings& settings);

// One search over the network; it blocks for up to the settings' time-out,
// so windows run it on a worker thread. A service that does not answer, or
// answers something else, is a problem saying so.
ClassicsAnswer SearchClassics(const net::ServiceSettings& settings, const ClassicsQuery& query,
                              net::RequestWait* wait = nullptr);

}  // namespace heduo::services
