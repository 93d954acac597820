// Web access: one HTTP or HTTPS request with the header completion the web
// services expect, gathered cookies, optional decoding of the page into GBK,
// and a time-out that answers a fixed message instead of the page. The
// exchange itself is the program's HTTP client (net/http_client.h), which
// refuses what is no http or https address.
//
// WebFetch blocks its caller for at most the time-out (plus the moment it
// takes to close the connection): run it on a worker thread, never on the
// GUI thread. A failure of any kind (no connection, a certificate that does
// not verify, a refused address, a reply over its size limit) is an empty
// body, never an exception.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "engine/gbk_text.h"
#include "net/http_client.h"

namespace heduo::net {

enum class Decoding { None = 0, Utf8 = 1, Big5 = 2 };

struct FetchRequest {
  std::string url;  // "http://" is put in front when it names no scheme
  bool post = false;
  std::string proxy;    // HTTP proxy (host:port) for http:// requests; empty: direct
  std::string headers;  // extra header lines, CR LF separated
  std::string postData;
  std::string cookies;                // sent as "Cookie: " + cookies
  std::optional<int> timeoutSeconds;  // 60 when not given; 0 times out at once
  Decoding decoding = Decoding::None;
  bool allowRedirects = true;  // never from https to http
  std::size_t maxReplyBytes = kDefaultMaxReplyBytes;  // a longer reply gives an empty answer
  // Set by another thread to give up early; the answer is then empty.
  const std::atomic<bool>* cancel = nullptr;
};

struct FetchResponse {
  GbkText body;          // the page, the time-out message, or empty after a failure
  std::string headers;   // raw headers of the final response (status line first, CR LF separated)
  std::string cookies;   // "name=value;" for each Set-Cookie line of those headers
  bool timedOut = false;
  // The whole reply arrived (as long as its Content-Length or chunks said);
  // false after any failure, also one that kept what arrived before it.
  bool complete = false;
  std::string error;     // why the answer is empty or cut short (English); empty after success
};

FetchResponse WebFetch(const FetchRequest& request);

// The answer of a fetch that did not finish within its time-out (GBK).
const GbkText& TimeoutMessage();

// --- The steps of a fetch, exposed for tests ----------------------------------

// The URL with blanks trimmed and "http://" in front when it names no
// scheme (see SchemeOf); empty for an empty URL. Another scheme stays, to be
// refused by the client.
std::string NormalizeUrl(std::string_view url);

// The agent named by a "User-Agent:" line of the header text, or the
// default agent.
std::string UserAgentOf(std::string_view headers);

// The header text as sent: the caller's lines plus Accept, Referer (unless
// "RefererNo" asks for none; the marker itself is removed), Accept-Language,
// for a POST with data Content-Type and Content-Length, and the Cookie line,
// each added only when the text does not already name it.
std::string CompleteHeaders(std::string_view headers, std::string_view url, bool post, std::size_t dataLength,
                            std::string_view cookies);

// "name=value;" for each Set-Cookie line: the text after "Set-Cookie: " up to
// its first ";" (empty when it has none).
std::string GatherCookies(std::string_view rawHeaders);

// The body as GBK: unchanged, from UTF-8 (up to its first NUL), or from Big5
// with traditional characters turned into simplified ones. Characters GBK
// cannot hold and malformed input become "?".
GbkText DecodeBody(std::string_view body, Decoding decoding);

}  // namespace heduo::net
