// heduo-cli generate: the classic generator's listed rows without the wait
// between ticks.
#include <algorithm>
#include <charconv>
#include <iostream>
#include <map>

#include "app/naming_session.h"
#include "cli/cli.h"
#include "cli/filter_flags.h"
#include "engine/random.h"
#include "generate/classic.h"
#include "generate/filtered_away.h"

namespace heduo::cli {
namespace {

constexpr long long kPatience = 100000;  // draws in a row without a listed name before giving up

bool ElementOption(const Context& ctx, const std::string& option, const std::string& value, engine::Element& out) {
  const auto g = gbk::FromUtf8(value);
  const auto e = g ? engine::ElementFromName(*g) : std::nullopt;
  if (e) out = *e;
  if (!e) {
    ctx.BadInput(option + " must be one of 金 木 水 火 土, not " + Quote(value));
    return false;
  }
  return true;
}

int RunGenerate(const Context& ctx, const std::vector<std::string>& args) {
  static const char* const known[] = {"--surname", "--sex",    "--length", "--count",
                                      "--threshold", "--second", "--third",  "--fixed", "--seed"};
  std::map<std::string, std::string> given;
  FilterFlags filterFlags;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (TakeFilterFlag(args[i], filterFlags)) continue;
    std::string option = args[i], value;
    const auto eq = option.find('=');
    if (option.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = option.substr(eq + 1);
      option.resize(eq);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return ctx.BadInput(Quote(option) + " needs a value");
    }
    if (std::find(std::begin(known), std::end(known), option) == std::end(known))
      return ctx.BadInput("generate does not know the option " + Quote(option));
    if (!given.emplace(option, value).second) return ctx.BadInput(Quote(option) + " is given twice");
  }
  for (const char* required : {"--surname", "--sex", "--length", "--count"})
    if (!given.count(required)) return ctx.BadInput(std::string("generate needs ") + required);

  const auto surname = ToGbk(ctx, given["--surname"], "--surname");
  if (!surname) return kBadInput;
  if (const auto problem = generate::CheckSurname(*surname); problem != generate::SurnameProblem::None)
    return ctx.BadInput("--surname " + Quote(given["--surname"]) + ": " + gbk::ToUtf8(generate::SurnameProblemText(problem)));

  generate::ClassicChoices choices;
  if (given["--sex"] == "男") choices.sex = generate::Sex::Male;
  else if (given["--sex"] == "女") choices.sex = generate::Sex::Female;
  else return ctx.BadInput("--sex must be 男 or 女, not " + Quote(given["--sex"]));

  if (given["--length"] == "2") choices.length = 2;
  else if (given["--length"] == "3") choices.length = 3;
  else return ctx.BadInput("--length must be 2 or 3, not " + Quote(given["--length"]));

  const auto count = WholeNumber(given["--count"]);
  if (!count || *count < 1 || *count > 1000000)
    return ctx.BadInput("--count must be a whole number from 1 to 1000000, not " + Quote(given["--count"]));

  const bool threeOnly = given.count("--second") || given.count("--third") || given.count("--fixed");
  if (threeOnly && choices.length != 3)
    return ctx.BadInput("--second, --third and --fixed apply to three-character names (--length 3) only");
  if (given.count("--second")) {
    choices.restrictSecond = true;
    if (!ElementOption(ctx, "--second", given["--second"], choices.secondElement)) return kBadInput;
  }
  if (given.count("--third")) {
    choices.restrictThird = true;
    if (!ElementOption(ctx, "--third", given["--third"], choices.thirdElement)) return kBadInput;
  }
  if (given.count("--fixed")) {
    const std::string& f = given["--fixed"];
    if (f.size() < 2 || (f[0] != '2' && f[0] != '3') || f[1] != ':')
      return ctx.BadInput("--fixed must be 2:字 or 3:字, not " + Quote(f));
    const auto ch = ToGbk(ctx, std::string_view(f).substr(2), "--fixed");
    if (!ch) return kBadInput;
    choices.useFixed = true;
    choices.fixedPosition = f[0] == '2' ? generate::FixedPosition::FirstGiven : generate::FixedPosition::SecondGiven;
    choices.fixedText = *ch;
  }
  if (given.count("--threshold")) {
    const auto t = ToGbk(ctx, given["--threshold"], "--threshold");
    if (!t) return kBadInput;
    choices.useThreshold = true;
    choices.thresholdText = *t;
  }
  const auto checked = generate::CheckClassicChoices(choices);
  if (const auto* problem = std::get_if<generate::ChoiceProblem>(&checked)) {
    const char* option = problem->field == generate::ChoiceProblem::Field::Fixed ? "--fixed" : "--threshold";
    return ctx.BadInput(std::string(option) + ": " + gbk::ToUtf8(problem->message));
  }
  generate::ClassicOptions options = std::get<generate::ClassicOptions>(checked);

  if (given.count("--seed")) {
    const auto seed = WholeNumber(given["--seed"]);
    if (!seed || *seed < 0) return ctx.BadInput("--seed must be a whole number, not " + Quote(given["--seed"]));
    engine::random::Seed(static_cast<std::uint64_t>(*seed));
  } else {
    engine::random::SeedFromClock();
  }

  options.filters = MakeFilters(ctx, filterFlags);

  // The same state a fresh run of the program has: the stored favourites are
  // already shown, and a restricted generation has filled the element pools.
  app::ProcessState state;
  app::NamingSession session(ctx.dataFolder, state);
  if (!ctx.OpenStore(session)) return kFailure;
  session.MarkStoredFavouritesShown();
  session.BeginClassic(*surname, options.sex, options.restrictSecond || options.restrictThird);
  const generate::ClassicRun run = session.RunClassic(options, static_cast<std::size_t>(*count), kPatience);
  for (const engine::ScoredName& row : run.rows) ctx.out << gbk::ToUtf8(row.Row()) << "\n";
  ctx.out.flush();
  if (run.gaveUp) {
    ctx.err << "heduo-cli: gave up after " << run.draws << " draws: none of the last " << kPatience
            << " candidates could be listed (" << run.rows.size() << " of " << *count
            << " rows found); lower the threshold or loosen the options\n";
    if (run.rows.empty() && run.filtered > 0)
      ctx.err << "heduo-cli: " << gbk::ToUtf8(generate::FilteredDrawsText(run.filtered)) << "\n";
    return kFailure;
  }
  return kOk;
}

}  // namespace

HEDUO_CLI_COMMAND(20, "generate",
                  "generate --surname 王 --sex 男|女 --length 2|3 --count N [--threshold T]\n"
                  "                    [--second 金|木|水|火|土] [--third 金|木|水|火|土] [--fixed 2|3:字] [--seed S]\n"
                  "                    [FILTERS] listed rows of the classic generator (name and score label)",
                  RunGenerate);

}  // namespace heduo::cli
