#include "net/http_client.h"
#include "engine/ascii.h"

#include <curl/curl.h>

#include <mutex>

namespace heduo::net {
namespace {

constexpr long kMaxRedirects = 10;

bool IsControl(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x20 || b == 0x7F;
}

bool HasControl(std::string_view s) {
  for (const char c : s)
    if (IsControl(c)) return true;
  return false;
}


bool StartsNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (engine::LowerAscii(text[i]) != prefix[i]) return false;
  return true;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A port: one to five digits, 1 to 65535; 0 when the text is none.
int PortOf(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return 0;
  int port = 0;
  for (const char c : digits) {
    if (!engine::IsAsciiDigit(c)) return 0;
    port = port * 10 + (c - '0');
  }
  return port <= 65535 ? port : 0;
}

bool IsHostName(std::string_view host) {
  if (host.empty()) return false;
  for (const char c : host)
    if (!IsLetter(c) && !engine::IsAsciiDigit(c) && c != '-' && c != '.' && c != '_') return false;
  return true;
}

bool IsIpv6Literal(std::string_view inside) {
  if (inside.empty()) return false;
  for (const char c : inside)
    if (!engine::IsAsciiDigit(c) && !((engine::LowerAscii(c) >= 'a' && engine::LowerAscii(c) <= 'f')) && c != ':' && c != '.') return false;
  return true;
}

void AppendEncoded(std::string& out, std::string_view part) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : part) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x20 || b >= 0x80) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    } else {
      out += c;
    }
  }
}

std::optional<Url> Refuse(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return std::nullopt;
}

// --- the transfer -----------------------------------------------------------------

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the callbacks collect.
struct Sink {
  std::string headers, body;
  std::size_t limit = 0;
  bool tooLarge = false;
  const std::atomic<bool>* cancel = nullptr;

  bool Cancelled() const { return cancel && cancel->load(); }
  bool Fits(std::size_t more) {
    if (headers.size() + body.size() + more <= limit) return true;
    tooLarge = true;
    return false;
  }
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  if (!sink->Fits(n)) return 0;  // ends the transfer
  sink->body.append(data, n);
  return n;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  const std::string_view line(data, n);
  // Keep only the headers of the last response when redirects are followed.
  if (line.substr(0, 5) == "HTTP/") sink->headers.clear();
  if (!sink->Fits(n)) return 0;
  sink->headers.append(line);
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const Sink*>(user)->Cancelled() ? 1 : 0;
}

// The easy and multi handles and the header list of one exchange.
struct Handles {
  CURL* easy = curl_easy_init();
  CURLM* multi = curl_multi_init();
  curl_slist* headers = nullptr;
  bool added = false;
  Handles() = default;
  Handles(const Handles&) = delete;
  Handles& operator=(const Handles&) = delete;
  ~Handles() {
    if (added) curl_multi_remove_handle(multi, easy);
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
  }
};

}  // namespace

UrlScheme SchemeOf(std::string_view address) {
  address = engine::TrimBlanks(address);
  if (StartsNoCase(address, "http://")) return UrlScheme::Http;
  if (StartsNoCase(address, "https://")) return UrlScheme::Https;
  // A scheme name: a letter, then letters, digits, "+", "-" or "."; then ":".
  if (address.empty() || !IsLetter(address.front())) return UrlScheme::None;
  std::size_t i = 1;
  while (i < address.size() && (IsLetter(address[i]) || engine::IsAsciiDigit(address[i]) || address[i] == '+' ||
                                address[i] == '-' || address[i] == '.'))
    ++i;
  if (i == address.size() || address[i] != ':') return UrlScheme::None;
  // "name:8080", "name:8080/x": a host and its port.
  std::size_t digits = i + 1;
  while (digits < address.size() && engine::IsAsciiDigit(address[digits])) ++digits;
  const bool port = digits > i + 1 && (digits == address.size() || address[digits] == '/' ||
                                       address[digits] == '?' || address[digits] == '#');
  return port ? UrlScheme::None : UrlScheme::Other;
}

std::string Url::Target() const { return query.empty() ? path : path + "?" + query; }

std::string Url::Text() const {
  std::string out = (secure ? "https://" : "http://") + host + ":" + std::to_string(port);
  AppendEncoded(out, path);
  if (!query.empty()) {
    out += '?';
    AppendEncoded(out, query);
  }
  return out;
}

std::optional<Url> SplitUrl(std::string_view address, std::string* error) {
  address = engine::TrimBlanks(address);
  if (address.empty()) return Refuse(error, "the address is empty");
  if (HasControl(address)) return Refuse(error, "the address holds a control character");
  Url url;
  switch (SchemeOf(address)) {
    case UrlScheme::Http: address.remove_prefix(7); break;
    case UrlScheme::Https:
      url.secure = true;
      address.remove_prefix(8);
      break;
    case UrlScheme::Other: return Refuse(error, "only http and https addresses are fetched");
    case UrlScheme::None: break;
  }
  const std::size_t end = address.find_first_of("/?#");
  std::string_view authority = address.substr(0, end);
  std::string_view rest = end == std::string_view::npos ? std::string_view() : address.substr(end);
  if (authority.find('@') != std::string_view::npos) return Refuse(error, "the address names a user before the host");

  std::string_view host = authority, port;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos || !IsIpv6Literal(authority.substr(1, close - 1)))
      return Refuse(error, "the address's host is no host name or address");
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return Refuse(error, "the address's host is no host name or address");
      port = after.substr(1);
      if (port.empty()) port = "-";  // "[::1]:" names no port
    }
  } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    if (port.empty()) port = "-";
    if (!IsHostName(host)) return Refuse(error, "the address's host is no host name or address");
  } else if (!IsHostName(host)) {
    return Refuse(error, host.empty() ? "the address names no host" : "the address's host is no host name or address");
  }
  url.port = url.secure ? 443 : 80;
  if (!port.empty()) {
    url.port = PortOf(port);
    if (url.port == 0) return Refuse(error, "the address's port is not a number from 1 to 65535");
  }
  url.host.reserve(host.size());
  for (const char c : host) url.host += engine::LowerAscii(c);

  rest = rest.substr(0, rest.find('#'));
  const std::size_t question = rest.find('?');
  const std::string_view path = rest.substr(0, question);
  if (!path.empty()) url.path = std::string(path);
  if (question != std::string_view::npos) url.query = std::string(rest.substr(question + 1));
  return url;
}

