// The online lookups and the naming-knowledge articles on the command line:
// `lookup TOOL ARGS...` sends what the tool's page sends and prints the texts
// the page shows; `knowledge N` prints article N of the knowledge site as
// text. Both read the hosts from heduo.ini in the data folder, as the window
// does.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "app/config_file.h"
#include "app/service_settings.h"
#include "cli/cli.h"
#include "net/web_fetch.h"
#include "services/knowledge.h"
#include "services/knowledge_site.h"
#include "services/online_lookups.h"
#include "services/page_text.h"

namespace heduo::cli {
namespace {

using services::LookupSettings;

// A page's text as a terminal shows it: UTF-8, lines ended by "\n".
std::string Shown(std::string_view gbkText) { return ForeignText(gbk::ToUtf8(gbkText)); }

// Prints each non-empty text on lines of its own.
void Print(const Context& ctx, std::initializer_list<std::string_view> texts) {
  for (const std::string_view t : texts) {
    const std::string shown = Shown(t);
    if (shown.empty()) continue;
    ctx.out << shown << (shown.back() == '\n' ? "" : "\n");
  }
}

std::string ConfigPath(const Context& ctx) { return app::ConfigFilePath(ctx.dataFolder).string(); }

// Why an address is refused before anything is sent, or nothing when it
// can be asked (the client's own reasons, with the scheme said the way the
// person can act on it).
std::string RefusedAddress(const std::string& url) {
  const net::UrlScheme scheme = net::SchemeOf(url);
  if (scheme == net::UrlScheme::Other)
    return "the address " + Printable(url) + " is not an http(s) address (不是 http 或 https 网址)";
  std::string why;
  if (!net::SplitUrl(url, &why)) return "the address " + Printable(url) + " is refused: " + why + " (网址无效)";
  return {};
}

// Sends the request and prints what the page would show. Without a host the
// page's fixed parts and the notice are printed, as the page shows them.
template <typename Result>
int Lookup(const Context& ctx, const LookupSettings& settings, const std::optional<services::FormPost>& request,
           const std::function<Result(const GbkText&)>& parse, const std::function<void(const Result&)>& print) {
  if (!request) {
    Result r = parse(GbkText());
    r.notice = services::NotConfiguredNotice();
    print(r);
    ctx.err << "heduo-cli: this tool's service has no host in [lookups] of " << ConfigPath(ctx) << "\n";
    return kFailure;
  }
  if (const std::string refused = RefusedAddress(request->url); !refused.empty()) {
    print(parse(GbkText()));
    ctx.err << "heduo-cli: " << refused << "\n";
    return kFailure;
  }
  const GbkText page = services::PostForm(*request, settings.timeoutSeconds);
  print(parse(page));
  if (page.empty()) {
    ctx.err << "heduo-cli: the service at " << Printable(request->url) << " does not answer\n";
    return kFailure;
  }
  if (page == net::TimeoutMessage()) {
    ctx.err << "heduo-cli: the service at " << Printable(request->url) << " did not answer within "
            << settings.timeoutSeconds << " s\n";
    return kFailure;
  }
  return kOk;
}

// The positional arguments of a tool and its options (--name VALUE).
struct ToolArgs {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;
};

std::optional<ToolArgs> SplitArgs(const Context& ctx, const std::vector<std::string>& args, std::size_t from,
                                  const std::vector<std::string_view>& allowed) {
  ToolArgs out;
  for (std::size_t i = from; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0 || a.size() == 2) {
      out.positional.push_back(a);
      continue;
    }
    if (std::find(allowed.begin(), allowed.end(), a) == allowed.end()) {
      ctx.BadInput("unknown option " + a + " for lookup " + args[0] + " (不认识的选项)");
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      ctx.BadInput(a + " needs a value (缺少选项的值)");
      return std::nullopt;
    }
    out.options[a] = args[++i];
  }
  return out;
}

std::string Joined(const std::vector<GbkText>& items) {
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : " ") + gbk::ToUtf8(item);
  return out;
}

// One of the entries of a choice list, as the page's combo boxes offer them.
std::optional<GbkText> Choice(const Context& ctx, const std::string& arg, const std::vector<GbkText>& items,
                              const std::string& what) {
  for (const auto& item : items)
    if (gbk::ToUtf8(item) == arg) return item;
  ctx.BadInput(what + " \"" + arg + "\" is not one of: " + Joined(items));
  return std::nullopt;
}

// A whole number in [low, high] written in decimal digits only.
std::optional<int> Number(const std::string& arg, int low, int high) {
  int value = 0;
  const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), value);
  if (ec != std::errc() || end != arg.data() + arg.size() || value < low || value > high) return std::nullopt;
  return value;
}

