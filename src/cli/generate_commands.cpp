// heduo-cli generate: the classic generator's listed rows without the wait
// between ticks.
#include <algorithm>
#include <charconv>
#include <iostream>
#include <map>

#include "results/favourites.h"
#include "generate/naming_state.h"
#include "cli/cli.h"
#include "cli/filter_flags.h"
#include "engine/random.h"
#include "generate/classic.h"

namespace heduo::cli {
namespace {

constexpr long long kPatience = 100000;  // draws in a row without a listed name before giving up

std::optional<long long> WholeNumber(std::string_view text) {
  long long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

bool ElementOption(const Context& ctx, const std::string& option, const std::string& value, engine::Element& out) {
  const auto g = gbk::FromUtf8(value);
  const auto e = g ? engine::ElementFromName(*g) : std::nullopt;
  if (e) out = *e;
  if (!e) {
    ctx.BadInput(option + " must be one of 金 木 水 火 土, not \"" + value + "\"");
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
      return ctx.BadInput(option + " needs a value");
    }
    if (std::find(std::begin(known), std::end(known), option) == std::end(known))
      return ctx.BadInput("generate does not know the option \"" + option + "\"");
    if (!given.emplace(option, value).second) return ctx.BadInput(option + " is given twice");
  }
  for (const char* required : {"--surname", "--sex", "--length", "--count"})
    if (!given.count(required)) return ctx.BadInput(std::string("generate needs ") + required);

  generate::ClassicOptions options;
  const auto surname = ToGbk(ctx, given["--surname"], "--surname");
  if (!surname) return kBadInput;
  switch (generate::CheckSurname(*surname)) {
    case generate::SurnameProblem::None: break;
    case generate::SurnameProblem::Empty: return ctx.BadInput("--surname is empty");
    case generate::SurnameProblem::NotChinese:
      return ctx.BadInput("--surname \"" + given["--surname"] + "\": only Chinese characters are allowed");
    case generate::SurnameProblem::TooLong:
      return ctx.BadInput("--surname \"" + given["--surname"] + "\": a family name has one or two characters");
  }

  if (given["--sex"] == "男") options.sex = generate::Sex::Male;
  else if (given["--sex"] == "女") options.sex = generate::Sex::Female;
  else return ctx.BadInput("--sex must be 男 or 女, not \"" + given["--sex"] + "\"");

  if (given["--length"] == "2") options.length = 2;
  else if (given["--length"] == "3") options.length = 3;
  else return ctx.BadInput("--length must be 2 or 3, not \"" + given["--length"] + "\"");

  const auto count = WholeNumber(given["--count"]);
  if (!count || *count < 1 || *count > 1000000)
    return ctx.BadInput("--count must be a whole number from 1 to 1000000, not \"" + given["--count"] + "\"");

  if (given.count("--threshold")) {
    const auto t = generate::ParseThreshold(given["--threshold"]);
    if (!t) return ctx.BadInput("--threshold must be a whole number from 0 to 100, not \"" + given["--threshold"] + "\"");
    options.useThreshold = true;
    options.threshold = *t;
  }

  const bool threeOnly = given.count("--second") || given.count("--third") || given.count("--fixed");
  if (threeOnly && options.length != 3)
    return ctx.BadInput("--second, --third and --fixed apply to three-character names (--length 3) only");
  if (given.count("--second")) {
    options.restrictSecond = true;
    if (!ElementOption(ctx, "--second", given["--second"], options.secondElement)) return kBadInput;
  }
  if (given.count("--third")) {
    options.restrictThird = true;
    if (!ElementOption(ctx, "--third", given["--third"], options.thirdElement)) return kBadInput;
  }
  if (given.count("--fixed")) {
    const std::string& f = given["--fixed"];
    const auto ch = f.size() > 2 && f[1] == ':' ? gbk::FromUtf8(std::string_view(f).substr(2)) : std::nullopt;
    if ((f[0] != '2' && f[0] != '3') || !ch || !generate::IsOneChineseChar(*ch))
      return ctx.BadInput("--fixed must be 2:字 or 3:字 with one Chinese character, not \"" + f + "\"");
    options.useFixed = true;
    options.fixedPosition = f[0] == '2' ? generate::FixedPosition::FirstGiven : generate::FixedPosition::SecondGiven;
    options.fixedChar = *ch;
  }
  if (given.count("--seed")) {
    const auto seed = WholeNumber(given["--seed"]);
    if (!seed || *seed < 0) return ctx.BadInput("--seed must be a whole number, not \"" + given["--seed"] + "\"");
    engine::random::Seed(static_cast<std::uint64_t>(*seed));
  } else {
    engine::random::SeedFromClock();
  }

  options.filters = MakeFilters(ctx, filterFlags);

  // The same state a fresh run of the program has: the stored favourites are
  // already shown, and a restricted generation has filled the element pools.
  store::LocalStore s;
  if (!ctx.OpenStore(s)) return kFailure;
  generate::SeenNames seen;
  store::RecordSet records;
  records.BindRecords(s);
  results::TakeNewFavourites(records, seen);
  generate::ElementPools pools;
  if (options.restrictSecond || options.restrictThird) generate::FillElementPools(pools, generate::SexPool(options.sex));

  const generate::ClassicRun run = generate::RunClassic(options, *surname, pools, seen,
                                                        static_cast<std::size_t>(*count), kPatience);
  for (const GbkText& row : run.rows) ctx.out << gbk::ToUtf8(row) << "\n";
  ctx.out.flush();
  if (run.gaveUp) {
    ctx.err << "heduo-cli: gave up after " << run.draws << " draws: none of the last " << kPatience
            << " candidates could be listed (" << run.rows.size() << " of " << *count
            << " rows found); lower the threshold or loosen the options\n";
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
