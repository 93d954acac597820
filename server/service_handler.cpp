#include "server/service_handler.h"

#include <ctime>

namespace heduo::server {

std::string FormField(std::string_view body, std::string_view name) {
  while (!body.empty()) {
    const std::size_t amp = body.find('&');
    const std::string_view pair = body.substr(0, amp);
    const std::size_t eq = pair.find('=');
    if (eq != std::string_view::npos && pair.substr(0, eq) == name) return std::string(pair.substr(eq + 1));
    if (amp == std::string_view::npos) break;
    body.remove_prefix(amp + 1);
  }
  return {};
}

std::string LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return net::FormatServerTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                  local.tm_min, local.tm_sec);
}

HttpReply ServiceHandler::Answer(std::string_view body) const {
  HttpReply reply{200, "text/html; charset=gbk", {}};
  const auto action = net::UnscrambleField(FormField(body, "AC"), keys_);
  if (!action) return reply;
  if (*action == "3") {
    reply.body = clock_();
    return reply;
  }
  if (*action != "2") return reply;
  const auto statement = net::UnscrambleField(FormField(body, "SQL"), keys_);
  if (!statement) return reply;
  const auto bare = net::StripTimeStampPrefix(*statement);
  if (!bare) return reply;
  const auto query = ParseStatement(*bare);
  if (!query) return reply;
  if (!db_.Reply(*query, reply.body))
    return HttpReply{500, "text/plain; charset=utf-8", "the poem collection could not be read\n"};
  return reply;
}

}  // namespace heduo::server