int NeedsArgs(const Context& ctx, const std::string& usage) { return ctx.BadInput("usage: lookup " + usage); }

// The two choices of a pairing page, the person's own and the other's, from
// the entries its combo boxes offer (`fold` applied to what was typed).
std::optional<std::pair<GbkText, GbkText>> ChoicePair(const Context& ctx, const ToolArgs& a,
                                                      const std::vector<GbkText>& items, const std::string& what,
                                                      const std::string& usage,
                                                      std::string (*fold)(std::string) = nullptr) {
  if (a.positional.size() != 2) {
    NeedsArgs(ctx, usage);
    return std::nullopt;
  }
  std::optional<GbkText> chosen[2];
  for (int i = 0; i < 2; ++i) {
    const std::string& arg = a.positional[static_cast<std::size_t>(i)];
    chosen[i] = Choice(ctx, fold ? fold(arg) : arg, items, what);
    if (!chosen[i]) return std::nullopt;
  }
  return std::pair{*chosen[0], *chosen[1]};
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

int Constellation(const Context& ctx, const LookupSettings& s, const ToolArgs& a) {
  const auto signs = ChoicePair(ctx, a, services::ConstellationSigns(), "星座 (sign)",
                                "星座配对 我的星座 他/她的星座 (such as 白羊座 狮子座)");
  if (!signs) return kBadInput;
  return Lookup<services::ConstellationResult>(
      ctx, s, services::ConstellationRequest(s, signs->first, signs->second), services::ParseConstellation,
      [&](const services::ConstellationResult& r) { Print(ctx, {r.title, r.detail, r.text, r.notice}); });
}

int BloodType(const Context& ctx, const LookupSettings& s, const ToolArgs& a) {
  // Typed in either letter case.
  const auto types = ChoicePair(ctx, a, services::BloodTypes(), "血型 (blood type)",
                                "血型配对 我的血型 他/她的血型 (AB, A, B or O)", Upper);
  if (!types) return kBadInput;
  return Lookup<services::BloodTypeResult>(ctx, s, services::BloodTypeRequest(s, types->first, types->second),
                                           services::ParseBloodType,
                                           [&](const services::BloodTypeResult& r) { Print(ctx, {r.text, r.notice}); });
}

int Zodiac(const Context& ctx, const LookupSettings& s, const ToolArgs& a) {
  const auto animals =
      ChoicePair(ctx, a, services::ZodiacAnimals(), "生肖 (animal)", "生肖配对 我的生肖 他/她的生肖 (such as 鼠 牛)");
  if (!animals) return kBadInput;
  return Lookup<services::ZodiacResult>(ctx, s, services::ZodiacRequest(s, animals->first, animals->second),
                                        services::ParseZodiac,
                                        [&](const services::ZodiacResult& r) { Print(ctx, {r.text, r.notice}); });
}

int NumberLuck(const Context& ctx, const LookupSettings& s, const ToolArgs& a) {
  if (a.positional.size() != 1) return NeedsArgs(ctx, "分析号码 NUMBER [--kind QQ|手机|其它]");
  // The radio buttons of the page; 手机号码 is the one checked at first.
  const std::pair<const char*, services::NumberKind> kinds[] = {
      {"QQ", services::NumberKind::QQ},       {"QQ号码", services::NumberKind::QQ},
      {"手机", services::NumberKind::Mobile}, {"手机号码", services::NumberKind::Mobile},
      {"其它", services::NumberKind::Other},  {"其它号码", services::NumberKind::Other}};
  services::NumberKind kind = services::NumberKind::Mobile;
  if (const auto k = a.options.find("--kind"); k != a.options.end()) {
    const auto* found =
        std::find_if(std::begin(kinds), std::end(kinds), [&](const auto& e) { return k->second == e.first; });
    if (found == std::end(kinds)) return ctx.BadInput("--kind \"" + k->second + "\" is not one of: QQ 手机 其它");
    kind = found->second;
  }
  const auto number = ToGbk(ctx, a.positional[0], "number (号码)");
  if (!number) return kBadInput;
  return Lookup<services::NumberLuckResult>(
      ctx, s, services::NumberLuckRequest(s, *number, kind), services::ParseNumberLuck,
      [&](const services::NumberLuckResult& r) { Print(ctx, {r.number, r.luck, r.personality, r.notice}); });
}

int NameTest(const Context& ctx, const LookupSettings& s, const ToolArgs& a) {
  if (a.positional.size() != 2) return NeedsArgs(ctx, "姓名测试 姓 名 (such as 王 浩然)");
  const auto surname = ToGbk(ctx, a.positional[0], "family name (姓)");
  if (!surname) return kBadInput;
  const auto given = ToGbk(ctx, a.positional[1], "given name (名)");
  if (!given) return kBadInput;
  // The page puts the program's own score in; it scores with the store's
  // three-talent table.
  store::LocalStore store;
  if (!ctx.OpenStore(store)) return kFailure;
  return Lookup<services::NameTestResult>(
      ctx, s, services::NameTestRequest(s, *surname, *given),
      [&](const GbkText& page) { return services::ParseNameTest(page, *surname, *given); },
      [&](const services::NameTestResult& r) { Print(ctx, {r.text, r.notice}); });
}

int Gender(const Context& ctx, const LookupSettings& s, const ToolArgs& a) {
  if (a.positional.size() != 3) return NeedsArgs(ctx, "生男生女 NAME AGE MONTH (母亲的名字、虚岁 18-45、受孕的农历月份 1-12)");
  const auto name = ToGbk(ctx, a.positional[0], "name (姓名)");
  if (!name) return kBadInput;
  const auto age = Number(a.positional[1], 18, 45);
  if (!age) return ctx.BadInput("age \"" + a.positional[1] + "\" must be 18 to 45 (母亲的虚岁)");
  const auto month = Number(a.positional[2], 1, 12);
  if (!month) return ctx.BadInput("month \"" + a.positional[2] + "\" must be 1 to 12 (受孕月份)");
  return Lookup<services::GenderResult>(
      ctx, s, services::GenderRequest(s, *name, std::to_string(*age), std::to_string(*month)), services::ParseGender,
      [&](const services::GenderResult& r) { Print(ctx, {r.text, r.notice}); });
}

int Fingerprint(const Context& ctx, const LookupSettings& s, const ToolArgs& a) {
  if (a.positional.size() != 1) return NeedsArgs(ctx, "指纹预测 CODE (5个x或o的字母, such as xoxox)");
  const auto code = ToGbk(ctx, a.positional[0], "code (指纹代码)");
  if (!code) return kBadInput;
  // The page's own check: a code of up to 4 bytes gets its error line.
  if (const auto check = services::ParseFingerprint({}, *code); !check.codeAccepted)
    return ctx.BadInput(Shown(check.codeCaption) + " (five letters x or o)");
  bool refused = false;
  const int status = Lookup<services::FingerprintResult>(
      ctx, s, services::FingerprintRequest(s, *code),
      [&](const GbkText& page) { return services::ParseFingerprint(page, *code); },
      [&](const services::FingerprintResult& r) {
        Print(ctx, {gbk::Lit("您的指纹代码为：") + r.codeCaption, r.reading, r.refusal, r.notice});
        refused = !r.refusal.empty();
      });
  if (status != kOk || !refused) return status;
  // The service's sentence is printed above, as the page shows it.
  ctx.err << "heduo-cli: the service takes " << a.positional[0] << " for no fingerprint code\n";
  return kBadInput;
}

int Acrostic(const Context& ctx, const LookupSettings& s, const ToolArgs& a) {
  const std::string usage = "藏头诗 CHARACTERS [--form 五言绝句|七言律诗] [--mode 藏头|藏中|藏尾]";
  if (a.positional.size() != 1 || a.positional[0].empty()) return NeedsArgs(ctx, usage);
  services::PoemForm form = services::PoemForm::FiveCharacter;
  if (const auto f = a.options.find("--form"); f != a.options.end()) {
    if (f->second == "七言律诗") form = services::PoemForm::SevenCharacter;
    else if (f->second != "五言绝句") return ctx.BadInput("--form \"" + f->second + "\" is not one of: 五言绝句 七言律诗");
  }
  services::PoemMode mode = services::PoemMode::Head;
  if (const auto m = a.options.find("--mode"); m != a.options.end()) {
    const std::pair<const char*, services::PoemMode> modes[] = {
        {"藏头", services::PoemMode::Head}, {"藏中", services::PoemMode::Middle}, {"藏尾", services::PoemMode::Tail}};
    const auto* found =
        std::find_if(std::begin(modes), std::end(modes), [&](const auto& e) { return m->second == e.first; });
    if (found == std::end(modes)) return ctx.BadInput("--mode \"" + m->second + "\" is not one of: 藏头 藏中 藏尾");
    mode = found->second;
  }
  const auto characters = ToGbk(ctx, a.positional[0], "characters (汉字)");
  if (!characters) return kBadInput;
  return Lookup<services::AcrosticResult>(ctx, s, services::AcrosticRequest(s, *characters, form, mode),
                                          services::ParseAcrostic,
                                          [&](const services::AcrosticResult& r) { Print(ctx, {r.poems, r.notice}); });
}

using Tool = int (*)(const Context&, const LookupSettings&, const ToolArgs&);

struct ToolEntry {
  const char* caption;  // the page's caption
  Tool run;
  std::vector<std::string_view> options;
};

const ToolEntry kTools[] = {
    {"星座配对", Constellation, {}},  {"血型配对", BloodType, {}}, {"生肖配对", Zodiac, {}},
    {"分析号码", NumberLuck, {"--kind"}}, {"姓名测试", NameTest, {}}, {"生男生女", Gender, {}},
    {"指纹预测", Fingerprint, {}},    {"藏头诗", Acrostic, {"--form", "--mode"}},
};

int RunLookup(const Context& ctx, const std::vector<std::string>& args) {
  std::string names;
  for (const ToolEntry& t : kTools) names += std::string(names.empty() ? "" : " ") + t.caption;
  if (args.empty()) return ctx.BadInput("lookup needs a tool (查询工具): " + names);
  for (const ToolEntry& t : kTools) {
    if (args[0] != t.caption) continue;
    const auto toolArgs = SplitArgs(ctx, args, 1, t.options);
    if (!toolArgs) return kBadInput;
    const app::ConfigFile config(app::ConfigFilePath(ctx.dataFolder));
    return t.run(ctx, app::LoadLookupSettings(config), *toolArgs);
  }
  return ctx.BadInput("unknown lookup tool \"" + args[0] + "\" (没有这个查询工具): " + names);
}

// The status line of a response's headers ("HTTP/1.1 200 OK"), empty when
// nothing answered.
std::string StatusLine(const std::string& headers) { return headers.substr(0, headers.find("\r\n")); }

int RunKnowledge(const Context& ctx, const std::vector<std::string>& args) {
  const int count = static_cast<int>(services::KnowledgeTitles().size());
  const std::string range = "1.." + std::to_string(count);
  if (args.size() != 1) return ctx.BadInput("knowledge needs one article number " + range + " (取名知识的文章编号)");
  const auto n = Number(args[0], 1, count);
  if (!n) return ctx.BadInput("article \"" + args[0] + "\" is not a number " + range + " (没有这篇文章)");
  const std::string host = app::KnowledgeSiteHost(app::ConfigFile(app::ConfigFilePath(ctx.dataFolder)));
  if (host.empty()) {
    ctx.err << "heduo-cli: " << Shown(services::NoSiteLine()) << "\n";
    return kFailure;
  }
  net::FetchRequest request;
  request.url = services::SiteAddress(host, services::KnowledgePagePath(*n));
  request.timeoutSeconds = 30;
  if (const std::string refused = RefusedAddress(net::NormalizeUrl(request.url)); !refused.empty()) {
    ctx.err << "heduo-cli: " << refused << "\n";
    return kFailure;
  }
  const net::FetchResponse response = net::WebFetch(request);
  const std::string status = StatusLine(response.headers);
  const std::size_t blank = status.find(' ');
  if (response.timedOut || blank == std::string::npos || status.compare(blank + 1, 1, "2") != 0 ||
      !response.complete) {
    ctx.err << "heduo-cli: cannot open " << Printable(request.url) << " ("
            << (response.timedOut ? "no answer within 30 s"
                : status.empty()  ? "no answer"
                : !response.complete && status.compare(blank + 1, 1, "2") == 0
                    ? "the page was cut off: " + Printable(response.error) + "; 网页没有传完"
                    : "the site answered " + status)
            << ")\n";
    return kFailure;
  }
  ctx.out << ForeignText(services::PageText(services::PageHtml(response.headers, response.body)));
  return kOk;
}

}  // namespace

HEDUO_CLI_COMMAND(650, "lookup",
                  "lookup TOOL ARGS...: an online lookup as its page shows it; TOOL is 星座配对 A B, 血型配对 A B, "
                  "生肖配对 A B, 分析号码 N [--kind QQ|手机|其它], 姓名测试 姓 名, 生男生女 NAME AGE MONTH, 指纹预测 CODE, "
                  "藏头诗 CHARS [--form 五言绝句|七言律诗] [--mode 藏头|藏中|藏尾]",
                  RunLookup);
HEDUO_CLI_COMMAND(660, "knowledge", "knowledge N: article N (1..366) of 取名知识 as text", RunKnowledge);

}  // namespace heduo::cli
