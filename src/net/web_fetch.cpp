#include "net/web_fetch.h"
#include "engine/ascii.h"

#include <iconv.h>
#include <opencc.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <vector>

#include "net/text_extract.h"

namespace heduo::net {
namespace {

constexpr const char* kDefaultAgent =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727; .NET CLR 3.0.04506.648; "
    ".NET CLR 3.5.21022)";
constexpr const char* kDefaultAccept =
    "Accept: image/gif, image/bmp, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";

bool ContainsNoCase(std::string_view text, std::string_view word) {
  return engine::LowerAsciiText(text).find(engine::LowerAsciiText(word)) != std::string::npos;
}

std::string RemoveAll(std::string_view text, std::string_view word) {
  std::string out;
  std::size_t pos = 0;
  for (std::size_t hit = text.find(word); hit != std::string_view::npos; hit = text.find(word, pos)) {
    out.append(text.substr(pos, hit - pos));
    pos = hit + word.size();
  }
  out.append(text.substr(pos));
  return out;
}

// Lines of a CR LF (or LF) separated text, without their line ends.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
  }
  return out;
}

bool LineNames(std::string_view line, std::string_view name) {
  line = engine::TrimBlanks(line);
  return line.size() > name.size() && line[name.size()] == ':' && engine::LowerAsciiText(line.substr(0, name.size())) == engine::LowerAsciiText(name);
}

// --- decoding -------------------------------------------------------------------

std::string Big5ToUtf8(std::string_view big5) {
  iconv_t cd = iconv_open("UTF-8", "CP950");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(big5);
  std::string out;
  out.reserve(big5.size() * 3 / 2);
  std::vector<char> buffer(16384);
  std::string input(big5);
  char* in = input.data();
  std::size_t left = input.size();
  // The input goes in windows of a few kilobytes, so that a page full of
  // bytes that start no character costs no more than a clean one.
  constexpr std::size_t kWindow = 4096;
  while (left > 0) {
    std::size_t window = std::min(left, kWindow);
    const std::size_t windowSize = window;
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    const std::size_t rc = iconv(cd, &in, &window, &outPtr, &outLeft);
    const int error = rc == static_cast<std::size_t>(-1) ? errno : 0;
    out.append(buffer.data(), buffer.size() - outLeft);
    const std::size_t consumed = windowSize - window;
    left -= consumed;
    if (error == EILSEQ || (error == EINVAL && window == left) || (error != 0 && consumed == 0 && error != EINVAL)) {
      // A byte that starts no Big5 character, or a character cut off at
      // the end of the page.
      out += '?';
      ++in;
      --left;
    }
    // EINVAL inside the page: a character split by the window; the next
    // window starts with it. E2BIG: the output buffer is full; go on.
  }
  iconv_close(cd);
  return out;
}

// Traditional -> simplified characters. One converter for the process; the
// dictionaries take a while to load.
std::string ToSimplified(const std::string& utf8) {
  static std::mutex mutex;
  static opencc_t converter = opencc_open("t2s.json");
  struct Closer {
    ~Closer() {
      if (converter != reinterpret_cast<opencc_t>(-1)) opencc_close(converter);
    }
  };
  static Closer closer;
  if (converter == reinterpret_cast<opencc_t>(-1)) return utf8;
  std::lock_guard lock(mutex);
  char* converted = opencc_convert_utf8(converter, utf8.data(), utf8.size());
  if (!converted) return utf8;
  std::string out(converted);
  opencc_convert_utf8_free(converted);
  return out;
}

}  // namespace

const GbkText& TimeoutMessage() {
  static const GbkText message =
      gbk::Lit("超时返回，指定网站不能访问，或者你的网络出现问题，你可以把参数中的＂超时返回＂的值设置长一些。");
  return message;
}

std::string NormalizeUrl(std::string_view url) {
  const std::string_view trimmed = engine::TrimBlanks(url);
  if (trimmed.empty()) return {};
  if (SchemeOf(trimmed) != UrlScheme::None) return std::string(trimmed);
  return "http://" + std::string(trimmed);
}

std::string UserAgentOf(std::string_view headers) {
  if (!ContainsNoCase(headers, "User-Agent:")) return kDefaultAgent;
  return std::string(engine::TrimBlanks(TextBetween(headers, "User-Agent:", "\r\n")));
}

