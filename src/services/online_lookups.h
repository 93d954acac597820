// The online lookups: eight fortune tools that post a form to a web service
// and show parts of the page it answers, and the web search for a name.
//
// For each tool there is a request builder (the exact form and address), a
// parser (the page text -> the texts of the tool's output controls) and a
// runner that does both around WebFetch. The services' hosts come from the
// configuration file; a tool whose host is not configured sends nothing and
// answers its fixed parts plus a notice. A page without the expected markers
// (a failure, a time-out, another page) gives the fixed parts alone.
//
// Inputs and outputs are GBK texts; line breaks in outputs are CR LF.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gbk_text.h"
#include "net/http_client.h"

namespace heduo::services {

// Hosts are written as "http://host:port", "https://host" or "host" (the
// scheme in any letter case); empty means not configured. A host naming
// another scheme or holding control characters is never contacted.
struct LookupSettings {
  std::string pairingHost, forecastHost, nameTestHost, zodiacHost, poemHost, searchHost;
  std::string appQid, appSid, appCid, bdUser, bdSig;
  int timeoutSeconds = 60;
  std::size_t maxReplyBytes = net::kDefaultMaxReplyBytes;  // a longer page counts as no page
};

// A form post: the full address and the body.
struct FormPost {
  std::string url;
  std::string body;
};

// The one line a tool shows when its service has no host configured.
const GbkText& NotConfiguredNotice();

// --- Constellation pairing ----------------------------------------------------
// The twelve signs in list order (白羊座 first).
const std::vector<GbkText>& ConstellationSigns();
struct ConstellationResult {
  GbkText title;   // 标签星座配对结果: "星座配对结果：" + verdict
  GbkText detail;  // 标签星座配对结果1
  GbkText text;    // 编辑框星座配对结果
  GbkText notice;
};
std::optional<FormPost> ConstellationRequest(const LookupSettings& s, std::string_view mySign,
                                             std::string_view partnerSign);
ConstellationResult ParseConstellation(std::string_view page);

// --- Blood-type pairing -----------------------------------------------------------
const std::vector<GbkText>& BloodTypes();  // AB, A, B, O
struct BloodTypeResult {
  GbkText text;  // 编辑框血型配对
  GbkText notice;
};
std::optional<FormPost> BloodTypeRequest(const LookupSettings& s, std::string_view myType, std::string_view partnerType);
BloodTypeResult ParseBloodType(std::string_view page);

// --- Zodiac pairing -------------------------------------------------------------
const std::vector<GbkText>& ZodiacAnimals();  // 鼠 ... 猪
struct ZodiacResult {
  GbkText text;  // 编辑框生肖查看
  GbkText notice;
};
std::optional<FormPost> ZodiacRequest(const LookupSettings& s, std::string_view myAnimal, std::string_view partnerAnimal);
ZodiacResult ParseZodiac(std::string_view page);

// --- Number luck ------------------------------------------------------------------
enum class NumberKind { None, QQ, Mobile, Other };
struct NumberLuckResult {
  GbkText number;       // 编辑框分析号码结果
  GbkText luck;         // 编辑框分析号码结果1
  GbkText personality;  // 编辑框分析号码结果2
  GbkText notice;
};
std::optional<FormPost> NumberLuckRequest(const LookupSettings& s, std::string_view number, NumberKind kind);
NumberLuckResult ParseNumberLuck(std::string_view page);

// --- Name test ----------------------------------------------------------------------
struct NameTestResult {
  GbkText text;  // 编辑框生辰八字
  GbkText notice;
};
std::optional<FormPost> NameTestRequest(const LookupSettings& s, std::string_view surname, std::string_view givenName);
// The service's own score in the text is replaced by ScoreName of
// surname + givenName.
NameTestResult ParseNameTest(std::string_view page, std::string_view surname, std::string_view givenName);

// --- Gender prediction ------------------------------------------------------------
struct GenderResult {
  GbkText text;  // 编辑框生男生女查询结果
  GbkText notice;
};
std::optional<FormPost> GenderRequest(const LookupSettings& s, std::string_view name, std::string_view age,
                                      std::string_view month);
GenderResult ParseGender(std::string_view page);

// --- Fingerprint reading ----------------------------------------------------------
struct FingerprintResult {
  bool codeAccepted = false;  // the code is longer than 4 bytes
  GbkText codeCaption;        // 标签指纹代码: the code, or the error text
  GbkText reading;            // 标签性格解析 (only when codeAccepted)
  GbkText refusal;            // the service's sentence when it takes the code for no fingerprint code
  GbkText notice;
};
std::optional<FormPost> FingerprintRequest(const LookupSettings& s, std::string_view code);
FingerprintResult ParseFingerprint(std::string_view page, std::string_view code);

// --- Acrostic poem ----------------------------------------------------------------
enum class PoemForm { FiveCharacter, SevenCharacter };  // 五言绝句, 七言律诗
// Which character of each line the given characters take.
enum class PoemMode { Head, Middle, Tail, Unknown };  // 藏头, 藏中, 藏尾
struct AcrosticResult {
  GbkText poems;  // 编辑框_诗词: one line per poem, each ended by CR LF
  GbkText notice;
};
std::optional<FormPost> AcrosticRequest(const LookupSettings& s, std::string_view characters, PoemForm form,
                                        PoemMode mode);
AcrosticResult ParseAcrostic(std::string_view page);

// --- Running a lookup -----------------------------------------------------------------
// Posts the form and answers the page (the time-out message after a
// time-out, empty after a failure, a cancel or a page over maxReplyBytes).
GbkText PostForm(const FormPost& post, int timeoutSeconds, const std::atomic<bool>* cancel = nullptr,
                 std::size_t maxReplyBytes = net::kDefaultMaxReplyBytes);

// Each runner sends its request and parses the answer; without a host it
// sends nothing and answers the fixed parts with NotConfiguredNotice().
// They block for up to the time-out: call them from a worker thread.
ConstellationResult RunConstellation(const LookupSettings& s, std::string_view mySign, std::string_view partnerSign,
                                     const std::atomic<bool>* cancel = nullptr);
BloodTypeResult RunBloodType(const LookupSettings& s, std::string_view myType, std::string_view partnerType,
                             const std::atomic<bool>* cancel = nullptr);
ZodiacResult RunZodiac(const LookupSettings& s, std::string_view myAnimal, std::string_view partnerAnimal,
                       const std::atomic<bool>* cancel = nullptr);
NumberLuckResult RunNumberLuck(const LookupSettings& s, std::string_view number, NumberKind kind,
                               const std::atomic<bool>* cancel = nullptr);
NameTestResult RunNameTest(const LookupSettings& s, std::string_view surname, std::string_view givenName,
                           const std::atomic<bool>* cancel = nullptr);
GenderResult RunGender(const LookupSettings& s, std::string_view name, std::string_view age, std::string_view month,
                       const std::atomic<bool>* cancel = nullptr);
FingerprintResult RunFingerprint(const LookupSettings& s, std::string_view code,
                                 const std::atomic<bool>* cancel = nullptr);
AcrosticResult RunAcrostic(const LookupSettings& s, std::string_view characters, PoemForm form, PoemMode mode,
                           const std::atomic<bool>* cancel = nullptr);

// --- Web search -------------------------------------------------------------------------
// The search address for a name (GBK), to open in the system's browser; the
// name travels percent-encoded as UTF-8, the form the address declares with
// ie=utf-8. A host without a scheme gets "http://". Empty when no search
// host is configured, and when the host is no http or https address (another
// scheme, control characters, blanks or bytes above 0x7E in it): nothing
// but a web page is ever handed to the desktop.
std::string WebSearchUrl(const LookupSettings& s, std::string_view name);

}  // namespace heduo::services
