#include "services/online_lookups.h"
#include "engine/ascii.h"

#include "net/text_extract.h"
#include "net/http_client.h"
#include "net/web_fetch.h"
#include "engine/numerology.h"
#include "engine/text_ops.h"

namespace heduo::services {
namespace {

using net::PercentEncode;
using net::TextBetween;

// GBK literal built on first use.
#define HEDUO_GBK(utf8)                               \
  ([]() -> const GbkText& {                           \
    static const GbkText text = gbk::Lit(utf8);       \
    return text;                                      \
  }())

const GbkText kCrLf = "\r\n";

// The address of a path on a configured host, or nothing without a host.
std::optional<std::string> AddressOf(const std::string& host, std::string_view path) {
  std::string base = std::string(engine::TrimBlanks(host));
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (base.empty()) return std::nullopt;
  return base + std::string(path);
}

std::optional<FormPost> Post(const std::string& host, std::string_view path, std::string body) {
  auto url = AddressOf(host, path);
  if (!url) return std::nullopt;
  return FormPost{std::move(*url), std::move(body)};
}

// Every occurrence of `from` replaced, exact letter case.
GbkText ReplaceExact(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return GbkText(text);
  GbkText out;
  std::size_t pos = 0;
  for (std::size_t hit = text.find(from); hit != std::string_view::npos; hit = text.find(from, pos)) {
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

// Every "<br>" (exact letter case) as a line break.
GbkText Breaks(std::string_view text) { return ReplaceExact(text, "<br>", kCrLf); }

GbkText RemoveFirst(std::string_view text, std::string_view what) {
  const std::size_t at = text.find(what);
  if (at == std::string_view::npos) return GbkText(text);
  return GbkText(text.substr(0, at)) + GbkText(text.substr(at + what.size()));
}

template <typename Result, typename Parse>
Result Run(const std::optional<FormPost>& request, const LookupSettings& s, const std::atomic<bool>* cancel,
           Parse parse) {
  if (!request) {
    Result r = parse(GbkText());
    r.notice = NotConfiguredNotice();
    return r;
  }
  return parse(PostForm(*request, s.timeoutSeconds, cancel, s.maxReplyBytes));
}

}  // namespace

const GbkText& NotConfiguredNotice() {
  return HEDUO_GBK("该在线服务尚未配置（配置文件 data/heduo.ini 的 [lookups] 一节没有它的地址），未发送查询。");
}

GbkText PostForm(const FormPost& form, int timeoutSeconds, const std::atomic<bool>* cancel,
                 std::size_t maxReplyBytes) {
  net::FetchRequest request;
  request.url = form.url;
  request.post = true;
  request.postData = form.body;
  request.timeoutSeconds = timeoutSeconds;
  request.cancel = cancel;
  request.maxReplyBytes = maxReplyBytes;
  return net::WebFetch(request).body;
}

// --- Constellation pairing -------------------------------------------------------

const std::vector<GbkText>& ConstellationSigns() {
  static const std::vector<GbkText> signs = [] {
    std::vector<GbkText> out;
    for (const char* s : {"白羊座", "金牛座", "双子座", "巨蟹座", "狮子座", "处女座", "天秤座", "天蝎座", "射手座",
                          "摩羯座", "水瓶座", "双鱼座"})
      out.push_back(gbk::Lit(s));
    return out;
  }();
  return signs;
}

std::optional<FormPost> ConstellationRequest(const LookupSettings& s, std::string_view mySign,
                                             std::string_view partnerSign) {
  return Post(s.pairingHost, "/starpd/index.asp",
              "chk=xingzuopeidui&p1=" + PercentEncode(mySign) + "&p2=" + PercentEncode(partnerSign) +
                  "&imgbtngo.x=51&imgbtngo.y=18");
}

ConstellationResult ParseConstellation(std::string_view page) {
  const GbkText& heading = HEDUO_GBK("星座配对结果：");
  ConstellationResult r;
  r.title = heading + TextBetween(page, heading, "</div>");
  r.detail = Breaks(TextBetween(page, HEDUO_GBK(">返回首页</a></span>"), "</div>"));
  r.text = Breaks(TextBetween(page, "border-top:dashed 1px #fff;\">", "</div>"));
  return r;
}

// --- Blood-type pairing -------------------------------------------------------------

const std::vector<GbkText>& BloodTypes() {
  static const std::vector<GbkText> types = {"AB", "A", "B", "O"};
  return types;
}

std::optional<FormPost> BloodTypeRequest(const LookupSettings& s, std::string_view myType, std::string_view partnerType) {
  const std::string path = "/xuexing/index.asp?canvas_pos=search&keyword=%E8%A1%80%E5%9E%8B%E9%85%8D%E5%AF%B9&app_qid=" +
                           s.appQid + "&app_sid=" + s.appSid + "&app_cid=" + s.appCid + "&bd_user=" + s.bdUser +
                           "&bd_sig=" + s.bdSig;
  return Post(s.pairingHost, path,
              "chk=xuexingpeidui&p3=" + std::string(myType) + "&p4=" + std::string(partnerType) +
                  "&imageField.x=39&imageField.y=12");
}

BloodTypeResult ParseBloodType(std::string_view page) {
  const GbkText t1 = TextBetween(page, "<font color=#FF6666>", "</font> <br />");
  const GbkText t2 = TextBetween(page, "<font color=#FF6666><b>", "</b></font><br />");
  const GbkText t3 = Breaks(TextBetween(page, "</b></font><br />", "</div>"));
  BloodTypeResult r;
  r.text = HEDUO_GBK("配对血型：") + t1 + kCrLf + kCrLf + t2 + kCrLf + kCrLf + t3;
  return r;
}

// --- Zodiac pairing ---------------------------------------------------------------

const std::vector<GbkText>& ZodiacAnimals() {
  static const std::vector<GbkText> animals = [] {
    std::vector<GbkText> out;
    for (const char* a : {"鼠", "牛", "虎", "兔", "龙", "蛇", "马", "羊", "猴", "鸡", "狗", "猪"})
      out.push_back(gbk::Lit(a));
    return out;
  }();
  return animals;
}

std::optional<FormPost> ZodiacRequest(const LookupSettings& s, std::string_view myAnimal, std::string_view partnerAnimal) {
  // The animals go into the body as their GBK bytes.
  return Post(s.zodiacHost, "/shengxiaopeidui.asp",
              "chk=shengxiaopeidui&p5=" + net::PercentDecode(myAnimal) + "&p6=" + net::PercentDecode(partnerAnimal) +
                  "&Submit=%BF%EC%CB%D9%C5%E4%B6%D4");
}

ZodiacResult ParseZodiac(std::string_view page) {
  const GbkText t1 = ReplaceExact(TextBetween(page, "><font color=#FF0000>", "</font></td>"), "&nbsp;", "  ");
  std::vector<GbkText> items;
  net::ExtractAllBetween(page, "td valign=\"middle\">", "</td>", items, 0, "<br>", "<br>");
  GbkText body;
  for (const auto& item : items) body += Breaks(item);
  ZodiacResult r;
  r.text = t1 + kCrLf + body;
  return r;
}

// --- Number luck ---------------------------------------------------------------------

std::optional<FormPost> NumberLuckRequest(const LookupSettings& s, std::string_view number, NumberKind kind) {
  std::string word;
  for (const char c : number)
    if (c != ' ') word += c;
  std::string k;
  switch (kind) {
    case NumberKind::QQ: k = "QQ%BA%C5%C2%EB"; break;
    case NumberKind::Mobile: k = "%CA%D6%BB%FA%BA%C5%C2%EB"; break;
    case NumberKind::Other: k = "&Submit1"; break;
    case NumberKind::None: break;
  }
  return Post(s.forecastHost, "/yuce/hmjx.asp",
              "act=ok&word=" + word + "&k=" + k + "&Submit1=%C1%A2%BF%CC%B7%D6%CE%F6");
}

NumberLuckResult ParseNumberLuck(std::string_view page) {
  const std::vector<std::pair<GbkText, GbkText>> three = {
      {"<span class=\"red\">", ""}, {"</span></td>", ""}, {"</span>", ""}};
  std::vector<std::pair<GbkText, GbkText>> five = three;
  five.push_back({"<font color=blue><strong>", ""});
  five.push_back({"</strong></font>", ""});
  const GbkText& numberHead = HEDUO_GBK("您分析的号码：");
  const GbkText& luckHead = HEDUO_GBK("号码吉凶分析：");
  const GbkText& personHead = HEDUO_GBK("主人个性分析：");
  NumberLuckResult r;
  r.number = numberHead + engine::ReplacePairs(TextBetween(page, numberHead, "</td>"), three);
  r.luck = luckHead + engine::ReplacePairs(TextBetween(page, ">" + luckHead, "</span>"), five);
  r.personality = personHead + engine::ReplacePairs(TextBetween(page, ">" + personHead, "</td>"), five);
  return r;
}

// --- Name test -----------------------------------------------------------------------

std::optional<FormPost> NameTestRequest(const LookupSettings& s, std::string_view surname, std::string_view givenName) {
  return Post(s.nameTestHost, "/name2.php",
              "xing=" + PercentEncode(surname) + "&ming=" + PercentEncode(givenName) +
                  "&Input=%BF%AA%CA%BC%B2%E2%CA%D4");
}

NameTestResult ParseNameTest(std::string_view page, std::string_view surname, std::string_view givenName) {
  const std::string start = "<br><font color=#CC3300><b>\xA3\xA0\xA3\xA0";
  const std::string end = "<br><br></ul>" + std::string(16, ' ') + "</span><center><span class=";
  GbkText t = TextBetween(page, start, end);
  t = engine::ReplacePairs(t, {{"<br>", kCrLf},
                       {"</ul><font color=green><b>\xA3\xA0", ""},
                       {"</b></font>", ""},
                       {"<ul><li>", ""},
                       {"<li>", ""}});
  t = engine::ReplacePairs(t, {{"</font></b>", ""}, {"<font color=green><b>", ""}, {"&nbsp;", ""}});
  // The service's score gives way to this program's own.
  const GbkText theirs = TextBetween(t, HEDUO_GBK("总评数理得分："), HEDUO_GBK("分 "));
  const GbkText own = engine::ScoreName(GbkText(surname) + GbkText(givenName), static_cast<int>(surname.size() / 2));
  t = engine::ReplacePairs(t, {{theirs, own}, {HEDUO_GBK("更多信息："), ""}});
  NameTestResult r;
  r.text = std::move(t);
  return r;
}

// --- Gender prediction -----------------------------------------------------------------

std::optional<FormPost> GenderRequest(const LookupSettings& s, std::string_view name, std::string_view age,
                                      std::string_view month) {
  return Post(s.forecastHost, "/yuce/snsn.asp",
              "act=ok&cs=1&mqname=" + PercentEncode(name) + "&nn=" + std::string(age) + "&yue=" + std::string(month) +
                  "&sub=%BF%AA%CA%BC%CD%C6%CB%E3");
}

GenderResult ParseGender(std::string_view page) {
  GenderResult r;
  r.text = engine::ReplacePairs(TextBetween(page, "#0000FF\">", "</font><br><br>"),
                        {{"</font>", " "}, {"<br>", kCrLf}, {"&nbsp;<font color=\"#FF0000\">", ""}});
  return r;
}

// --- Fingerprint reading ---------------------------------------------------------------

std::optional<FormPost> FingerprintRequest(const LookupSettings& s, std::string_view code) {
  return Post(s.forecastHost, "/yuce/zwsm.asp",
              "act=ok&zwdm=" + std::string(code) + "&Submit1=%C1%A2%BF%CC%B2%E2%CB%E3");
}

FingerprintResult ParseFingerprint(std::string_view page, std::string_view code) {
  FingerprintResult r;
  r.codeAccepted = code.size() > 4;
  if (r.codeAccepted) {
    r.codeCaption = GbkText(code);
    r.reading = TextBetween(page, HEDUO_GBK("性格解析：<font color=ff1100>"), "</font>");
    if (r.reading.empty()) r.refusal = TextBetween(page, HEDUO_GBK("指纹代码无效：<font color=ff1100>"), "</font>");
  } else {
    r.codeCaption = HEDUO_GBK("指纹代码出错，请输入5个x或o的字母");
  }
  return r;
}

// --- Acrostic poem ---------------------------------------------------------------------

std::optional<FormPost> AcrosticRequest(const LookupSettings& s, std::string_view characters, PoemForm form,
                                        PoemMode mode) {
  const char* modeText = mode == PoemMode::Head     ? "cangtou"
                         : mode == PoemMode::Middle ? "cangzhong"
                         : mode == PoemMode::Tail   ? "cangwei"
                                                    : "";
  return Post(s.poemHost, "/baiduapp/cts.php",
              "yingcz=" + PercentEncode(characters) + "&cipaiid=" + (form == PoemForm::FiveCharacter ? "5" : "7") +
                  "&poemC_type=" + modeText);
}

AcrosticResult ParseAcrostic(std::string_view page) {
  static constexpr std::string_view kRed = "<font style=\"color:red\">";
  std::vector<GbkText> items;
  net::ExtractAllBetween(page, "<li>", "</li>", items);
  AcrosticResult r;
  for (const auto& item : items) {
    if (item.find(kRed) == GbkText::npos) continue;
    r.poems += RemoveFirst(RemoveFirst(item, kRed), "</font>") + kCrLf;
  }
  return r;
}

// --- Runners -----------------------------------------------------------------------------

ConstellationResult RunConstellation(const LookupSettings& s, std::string_view mySign, std::string_view partnerSign,
                                     const std::atomic<bool>* cancel) {
  return Run<ConstellationResult>(ConstellationRequest(s, mySign, partnerSign), s, cancel,
                                  [](const GbkText& page) { return ParseConstellation(page); });
}

BloodTypeResult RunBloodType(const LookupSettings& s, std::string_view myType, std::string_view partnerType,
                             const std::atomic<bool>* cancel) {
  return Run<BloodTypeResult>(BloodTypeRequest(s, myType, partnerType), s, cancel,
                              [](const GbkText& page) { return ParseBloodType(page); });
}

ZodiacResult RunZodiac(const LookupSettings& s, std::string_view myAnimal, std::string_view partnerAnimal,
                       const std::atomic<bool>* cancel) {
  return Run<ZodiacResult>(ZodiacRequest(s, myAnimal, partnerAnimal), s, cancel,
                           [](const GbkText& page) { return ParseZodiac(page); });
}

NumberLuckResult RunNumberLuck(const LookupSettings& s, std::string_view number, NumberKind kind,
                               const std::atomic<bool>* cancel) {
  return Run<NumberLuckResult>(NumberLuckRequest(s, number, kind), s, cancel,
                               [](const GbkText& page) { return ParseNumberLuck(page); });
}

NameTestResult RunNameTest(const LookupSettings& s, std::string_view surname, std::string_view givenName,
                           const std::atomic<bool>* cancel) {
  return Run<NameTestResult>(NameTestRequest(s, surname, givenName), s, cancel,
                             [&](const GbkText& page) { return ParseNameTest(page, surname, givenName); });
}

GenderResult RunGender(const LookupSettings& s, std::string_view name, std::string_view age, std::string_view month,
                       const std::atomic<bool>* cancel) {
  return Run<GenderResult>(GenderRequest(s, name, age, month), s, cancel,
                           [](const GbkText& page) { return ParseGender(page); });
}

FingerprintResult RunFingerprint(const LookupSettings& s, std::string_view code, const std::atomic<bool>* cancel) {
  return Run<FingerprintResult>(FingerprintRequest(s, code), s, cancel,
                                [&](const GbkText& page) { return ParseFingerprint(page, code); });
}

AcrosticResult RunAcrostic(const LookupSettings& s, std::string_view characters, PoemForm form, PoemMode mode,
                           const std::atomic<bool>* cancel) {
  return Run<AcrosticResult>(AcrosticRequest(s, characters, form, mode), s, cancel,
                             [](const GbkText& page) { return ParseAcrostic(page); });
}

// --- Web search ----------------------------------------------------------------------------

std::string WebSearchUrl(const LookupSettings& s, std::string_view name) {
  const auto base = AddressOf(s.searchHost, "/s?wd=");
  if (!base) return {};
  const std::string url = net::NormalizeUrl(*base) + PercentEncode(gbk::ToUtf8(name)) +
                          "&rsv_spt=1&issp=1&rsv_bp=0&ie=utf-8&tn=baiduhome_pg&inputT=5296";
  return net::IsWebAddress(url) ? url : std::string();
}

}  // namespace heduo::services
