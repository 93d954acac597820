// What heduo-data-server's HTTP side hands to a page handler, and what it
// sends back: plain values, independent of the HTTP library underneath, so
// that the pages can be tested without a socket.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace heduo::server {

struct HttpRequest {
  std::string method;       // "GET", "POST"
  std::string path;         // without the query, not percent-decoded
  std::string query;        // after '?', raw; empty when none
  std::string body;         // raw bytes as sent (form bodies are not decoded)
  std::string contentType;  // the Content-Type header, empty when none
};

struct HttpReply {
  int status = 200;
  std::string contentType = "text/html; charset=gbk";
  std::string body;
  // Sent as Retry-After when above 0 (with 503: when to ask again).
  int retryAfterSeconds = 0;
};

// A page of the service: requests whose method matches and whose path equals
// `path` (or starts with it, for a prefix route) go to the handler. A heavy
// page (one whose answer may take more than about a millisecond) is
// answered on the server's worker threads, within each client address's
// share of them, never on the threads that serve the connections.
struct HttpRoute {
  std::string method;
  std::string path;
  bool prefix = false;
  std::function<HttpReply(const HttpRequest&)> handler;
  bool heavy = false;
};

}  // namespace heduo::server