std::string CompleteHeaders(std::string_view headers, std::string_view url, bool post, std::size_t dataLength,
                            std::string_view cookies) {
  std::string text(headers);
  if (!ContainsNoCase(text, "Accept")) text += kDefaultAccept;
  if (ContainsNoCase(text, "RefererNo")) {
    text = RemoveAll(text, "RefererNo");
  } else if (!ContainsNoCase(text, "Referer")) {
    text += "Referer: ";
    text.append(url);
    text += "\r\n";
  }
  if (!ContainsNoCase(text, "Accept-Language")) text += "Accept-Language: zh-cn\r\n";
  if (post && dataLength > 0) {
    if (!ContainsNoCase(text, "Content-Type")) text += "Content-Type: application/x-www-form-urlencoded\r\n";
    if (!ContainsNoCase(text, "Content-Length")) text += "Content-Length: " + std::to_string(dataLength) + "\r\n";
  }
  if (!cookies.empty()) {
    text += "Cookie: ";
    text.append(cookies);
    text += "\r\n\r\n";
  }
  return text;
}

std::string GatherCookies(std::string_view rawHeaders) {
  static constexpr std::string_view kSetCookie = "Set-Cookie: ";
  if (!ContainsNoCase(rawHeaders, kSetCookie)) return {};
  std::string out;
  for (const std::string_view line : Lines(rawHeaders)) {
    if (!ContainsNoCase(line, kSetCookie)) continue;
    const std::string_view rest = line.size() > kSetCookie.size() ? line.substr(kSetCookie.size()) : std::string_view();
    const std::size_t semicolon = rest.find(';');
    if (semicolon != std::string_view::npos) out.append(rest.substr(0, semicolon));
    out += ';';
  }
  return out;
}

GbkText DecodeBody(std::string_view body, Decoding decoding) {
  switch (decoding) {
    case Decoding::Utf8:
      return gbk::Lit(body.substr(0, body.find('\0')));
    case Decoding::Big5:
      return gbk::Lit(ToSimplified(Big5ToUtf8(body)));
    case Decoding::None:
      break;
  }
  return GbkText(body);
}

FetchResponse WebFetch(const FetchRequest& request) {
  FetchResponse response;
  const std::string url = NormalizeUrl(request.url);
  if (url.empty()) return response;
  if (!SplitUrl(url, &response.error)) return response;  // nothing is sent

  const long long timeoutMs =
      request.timeoutSeconds ? std::max(0LL, static_cast<long long>(*request.timeoutSeconds) * 1000) : 60000LL;
  const auto started = std::chrono::steady_clock::now();
  auto timedOut = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count() >=
           timeoutMs;
  };
  if (timeoutMs == 0) {
    response.body = TimeoutMessage();
    response.timedOut = true;
    return response;
  }

  HttpRequest http;
  http.url = url;
  http.post = request.post;
  http.body = request.postData;
  const std::string headerText =
      CompleteHeaders(request.headers, url, request.post, request.postData.size(), request.cookies);
  bool hasAccept = false, hasContentType = false;
  for (const std::string_view line : Lines(headerText)) {
    if (engine::TrimBlanks(line).empty()) continue;
    hasAccept = hasAccept || LineNames(line, "Accept");
    hasContentType = hasContentType || LineNames(line, "Content-Type");
    http.headers.emplace_back(line);
  }
  // No header lines of the client's own beyond what the text asks for.
  if (!hasAccept) http.headers.emplace_back("Accept:");
  if (request.post && request.postData.empty() && !hasContentType) http.headers.emplace_back("Content-Type:");
  http.headers.emplace_back("Expect:");
  http.userAgent = UserAgentOf(request.headers);
  http.proxy = request.proxy;
  http.timeout = std::chrono::milliseconds(timeoutMs);
  http.followRedirects = request.allowRedirects;
  http.maxReplyBytes = request.maxReplyBytes;
  http.cancel = request.cancel;

  HttpResponse reply = HttpExchange(http);
  if (request.cancel && request.cancel->load()) return response;
  if (reply.outcome == HttpOutcome::TimedOut || timedOut()) {
    response.body = TimeoutMessage();
    response.timedOut = true;
    return response;
  }
  response.error = std::move(reply.error);
  // A failure after the answer began keeps what arrived; any other failure
  // leaves nothing.
  const bool answered =
      reply.outcome == HttpOutcome::Complete || (reply.outcome == HttpOutcome::Failed && !reply.headers.empty());
  if (!answered) return response;
  response.complete = reply.outcome == HttpOutcome::Complete;
  response.body = DecodeBody(reply.body, request.decoding);
  response.headers = std::move(reply.headers);
  response.cookies = GatherCookies(response.headers);
  return response;
}

}  // namespace heduo::net
