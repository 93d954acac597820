// heduo-cli suggest: the naming assistant, the rows the page 为宝宝起名
// lists (one tab-separated row a name: name, reading with tones, score
// label, the elements against the favourable ones, the glosses, the line,
// title and poet of a name from the classics, and why it was chosen). With
// a birth moment the sentence the naming follows comes first, on a line of
// its own.
#include <algorithm>
#include <charconv>
#include <iostream>
#include <map>

#include "app/config_file.h"
#include "app/service_settings.h"
#include "cli/cli.h"
#include "services/naming_assistant.h"
#include "store/avoid_list.h"

namespace heduo::cli {
namespace {

int RunSuggest(const Context& ctx, const std::vector<std::string>& args) {
  static const char* const known[] = {"--surname", "--sex", "--birth", "--source", "--count", "--batch"};
  std::map<std::string, std::string> given;
  bool ownList = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--avoid-own") {
      ownList = true;
      continue;
    }
    if (std::find(std::begin(known), std::end(known), args[i]) == std::end(known))
      return ctx.BadInput("suggest does not know " + Quote(args[i]));
    if (i + 1 >= args.size()) return ctx.BadInput(args[i] + " needs a value");
    if (!given.emplace(args[i], args[i + 1]).second) return ctx.BadInput(args[i] + " is given twice");
    ++i;
  }
  if (!given.count("--surname") || !given.count("--sex")) return ctx.BadInput("suggest needs --surname and --sex");

  services::AssistantInput in;
  const auto surname = ToGbk(ctx, given["--surname"], "--surname");
  if (!surname) return kBadInput;
  if (generate::CheckSurname(*surname) != generate::SurnameProblem::None)
    return ctx.BadInput("--surname " + Quote(given["--surname"]) + ": a family name is one or two Chinese characters");
  in.surname = *surname;
  if (given["--sex"] == "男")
    in.sex = generate::Sex::Male;
  else if (given["--sex"] == "女")
    in.sex = generate::Sex::Female;
  else
    return ctx.BadInput("--sex must be 男 or 女, not " + Quote(given["--sex"]));
  if (given.count("--birth")) {
    const auto text = ToGbk(ctx, given["--birth"], "--birth");
    if (!text) return kBadInput;
    const calendar::DateTime birth = calendar::parseDateTime(*text);
    if (birth == calendar::kNullDate) return ctx.BadInput("cannot read the birth moment " + Quote(given["--birth"]));
    bool ok = false;
    calendar::fourPillarsOf(birth, &ok);
    if (!ok) return OutOfCalendarRange(ctx, "suggest", birth);
    in.birth = birth;
  }
  if (given.count("--source")) {
    const auto text = gbk::FromUtf8(given["--source"]);
    const auto choice = text ? services::AssistantSourceNamed(*text) : std::nullopt;
    if (!choice)
      return ctx.BadInput("--source must be all, 诗经, 楚辞, 唐诗, 宋词 or 常用, not " + Quote(given["--source"]));
    in.source = *choice;
  }
  for (const auto& [flag, target, most] :
       {std::tuple{"--count", &in.count, 200}, std::tuple{"--batch", &in.batch, 1000}}) {
    if (!given.count(flag)) continue;
    const auto n = WholeNumber(given[flag]);
    const int least = std::string_view(flag) == "--count" ? 1 : 0;
    if (!n || *n < least || *n > most)
      return ctx.BadInput(std::string(flag) + " must be a whole number from " + std::to_string(least) + " to " +
                          std::to_string(most));
    *target = static_cast<int>(*n);
  }
  if (ownList) in.avoidChars = store::ReadAvoidList(ctx.dataFolder);

  store::LocalStore s;
  if (!ctx.OpenStore(s)) return kFailure;
  const app::ConfigFile config(app::ConfigFilePath(ctx.dataFolder));
  const net::ServiceSettings settings = app::LoadServiceSettings(config, ctx.serviceAddress);
  const services::AssistantResult result = services::RunAssistant(settings, in);
  if (!result.note.empty()) ctx.err << "heduo-cli: " << Printable(gbk::ToUtf8(result.note)) << "\n";
  if (!result.ok) return kFailure;
  if (!result.basis.empty()) ctx.out << gbk::ToUtf8(result.basis) << "\n";
  for (const generate::Suggestion& n : result.names) {
    const GbkText cells[] = {n.name.name, n.reading, n.name.Label(), n.elements, n.glosses,
                             n.line,      n.title,   n.poet,         n.why};
    for (std::size_t c = 0; c < std::size(cells); ++c) ctx.out << (c ? "\t" : "") << gbk::ToUtf8(cells[c]);
    ctx.out << "\n";
  }
  return kOk;
}

}  // namespace

HEDUO_CLI_COMMAND(640, "suggest",
                  "suggest --surname 王 --sex 男|女 [--birth TEXT] [--source all|诗经|楚辞|唐诗|宋词|常用]\n"
                  "                    [--count N] [--batch K] [--avoid-own]   the naming assistant: the best names\n"
                  "                    for the child, one row each: name, reading, score, elements, glosses,\n"
                  "                    line, title, poet (names from the classics), why (batch K: 换一批)",
                  RunSuggest);

}  // namespace heduo::cli
