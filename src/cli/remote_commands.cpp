// Commands that reach the data service (and the poetry names, which the
// poetry browser feeds).
#include <iostream>
#include <optional>
#include <string>

#include "app/config_file.h"
#include "app/service_settings.h"
#include "generate/filtered_away.h"
#include "generate/naming_state.h"
#include "cli/cli.h"
#include "cli/filter_flags.h"
#include "net/remote_service.h"
#include "engine/numerology.h"
#include "generate/poetry_names.h"
#include "services/poetry_browser.h"

namespace heduo::cli {
namespace {

// A value of the service's reply for the terminal (control characters escaped).
std::string U8(std::string_view gbkText) { return ForeignText(gbk::ToUtf8(gbkText)); }

net::RemoteDataService Service(const Context& ctx) {
  const app::ConfigFile config(app::ConfigFilePath(ctx.dataFolder));
  net::ServiceSettings settings = app::LoadServiceSettings(config, ctx.serviceAddress);
  // An unusable configuration file leaves the defaults; the person is told.
  if (!config.Problem().empty()) ctx.err << "heduo-cli: " << Printable(config.Problem()) << "\n";
  return net::RemoteDataService(std::move(settings));
}

int TooLong(const Context& ctx) {
  return ctx.BadInput("the statement is too long to send (over " + std::to_string(net::kMaxRequestBodyBytes) +
                      " bytes scrambled); nothing was sent");
}

// An empty answer is either an empty result or a silent service: ask for the
// time to tell the two apart.
int EmptyResult(const Context& ctx, net::RemoteDataService& s) {
  if (s.LastStatementTooLong()) return TooLong(ctx);
  if (!s.ServerTime().empty()) return kOk;
  ctx.err << "heduo-cli: the data service at " << Printable(s.Url()) << " does not answer\n";
  return kFailure;
}

// "1".."14", or a dynasty's name such as 唐.
bool ParseDynasty(const std::string& arg, std::string& number) {
  for (int n = 1; n <= services::kDynastyCount; ++n) {
    const std::string caption = U8(services::DynastyCaption(n));
    const std::string digits = std::to_string(n);
    if (arg == digits || arg == caption || arg == caption.substr(digits.size() + 1)) {
      number = digits;
      return true;
    }
  }
  return false;
}

int RunRemote(const Context& ctx, const std::vector<std::string>& args) {
  auto s = Service(ctx);
  if (args.size() == 1 && args[0] == "3") {
    const GbkText time = s.ServerTime();
    if (time.empty()) {
      ctx.err << "heduo-cli: the data service at " << Printable(s.Url()) << " does not answer\n";
      return kFailure;
    }
    ctx.out << U8(time) << "\n";
    return kOk;
  }
  if (args.size() == 2 && args[0] == "2") {
    const auto statement = ToGbk(ctx, args[1], "statement");
    if (!statement) return kBadInput;
    // Sent as the client sends every statement: stamped and scrambled.
    const std::string body = s.QueryBody(*statement);
    if (body.size() > net::kMaxRequestBodyBytes) return TooLong(ctx);
    const GbkText reply(net::PostToService(s.Url(), body, s.Settings().timeoutSeconds));
    for (const auto& v : net::ReplyValues(reply)) ctx.out << U8(v) << "\n";
    return reply.empty() ? EmptyResult(ctx, s) : kOk;
  }
  return ctx.BadInput("usage: remote 3 | remote 2 STATEMENT");
}

int RunPoets(const Context& ctx, const std::vector<std::string>& args) {
  std::string dynasty;
  if (args.size() != 1 || !ParseDynasty(args[0], dynasty))
    return ctx.BadInput("poets needs one dynasty: 1..14 or a name such as 唐");
  auto s = Service(ctx);
  const auto poets = services::LoadPoets(s, dynasty);
  for (const auto& p : poets) ctx.out << U8(p.id) << "\t" << U8(p.name) << "\n";
  return poets.empty() ? EmptyResult(ctx, s) : kOk;
}

int RunTitles(const Context& ctx, const std::vector<std::string>& args) {
  std::string dynasty;
  if (args.size() != 2 || !ParseDynasty(args[0], dynasty))
    return ctx.BadInput("titles needs a dynasty (1..14 or a name) and a poet's identifier");
  const auto poet = ToGbk(ctx, args[1], "poet identifier");
  if (!poet) return kBadInput;
  auto s = Service(ctx);
  const auto titles = services::LoadTitles(s, dynasty, *poet);
  for (std::size_t i = 0; i < titles.size(); ++i) ctx.out << (i + 1) << "\t" << U8(titles[i]) << "\n";
  return titles.empty() ? EmptyResult(ctx, s) : kOk;
}

int RunPoem(const Context& ctx, const std::vector<std::string>& args) {
  constexpr const char* kUsage = "usage: poem TITLE [--poet NAME [--dynasty DYNASTY]]";
  std::string titleArg, poetArg, dynasty;
  bool titleGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--poet" && i + 1 < args.size() && poetArg.empty()) {
      poetArg = args[++i];
      if (poetArg.empty()) return ctx.BadInput("--poet needs a name");
    } else if (args[i] == "--dynasty" && i + 1 < args.size() && dynasty.empty()) {
      if (!ParseDynasty(args[++i], dynasty)) return ctx.BadInput("--dynasty takes 1..14 or a name such as 唐");
    } else if (!titleGiven && args[i].rfind("--", 0) != 0) {
      titleArg = args[i];
      titleGiven = true;
    } else {
      return ctx.BadInput(kUsage);
    }
  }
  if (!titleGiven || (!dynasty.empty() && poetArg.empty())) return ctx.BadInput(kUsage);
  const auto title = ToGbk(ctx, titleArg, "title");
  if (!title) return kBadInput;
  std::optional<GbkText> poet;
  if (!poetArg.empty() && !(poet = ToGbk(ctx, poetArg, "poet"))) return kBadInput;
  auto s = Service(ctx);
  const GbkText text = poet ? services::FindPoetPoem(s, *poet, *title, s.Settings().linkHost, dynasty)
                            : services::LoadPoem(s, *title, s.Settings().linkHost);
  std::string out = U8(text);
  for (std::size_t p; (p = out.find("\r\n")) != std::string::npos;) out.erase(p, 1);
  ctx.out << out;
  return text.empty() ? EmptyResult(ctx, s) : kOk;
}

