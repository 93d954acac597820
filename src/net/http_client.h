// The program's one HTTP client: one exchange over libcurl for the data
// service and for web pages alike, with one reading of addresses.
//
// Only http and https addresses become requests (the scheme in any letter
// case, taken from the start of the address); an address holding control
// characters, naming another scheme or a host that is no host name or IP
// address is refused before anything is sent. Certificates are verified, a
// redirect is followed only when asked for and never from https to http,
// the environment's proxy settings are ignored, and a reply longer than its
// limit is dropped as soon as it passes the limit.
//
// HttpExchange blocks its caller for at most the request's time-out: call it
// from a worker thread, never from the GUI thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace heduo::net {

// The longest reply kept by default, headers and body together: 16 MiB, far
// above any page or data-service reply the program reads, and low enough
// that a server sending without end costs little memory.
inline constexpr std::size_t kDefaultMaxReplyBytes = std::size_t{16} << 20;

// --- Addresses ------------------------------------------------------------------------

enum class UrlScheme {
  None,   // no scheme: the address is read as http
  Http,   // "http://" in any letter case
  Https,  // "https://" in any letter case
  Other,  // any other scheme ("file:", "ftp://", "javascript:", "http:/x" ...)
};

// The scheme at the start of the address (blanks around it ignored). A name
// followed by ":" and a port number ("localhost:8080/x") is a host, no scheme.
UrlScheme SchemeOf(std::string_view address);

// A web address in its parts.
struct Url {
  bool secure = false;     // https
  std::string host;        // lower case; an IPv6 address keeps its brackets
  int port = 80;           // the port named, else 80 (443 for https)
  std::string path = "/";  // from the first "/" after the host up to "?"
  std::string query;       // after the first "?", without it; the fragment is dropped

  // The request target: the path, and "?" with the query when there is one.
  std::string Target() const;
  // The whole address as sent: scheme, host, port and target, with blanks
  // and bytes above 0x7F of the target percent-encoded.
  std::string Text() const;
};

// The address split into its parts, or nothing (with the reason in *error
// when given) when it cannot become a request: empty, holding a control
// character (below 0x20 or 0x7F) anywhere, another scheme, credentials
// before the host, a host other than letters, digits, "-", "_" and "." (or
// an IPv6 address in brackets), or a port that is not a number from 1 to
// 65535. Blanks and tabs around the address are ignored.
std::optional<Url> SplitUrl(std::string_view address, std::string* error = nullptr);

// An address fit to hand to the desktop's browser: it starts with "http://"
// or "https://" (any letter case), SplitUrl takes it, and it holds no blank,
// control character or byte above 0x7E.
bool IsWebAddress(std::string_view address);

// --- One exchange -------------------------------------------------------------------

struct HttpRequest {
  std::string url;  // read by SplitUrl
  bool post = false;
  std::string body;  // sent with a POST
  // Header lines as sent ("Name: value"); "Name:" alone keeps the client's
  // own line of that name out. A line holding a control character (a tab
  // aside) refuses the request.
  std::vector<std::string> headers;
  std::string userAgent;
  std::string proxy;  // HTTP proxy (host:port) for http addresses; empty: direct
  std::chrono::milliseconds timeout{60000};  // the whole exchange; 0 or less times out at once
  bool followRedirects = false;              // up to 10 of them, never from https to http
  std::size_t maxReplyBytes = kDefaultMaxReplyBytes;  // headers and body of the final response
  std::string caBundle;  // PEM file of the certificates to trust in place of the system's; empty: the system's
  const std::atomic<bool>* cancel = nullptr;  // set by another thread to stop the exchange within 50 ms
};

enum class HttpOutcome {
  Complete,   // the whole reply arrived (whatever its status)
  Failed,     // no connection, a certificate that does not verify, a reply cut off ...
  Refused,    // the client's own refusal: a bad address or header (nothing was sent), a redirect to http
  TooLarge,   // the reply passed maxReplyBytes
  TimedOut,
  Cancelled,
};

struct HttpResponse {
  HttpOutcome outcome = HttpOutcome::Failed;
  int status = 0;       // the final response's status code, 0 when none came
  std::string headers;  // raw headers of the final response, status line first, CR LF separated
  std::string body;
  std::string error;    // what went wrong (English); empty for a complete exchange
  bool Complete() const { return outcome == HttpOutcome::Complete; }
};

// Performs the request. Headers and body are kept for a complete exchange
// and for a failed one (what arrived before the failure); after a refusal,
// a reply too large, a time-out or a cancel they are empty.
HttpResponse HttpExchange(const HttpRequest& request);

}  // namespace heduo::net
