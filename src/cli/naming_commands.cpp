// heduo-cli nickname and english: the nickname list and the English names,
// as the pages list them.
#include <iostream>

#include "cli/cli.h"
#include "generate/english_names.h"
#include "generate/nickname.h"

namespace heduo::cli {
namespace {

void PrintRow(const Context& ctx, const generate::NicknameRow& row) {
  for (std::size_t c = 0; c < row.size(); ++c) ctx.out << (c ? "\t" : "") << gbk::ToUtf8(row[c]);
  ctx.out << "\n";
}

int RunNickname(const Context& ctx, const std::vector<std::string>& args) {
  std::optional<std::string> surnameText, patternText, custom, countText;
  for (std::size_t i = 0; i < args.size(); ++i) {
    auto value = [&](std::optional<std::string>& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    bool ok;
    if (args[i] == "--surname") ok = value(surnameText);
    else if (args[i] == "--pattern") ok = value(patternText);
    else if (args[i] == "--custom") ok = value(custom);
    else if (args[i] == "--count") ok = value(countText);
    else return ctx.BadInput("nickname: unknown argument " + Quote(args[i]));
    if (!ok) return ctx.BadInput("nickname: " + Quote(args[i]) + " needs a value");
  }
  if (!surnameText) return ctx.BadInput("nickname needs --surname");
  auto surname = ParseName(ctx, *surnameText);
  if (!surname) return kBadInput;
  if (surname->size() > 4) return ctx.BadInput("a family name has one or two characters");
  if (custom.has_value() == patternText.has_value()) return ctx.BadInput("nickname needs --pattern or --custom");

  if (custom) {
    auto text = ParseName(ctx, *custom);
    if (!text) return kBadInput;
    if (text->size() > 6) return ctx.BadInput("a nickname to evaluate has at most three characters");
    if (auto row = generate::EvaluateNickname(*text, *surname)) PrintRow(ctx, *row);
    return kOk;
  }
  generate::NicknamePattern pattern;
  if (*patternText == "AA") pattern = generate::NicknamePattern::Doubled;
  else if (*patternText == "小A") pattern = generate::NicknamePattern::XiaoA;
  else if (*patternText == "A儿") pattern = generate::NicknamePattern::AEr;
  else return ctx.BadInput("--pattern is AA, 小A or A儿");
  int count = generate::NicknameRunLength(pattern);
  if (countText) {
    std::size_t used = 0;
    try {
      count = std::stoi(*countText, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used == 0 || used != countText->size() || count < 1 || count > 100000)
      return ctx.BadInput("--count is a whole number from 1 to 100000");
  }
  for (int n = 1; n <= count; ++n) PrintRow(ctx, generate::MakePatternRow(pattern, n, generate::DrawNicknameChar(), *surname));
  return kOk;
}

int RunEnglish(const Context& ctx, const std::vector<std::string>& args) {
  if (args.size() != 1 || (args[0] != "男" && args[0] != "女")) return ctx.BadInput("english needs 男 or 女");
  for (const auto& line : generate::EnglishNames(args[0] == "男" ? generate::Sex::Male : generate::Sex::Female))
    ctx.out << gbk::ToUtf8(line) << "\n";
  return kOk;
}

}  // namespace

HEDUO_CLI_COMMAND(40, "nickname",
                  "nickname --surname 王 (--pattern AA|小A|A儿 [--count N] | --custom TEXT)\n"
                  "                    the rows of the nickname list (tab-separated columns)",
                  RunNickname);
HEDUO_CLI_COMMAND(41, "english", "english 男|女      the English names for boys or girls", RunEnglish);

}  // namespace heduo::cli
