// heduo-cli almanac: the almanac texts as the fun-tools pages show them.
#include <ctime>
#include <iostream>
#include <string>

#include "cli/cli.h"
#include "services/almanac.h"

namespace heduo::cli {
namespace {

// A GBK text with CR LF line ends as UTF-8 lines ending in LF.
std::string Lines(const GbkText& text) {
  std::string out = gbk::ToUtf8(text);
  for (std::size_t at; (at = out.find("\r\n")) != std::string::npos;) out.erase(at, 1);
  return out;
}

// The year of today's local date.
int CurrentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

// almanac lucky-days [YEAR]: the text of page 黄道吉日 for YEAR (default: the
// year the page opens on, the current one).
int RunLuckyDays(const Context& ctx, const std::vector<std::string>& args) {
  int year = services::LuckyDayYearFor(CurrentYear());
  if (args.size() > 1) return ctx.BadInput("almanac lucky-days takes at most one year");
  if (args.size() == 1) {
    const std::string& text = args[0];
    const bool digits = !text.empty() && text.size() <= 4 && text.find_first_not_of("0123456789") == std::string::npos;
    year = digits ? std::stoi(text) : 0;
    if (year < services::kFirstLuckyDayYear || year > services::kLastLuckyDayYear)
      return ctx.BadInput("almanac lucky-days: \"" + text + "\" 不是可排的年份（" +
                          std::to_string(services::kFirstLuckyDayYear) + " 至 " +
                          std::to_string(services::kLastLuckyDayYear) + "）");
  }
  ctx.out << Lines(services::LuckyDayList(year));
  return kOk;
}

int RunAlmanac(const Context& ctx, const std::vector<std::string>& args) {
  if (args.empty() || args[0] != "lucky-days") return ctx.BadInput("almanac needs lucky-days [YEAR]");
  return RunLuckyDays(ctx, {args.begin() + 1, args.end()});
}

}  // namespace

HEDUO_CLI_COMMAND(35, "almanac",
                  "almanac lucky-days [YEAR]\n"
                  "                    the lucky days (黄道吉日) of a year, 1902..2048 (default: this year),\n"
                  "                    as page 黄道吉日 shows them",
                  RunAlmanac);

}  // namespace heduo::cli
