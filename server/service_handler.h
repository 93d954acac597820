// One request of the data service: the form fields AC and SQL, scrambled
// with the shared key list, answered in GBK. Action "3" answers the server's
// time; action "2" answers the values of one statement, each preceded by
// "々☆". Anything else, and any statement the parser refuses, gets an empty
// reply; a statement the collection fails to answer gets a 500, never an
// empty reply (which would read as "no such records").
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "net/remote_protocol.h"
#include "server/http_route.h"
#include "server/poem_db.h"

namespace heduo::server {

// The value of a field of a form body ("AC=...&SQL=..."), taken as it is:
// scrambled texts need no percent-decoding. Empty when absent.
std::string FormField(std::string_view body, std::string_view name);

// The server's local time in the time reply's form.
std::string LocalTimeText();

class ServiceHandler {
 public:
  ServiceHandler(PoemDatabase& db, net::KeyList keys, std::function<std::string()> clock = LocalTimeText)
      : db_(db), keys_(keys), clock_(std::move(clock)) {}

  // The reply for a request body: 200 with the GBK bytes, or 500 when the
  // collection failed.
  HttpReply Answer(std::string_view body) const;
  // The reply body alone (empty after a failure too).
  std::string Handle(std::string_view body) const { return Answer(body).body; }

 private:
  PoemDatabase& db_;
  net::KeyList keys_;
  std::function<std::string()> clock_;
};

}  // namespace heduo::server
