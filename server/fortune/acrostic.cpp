#include "server/fortune/acrostic.h"

#include <map>

#include "server/fortune/page_kit.h"
#include "server/fortune/verse_index.h"

namespace heduo::server::fortune {
namespace {

const char* const kRed = "<font style=\"color:red\">";

// An item the program shows: the marked text in red, then the rest.
GbkText Item(std::string_view before, std::string_view marked, std::string_view after) {
  GbkText out = "<li>";
  out.append(before).append(kRed).append(marked).append("</font>").append(after).append("</li>\n");
  return out;
}

GbkText Tip(std::string_view text) { return Item("", L("提示"), L("：") + GbkText(text)); }

}  // namespace

GbkText AcrosticPage(std::string_view body, const VerseIndex* index) {
  const Form form(body);
  const TextTable& t = AcrosticTexts();
  const GbkText typed = form.Value("yingcz"), size = form.Value("cipaiid"), mode = form.Value("poemC_type");
  const int length = size == "5" ? 5 : size == "7" ? 7 : 0;
  const bool knownMode = mode == "cangtou" || mode == "cangzhong" || mode == "cangwei";
  const VersePlace place = mode == "cangzhong" ? VersePlace::Middle
                           : mode == "cangwei" ? VersePlace::Tail
                                               : VersePlace::Head;

  GbkText items;
  std::size_t used = 0;
  GbkText skipped;
  bool tooMany = false;
  std::map<GbkText, std::size_t> seen;  // character -> lines given so far
  for (const std::string_view ch : GbkChars(typed)) {
    if (ch == " " || ch == L("　")) continue;
    if (!IsHanzi(ch)) {
      if (skipped.size() < 64) skipped.append(ch);
      continue;
    }
    if (used == kMaxAcrosticCharacters) {
      tooMany = true;
      break;
    }
    ++used;
    if (!length || !knownMode) continue;
    const std::vector<Verse>* verses = index ? index->Find(ch, length, place) : nullptr;
    if (!index) {
      items += Item("", ch, L("：") + t.Field("text", "noindex"));
    } else if (!verses || verses->empty()) {
      GbkText none = t.Field("text", "none");
      none = ReplaceAll(none, "%s", t.Field("place", std::to_string(static_cast<int>(place))));
      none = ReplaceAll(none, "%c", ch);
      none = ReplaceAll(none, "%n", t.Field("text", length == 5 ? "five" : "seven"));
      items += Item("", ch, L("：") + none);
    } else {
      const Verse& v = (*verses)[seen[GbkText(ch)]++ % verses->size()];
      // The character's byte offset in the line: first, middle or last.
      const std::size_t at = place == VersePlace::Head     ? 0
                             : place == VersePlace::Middle ? static_cast<std::size_t>(length / 2) * 2
                                                           : v.line.size() - 2;
      items += Item(std::string_view(v.line).substr(0, at), std::string_view(v.line).substr(at, 2),
                    GbkText(std::string_view(v.line).substr(at + 2)) + L("　——") + Shown(v.poet, 40) + L("《") +
                        Shown(v.title, 80) + L("》"));
    }
  }
  if (used == 0) items += Tip(t.Field("text", "empty"));
  else if (!length) items += Tip(t.Field("text", "badform"));
  else if (!knownMode) items += Tip(t.Field("text", "badmode"));
  if (tooMany) items += Tip(ReplaceAll(t.Field("text", "toomany"), "%d", std::to_string(kMaxAcrosticCharacters)));
  if (!skipped.empty()) items += Tip(t.Field("text", "skipped") + Shown(skipped, 24));

  GbkText page = L("<h1>藏头诗</h1>\n<ul class=\"poem\">\n") + items + "</ul>\n";
  return Page(L("藏头诗"), page);
}

GbkText AcrosticPreparingPage() {
  return Page(L("藏头诗"), L("<h1>藏头诗</h1>\n<ul class=\"poem\">\n") + Tip(AcrosticTexts().Field("text", "preparing")) +
                              "</ul>\n");
}

}  // namespace heduo::server::fortune