bool IsWebAddress(std::string_view address) {
  for (const char c : address)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
  const UrlScheme scheme = SchemeOf(address);
  return (scheme == UrlScheme::Http || scheme == UrlScheme::Https) && SplitUrl(address).has_value();
}

HttpResponse HttpExchange(const HttpRequest& request) {
  HttpResponse response;
  const auto fail = [&response](HttpOutcome outcome, std::string why) {
    response.outcome = outcome;
    response.error = std::move(why);
    response.headers.clear();
    response.body.clear();
    return response;
  };
  std::string why;
  const std::optional<Url> url = SplitUrl(request.url, &why);
  if (!url) return fail(HttpOutcome::Refused, why);
  for (const std::string& line : request.headers)
    for (const char c : line)
      if (IsControl(c) && c != '\t') return fail(HttpOutcome::Refused, "a header line holds a control character");
  if (HasControl(request.userAgent) || HasControl(request.proxy) || HasControl(request.caBundle))
    return fail(HttpOutcome::Refused, "a setting of the request holds a control character");
  if (request.timeout.count() <= 0) return fail(HttpOutcome::TimedOut, "timed out");

  GlobalInit();
  Handles h;
  if (!h.easy || !h.multi) return fail(HttpOutcome::Failed, "the HTTP client cannot start");
  for (const std::string& line : request.headers) h.headers = curl_slist_append(h.headers, line.c_str());

  Sink sink;
  sink.limit = request.maxReplyBytes;
  sink.cancel = request.cancel;
  char curlError[CURL_ERROR_SIZE] = {};
  const std::string target = url->Text();
  const long timeoutMs = static_cast<long>(request.timeout.count());
  CURL* e = h.easy;
  curl_easy_setopt(e, CURLOPT_URL, target.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // An https exchange stays https; an http one may move to https.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, url->secure ? "https" : "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.caBundle.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, request.caBundle.c_str());
  // An empty proxy also keeps the environment's proxy settings out; the
  // proxy serves plain http requests only.
  curl_easy_setopt(e, CURLOPT_PROXY, url->secure ? "" : request.proxy.c_str());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, request.userAgent.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, h.headers);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxReplyBytes));
  if (request.post) {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.body.data());
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &sink);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &sink);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, curlError);
  if (curl_multi_add_handle(h.multi, e) != CURLM_OK) return fail(HttpOutcome::Failed, "the HTTP client cannot start");
  h.added = true;

  // The wait between two looks at the cancel flag.
  const int pollMs = request.cancel ? 50 : 1000;
  CURLcode rc = CURLE_OK;
  bool done = false;
  while (!done) {
    int running = 0;
    if (curl_multi_perform(h.multi, &running) != CURLM_OK) return fail(HttpOutcome::Failed, "the HTTP client failed");
    if (running == 0) {
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(h.multi, &left))
        if (msg->msg == CURLMSG_DONE) rc = msg->data.result;
      done = true;
    } else {
      if (sink.Cancelled()) return fail(HttpOutcome::Cancelled, "cancelled");
      curl_multi_poll(h.multi, nullptr, 0, pollMs, nullptr);
    }
  }

  if (sink.Cancelled() || rc == CURLE_ABORTED_BY_CALLBACK) return fail(HttpOutcome::Cancelled, "cancelled");
  if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
    return fail(HttpOutcome::TooLarge,
                "the reply is longer than the limit of " + std::to_string(request.maxReplyBytes) + " bytes");
  if (rc == CURLE_OPERATION_TIMEDOUT) return fail(HttpOutcome::TimedOut, "timed out");
  if (rc == CURLE_UNSUPPORTED_PROTOCOL) return fail(HttpOutcome::Refused, "a redirect to another scheme was refused");
  if (url->secure) {
    // Belt and braces: the final response came over https.
    const char* scheme = nullptr;
    if (curl_easy_getinfo(e, CURLINFO_SCHEME, &scheme) == CURLE_OK && scheme && !StartsNoCase(scheme, "https") &&
        rc == CURLE_OK)
      return fail(HttpOutcome::Refused, "a redirect from https to http was refused");
  }
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  response.headers = std::move(sink.headers);
  response.body = std::move(sink.body);
  if (rc == CURLE_OK) {
    response.outcome = HttpOutcome::Complete;
  } else {
    response.outcome = HttpOutcome::Failed;
    response.error = curlError[0] ? curlError : curl_easy_strerror(rc);
  }
  return response;
}

}  // namespace heduo::net