int RunPoetry(const Context& ctx, const std::vector<std::string>& args) {
  std::string surnameArg, poemArg;
  int runs = 1;
  FilterFlags filterFlags;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (TakeFilterFlag(args[i], filterFlags)) {
      continue;
    } else if (args[i] == "--surname" && i + 1 < args.size()) {
      surnameArg = args[++i];
    } else if (args[i] == "--runs" && i + 1 < args.size()) {
      runs = std::atoi(args[++i].c_str());
      if (runs < 1 || runs > 10) return ctx.BadInput("--runs takes 1 to 10");
    } else if (poemArg.empty() && args[i].rfind("--", 0) != 0) {
      poemArg = args[i];
    } else {
      return ctx.BadInput("usage: poetry --surname NAME [--runs N] [FILTERS] TEXT");
    }
  }
  if (surnameArg.empty() || poemArg.empty()) return ctx.BadInput("usage: poetry --surname NAME [--runs N] [FILTERS] TEXT");
  const auto surname = ParseName(ctx, surnameArg);
  if (!surname) return kBadInput;
  const auto poem = ToGbk(ctx, poemArg, "poem text");
  if (!poem) return kBadInput;
  store::LocalStore store;
  if (!ctx.OpenStore(store)) return kFailure;

  const generate::NameFilters filters = MakeFilters(ctx, filterFlags);
  generate::ElementPools pools;  // fresh pools; each run is one click
  for (int run = 1; run <= runs; ++run) {
    auto candidates = generate::PreparePoetryRun(*poem, *surname, pools);
    const std::size_t before = candidates.size();
    generate::KeepPassing(candidates, static_cast<int>(surname->size() / 2), filters);
    if (run < runs) continue;
    // An empty list is no failure, but the person learns why it is empty.
    if (before > 0 && candidates.empty())
      ctx.err << "heduo-cli: " << U8(generate::FilteredAwayText(before)) << "\n";
    generate::ComputeDetailRows(
        candidates, 1, 4096,
        [&](generate::DetailRowBlock&& block) {
          for (std::size_t r = 0; r < block.Size(); ++r) {
            for (int c = 0; c < generate::DetailRowBlock::kColumns; ++c)
              ctx.out << (c ? "\t" : "") << U8(block.Cell(r, c));
            ctx.out << "\n";
          }
        },
        nullptr, static_cast<int>(surname->size() / 2));
  }
  return kOk;
}

HEDUO_CLI_COMMAND(600, "remote", "remote 3 | remote 2 STATEMENT: the data service's time, or one statement's values",
                  RunRemote);
HEDUO_CLI_COMMAND(610, "poets", "poets DYNASTY: identifier and name of each poet of a dynasty (1..14 or 唐 ...)",
                  RunPoets);
HEDUO_CLI_COMMAND(620, "titles", "titles DYNASTY POET_ID: the numbered titles of a poet", RunTitles);
HEDUO_CLI_COMMAND(630, "poem",
                  "poem TITLE [--poet NAME [--dynasty DYNASTY]]: the text of the first poem whose title contains "
                  "TITLE; with --poet, the poem of that poet titled TITLE (else containing it)",
                  RunPoem);
HEDUO_CLI_COMMAND(640, "poetry", "poetry --surname NAME [--runs N] [FILTERS] TEXT: the detailed rows of a poetry-name run",
                  RunPoetry);

}  // namespace
}  // namespace heduo::cli
