// heduo-cli report: the name report as plain text, the same lines the report
// window paints.
#include <ctime>
#include <iostream>

#include "calendar/chinese_calendar.h"
#include "report/name_report.h"
#include "cli/cli.h"
#include "engine/scored_name.h"

namespace heduo::cli {
namespace {


calendar::DateTime Now() {
  const std::time_t clock = std::time(nullptr);
  std::tm local{};
  localtime_r(&clock, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

int RunReport(const Context& ctx, const std::vector<std::string>& given) {
  std::vector<std::string> args = given;
  GbkText surname;
  if (!TakeSurnameOption(ctx, args, surname)) return kBadInput;
  std::vector<std::string> names;
  std::optional<std::string> birthText;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--birth") {
      if (i + 1 >= args.size()) return ctx.BadInput("--birth needs a date and time");
      birthText = args[++i];
    } else {
      names.push_back(args[i]);
    }
  }
  if (names.size() != 1) return ctx.BadInput("report needs exactly one name");
  auto name = ParseFullName(ctx, names[0], surname);
  if (!name) return kBadInput;
  calendar::DateTime birth = Now();
  if (birthText) {
    auto text = ToGbk(ctx, *birthText, "birth");
    if (!text) return kBadInput;
    birth = calendar::parseDateTime(*text);
    if (birth == calendar::kNullDate) return ctx.BadInput("cannot read the birth moment " + Quote(*birthText));
  }
  if (PillarCoverageOf(birth) == calendar::PillarCoverage::OutOfRange) return OutOfCalendarRange(ctx, "report", birth);
  store::LocalStore s;
  if (!ctx.OpenStore(s)) return kFailure;
  const engine::ScoredName subject = engine::ScoreFullName(name->name, name->surnameChars);
  for (const auto& line : report::BuildNameReport(subject, calendar::BirthMomentOf(birth), s)) {
    // The report's CR LF line breaks as the terminal's LF.
    const std::string text = gbk::ToUtf8(line.text);
    for (std::size_t i = 0; i < text.size(); ++i)
      if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) ctx.out << text[i];
    ctx.out << "\n";
  }
  return kOk;
}

}  // namespace

HEDUO_CLI_COMMAND(30, "report", "report [--surname 欧阳] NAME [--birth TEXT]  the name report (birth moment: now unless given)",
                  RunReport);

}  // namespace heduo::cli
