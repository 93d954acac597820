// The client of the data service: statements and the server's time over
// HTTP POST with scrambled fields, the network clock that stamps statements,
// the start-up connectivity check and the update check.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/http_post.h"
#include "net/remote_protocol.h"
#include "engine/gbk_text.h"

namespace heduo::net {

// The longest request body the client sends (64 KiB: a statement of some
// 9,000 Chinese characters), and the data server's default limit. A longer
// statement is refused before anything is sent.
inline constexpr std::size_t kMaxRequestBodyBytes = 64 * 1024;

struct ServiceSettings {
  std::string baseAddress;  // e.g. http://127.0.0.1:8731/soft/shujuku/
  std::string scriptName = "ruvaksoftdata.asp";
  std::string keyList;      // empty: the built-in default
  int timeoutSeconds = kDefaultTimeoutSeconds;
  std::size_t maxReplyBytes = kDefaultMaxReplyBytes;  // a longer reply is a failure
  GbkText linkHost;         // host named in the collection's link line
};

// The base address with "/" appended when it does not end with one.
std::string NormalizeBaseAddress(std::string_view address);

// A time of day (the date never matters) that a one-second timer advances.
// Unset until the connectivity check sets it. Safe across threads.
class NetworkClock {
 public:
  bool IsSet() const { return seconds_.load() >= 0; }
  // Seconds since midnight, -1 while unset.
  int SecondsOfDay() const { return seconds_.load(); }
  void Set(int secondsOfDay) { seconds_.store(((secondsOfDay % 86400) + 86400) % 86400); }
  // One timer tick: one second later (an unset clock stays unset).
  void Tick();

 private:
  std::atomic<int> seconds_{-1};
};

class RemoteDataService {
 public:
  RemoteDataService() = default;
  explicit RemoteDataService(ServiceSettings settings) { Configure(std::move(settings)); }

  void Configure(ServiceSettings settings);
  const ServiceSettings& Settings() const { return settings_; }
  // How the calling thread waits for each request (nullptr: it blocks).
  // The object must outlive the requests that use it.
  void SetWait(RequestWait* wait) { wait_ = wait; }

  // Base address + script name.
  std::string Url() const { return settings_.baseAddress + settings_.scriptName; }

  // The server's time as text (action "3"); empty on failure.
  GbkText ServerTime();
  // The reply of the statement built from the parts (action "2"); empty on
  // failure. The parts are sent as they are. A statement whose body would
  // exceed kMaxRequestBodyBytes is not sent: empty, and
  // LastStatementTooLong() says so until the next query.
  GbkText RemoteQuery(std::string_view table, std::string_view fields, std::string_view condition);
  bool LastStatementTooLong() const { return tooLong_; }
  // The first value of that reply (the second piece when split at the
  // separator), or the empty text.
  GbkText RemoteValue(std::string_view table, std::string_view field, std::string_view condition,
                      std::string_view separator = ReplySeparator());

  // The start-up check: stores the address, asks for the server's time
  // (failure: empty or -1) and, when it answers, starts the clock's timer
  // through `startClockTimer` (false: the check fails) and sets the clock
  // from a second time request.
  bool ConnectService(std::string_view baseAddress, std::string_view scriptName,
                      const std::function<bool()>& startClockTimer);

  NetworkClock& Clock() { return clock_; }
  // The prefix for the next statement, from the network clock.
  GbkText TimeStampPrefix() const { return net::TimeStampPrefix(clock_.SecondsOfDay()); }
  // "连接网络或连接ASP文件失败" after a failed check (GBK), else empty.
  const GbkText& LastError() const { return lastError_; }
  // Why the last request gave nothing (English, from the HTTP client: a
  // refused address, a reply over the size limit, a time-out ...); empty
  // after a request that was answered.
  const std::string& LastRequestError() const { return requestError_; }

  // The request bodies, as sent.
  std::string QueryBody(std::string_view statement) const;
  std::string TimeBody() const;

 private:
  GbkText Post(const std::string& body);

  ServiceSettings settings_;
  KeyList keys_ = KeyListOr({});
  RequestWait* wait_ = nullptr;
  NetworkClock clock_;
  GbkText lastError_;
  std::string requestError_;
  bool tooLong_ = false;
};

// The program's file version text (four numbers, e.g. "0.1.0.0") and the
// part the update check compares: its last three characters.
const std::string& ProgramFileVersion();
std::string VersionSuffix(std::string_view fileVersion);

enum class UpdateState {
  Silent,    // the service gave no version text
  Current,   // the version text equals the program's
  Outdated,  // it differs: ask whether to update
};

// The service's version text (sys, gonggao3) against the program's.
UpdateState CheckForUpdate(RemoteDataService& service, std::string_view fileVersion = ProgramFileVersion());

// The update page the service names (sys, gonggao4), only when it is a web
// address to hand to the desktop (IsWebAddress).
std::optional<std::string> UpdatePageAddress(RemoteDataService& service);

}  // namespace heduo::net
