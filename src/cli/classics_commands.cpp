// heduo-cli classics: names from the classics, as the page lists them (one
// tab-separated row a name: name, score label, reading, line, title, poet),
// found by the data service.
#include <algorithm>
#include <charconv>
#include <iostream>
#include <map>

#include "app/config_file.h"
#include "app/service_settings.h"
#include "cli/cli.h"
#include "cli/filter_flags.h"
#include "services/classics_search.h"

namespace heduo::cli {
namespace {

int RunClassics(const Context& ctx, const std::vector<std::string>& args) {
  static const char* const known[] = {"--surname", "--sex", "--source", "--count", "--min-score"};
  std::map<std::string, std::string> given;
  FilterFlags filterFlags;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (TakeFilterFlag(args[i], filterFlags)) continue;
    if (std::find(std::begin(known), std::end(known), args[i]) == std::end(known))
      return ctx.BadInput("classics does not know \"" + args[i] + "\"");
    if (i + 1 >= args.size()) return ctx.BadInput(args[i] + " needs a value");
    if (!given.emplace(args[i], args[i + 1]).second) return ctx.BadInput(args[i] + " is given twice");
    ++i;
  }
  if (!given.count("--surname") || !given.count("--sex")) return ctx.BadInput("classics needs --surname and --sex");

  services::ClassicsQuery query;
  const auto surname = ToGbk(ctx, given["--surname"], "--surname");
  if (!surname) return kBadInput;
  if (generate::CheckSurname(*surname) != generate::SurnameProblem::None)
    return ctx.BadInput("--surname \"" + given["--surname"] + "\": a family name is one or two Chinese characters");
  query.surname = *surname;
  if (given["--sex"] == "男")
    query.sex = generate::Sex::Male;
  else if (given["--sex"] == "女")
    query.sex = generate::Sex::Female;
  else
    return ctx.BadInput("--sex must be 男 or 女, not \"" + given["--sex"] + "\"");
  if (given.count("--source")) {
    const auto source = gbk::FromUtf8(given["--source"]);
    const auto named = source ? services::SourceNamed(*source) : std::nullopt;
    if (!named)
      return ctx.BadInput("--source must be 诗经, 楚辞, 唐诗, 宋词 or all, not \"" + given["--source"] + "\"");
    query.source = *named;
  }
  if (given.count("--count")) {
    const auto n = WholeNumber(given["--count"]);
    if (!n || *n < 1 || *n > services::kMaxClassicCount)
      return ctx.BadInput("--count must be a whole number from 1 to " + std::to_string(services::kMaxClassicCount));
    query.count = static_cast<int>(*n);
  }
  if (given.count("--min-score")) {
    const auto s = WholeNumber(given["--min-score"]);
    if (!s || *s < 0 || *s > 100) return ctx.BadInput("--min-score must be a whole number from 0 to 100");
    query.minScore = static_cast<int>(*s);
  }
  query.filters = MakeFilters(ctx, filterFlags).Settings();
  if (query.filters.avoidChars.size() / 2 > services::kMaxAvoidChars)
    return ctx.BadInput("your list of characters to avoid holds more than " + std::to_string(services::kMaxAvoidChars) +
                        " characters");

  const app::ConfigFile config(app::ConfigFilePath(ctx.dataFolder));
  const net::ServiceSettings settings = app::LoadServiceSettings(config, ctx.serviceAddress);
  const services::ClassicsAnswer answer = services::SearchClassics(settings, query);
  if (!answer.ok) {
    ctx.err << "heduo-cli: " << gbk::ToUtf8(answer.problem) << "\n";
    return kFailure;
  }
  for (const services::ClassicName& name : answer.names) {
    const auto row = services::ClassicRow(name);
    for (std::size_t c = 0; c < row.size(); ++c) ctx.out << (c ? "\t" : "") << Printable(gbk::ToUtf8(row[c]));
    ctx.out << "\n";
  }
  return kOk;
}

}  // namespace

HEDUO_CLI_COMMAND(650, "classics",
                  "classics --surname 王 --sex 男|女 [--source 诗经|楚辞|唐诗|宋词|all] [--count N] [--min-score S]\n"
                  "                    [FILTERS] names from the classics, one row each: name, score label, reading,\n"
                  "                    line, title, poet, the glosses of the two characters (found by the data service)",
                  RunClassics);

}  // namespace heduo::cli
