// The quality-filter flags, and heduo-cli avoid: the person's own list of
// characters to avoid.
#include "cli/filter_flags.h"

#include <cstdlib>
#include <iostream>

#include "store/avoid_list.h"

namespace heduo::cli {

bool TakeFilterFlag(std::string_view arg, FilterFlags& flags) {
  generate::NameFilterSettings& s = flags.settings;
  if (arg == "--common-chars")
    s.commonChars = true;
  else if (arg == "--no-ill-omened")
    s.noIllOmened = true;
  else if (arg == "--no-homophones")
    s.noHomophoneTraps = true;
  else if (arg == "--mixed-tones")
    s.mixedTones = true;
  else if (arg == "--avoid-own")
    flags.ownList = true;
  else if (arg == "--good-names")
    s.commonChars = s.noIllOmened = s.noHomophoneTraps = s.mixedTones = true;
  else if (arg == "--filters")
    s.commonChars = s.noIllOmened = s.noHomophoneTraps = s.mixedTones = flags.ownList = true;
  else
    return false;
  return true;
}

generate::NameFilters MakeFilters(const Context& ctx, const FilterFlags& flags) {
  generate::NameFilterSettings settings = flags.settings;
  if (flags.ownList) {
    std::string problem;
    settings.avoidChars = store::ReadAvoidList(ctx.dataFolder, &problem);
    if (!problem.empty()) {
      ctx.err << "heduo-cli: " << problem << "\n";
      ctx.out.flush();
      std::exit(kFailure);
    }
  }
  return generate::NameFilters(std::move(settings));
}

namespace {

int RunAvoid(const Context& ctx, const std::vector<std::string>& args) {
  if (args.empty()) {
    std::string problem;
    const GbkText chars = store::ReadAvoidList(ctx.dataFolder, &problem);
    if (!problem.empty()) {
      ctx.err << "heduo-cli: " << problem << "\n";
      return kFailure;
    }
    ctx.out << gbk::ToUtf8(generate::DistinctChineseChars(chars)) << "\n";
    return kOk;
  }
  const bool clear = args.size() == 1 && args[0] == "--clear";
  if (!clear && (args.size() != 2 || args[0] != "--set")) return ctx.BadInput("usage: avoid [--set TEXT | --clear]");
  const auto text = clear ? std::optional<GbkText>(GbkText()) : ToGbk(ctx, args[1], "the characters to avoid");
  if (!text) return kBadInput;
  const GbkText chars = generate::DistinctChineseChars(*text);
  if (!text->empty() && chars.empty()) return ctx.BadInput("the text holds no Chinese character");
  if (!store::WriteAvoidList(ctx.dataFolder, chars)) {
    std::string problem;
    store::ReadAvoidList(ctx.dataFolder, &problem);
    ctx.err << "heduo-cli: cannot write " << store::AvoidListPath(ctx.dataFolder).string()
            << (problem.empty() ? "" : ": " + problem) << "\n";
    return kFailure;
  }
  ctx.out << gbk::ToUtf8(chars) << "\n";
  return kOk;
}

}  // namespace

HEDUO_CLI_COMMAND(25, "avoid",
                  "avoid [--set TEXT | --clear]\n"
                  "                    your own characters to avoid (data/avoid.ini), used by --avoid-own;\n"
                  "                    the naming commands take the filters [--common-chars] [--no-ill-omened]\n"
                  "                    [--no-homophones] [--mixed-tones] [--avoid-own] [--filters] (all five)",
                  RunAvoid);

}  // namespace heduo::cli
