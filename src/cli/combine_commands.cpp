// heduo-cli combine: the rows of a combination run (every ordered pair of
// the characters in a text, behind the family name), printed batch by batch
// as they are computed. A text of more characters than a run pairs is
// refused with the window's message and status 2.
#include <iostream>

#include "cli/cli.h"
#include "cli/filter_flags.h"
#include "generate/combination.h"
#include "generate/filtered_away.h"

namespace heduo::cli {
namespace {

// Line ends as an edit box hands them over (CR LF), whatever the shell gave.
std::string BoxLineEnds(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

int RunCombine(const Context& ctx, const std::vector<std::string>& args) {
  std::string surnameUtf8, textUtf8;
  bool haveText = false;
  FilterFlags filterFlags;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (TakeFilterFlag(a, filterFlags)) {
      continue;
    } else if (a == "--surname") {
      if (i + 1 >= args.size()) return ctx.BadInput("--surname needs a value");
      surnameUtf8 = args[++i];
    } else if (a.rfind("--surname=", 0) == 0) {
      surnameUtf8 = a.substr(10);
    } else if (a.rfind("--", 0) == 0) {
      return ctx.BadInput("combine does not know the option " + Quote(a));
    } else {
      if (haveText) textUtf8 += ' ';
      textUtf8 += a;
      haveText = true;
    }
  }
  const auto surname = ToGbk(ctx, surnameUtf8, "--surname");
  if (!surname) return kBadInput;
  GbkText text = generate::CombinationInitialText();
  if (haveText) {
    const auto typed = ToGbk(ctx, BoxLineEnds(textUtf8), "text");
    if (!typed) return kBadInput;
    text = *typed;
  }
  const generate::CombinationPlan plan = generate::PlanCombination(text, *surname, MakeFilters(ctx, filterFlags));
  if (plan.TooMany()) return ctx.BadInput(gbk::ToUtf8(generate::CombinationLimitMessage(plan)));
  store::LocalStore s;
  if (!ctx.OpenStore(s)) return kFailure;
  const std::size_t listed = generate::ComputeCombinationRows(plan, 1024, [&](std::vector<engine::DetailedName>&& rows) {
    for (const auto& [row, name] : rows) {
      for (std::size_t c = 0; c < row.size(); ++c) ctx.out << (c ? "\t" : "") << gbk::ToUtf8(row[c]);
      ctx.out << "\n";
    }
  });
  // An empty list is no failure, but the person learns why it is empty.
  if (listed == 0 && plan.filters.Any())
    if (const std::size_t removed = generate::CountUnfilteredCandidates(plan); removed > 0)
      ctx.err << "heduo-cli: " << gbk::ToUtf8(generate::FilteredAwayText(removed)) << "\n";
  return kOk;
}

}  // namespace

HEDUO_CLI_COMMAND(21, "combine",
                  "combine [--surname 王] [FILTERS] [TEXT...]\n"
                  "                    one detailed row (tab-separated) per ordered pair of the characters of TEXT\n"
                  "                    (default: the combination box's initial text)",
                  RunCombine);

}  // namespace heduo::cli
