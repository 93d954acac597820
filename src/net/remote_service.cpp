#include "net/remote_service.h"

#include "engine/text_ops.h"

#ifndef HEDUO_FILE_VERSION
#define HEDUO_FILE_VERSION "0.0.0.0"
#endif

namespace heduo::net {

std::string NormalizeBaseAddress(std::string_view address) {
  std::string s(address);
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

void NetworkClock::Tick() {
  int current = seconds_.load();
  while (current >= 0 && !seconds_.compare_exchange_weak(current, (current + 1) % 86400)) {
  }
}

void RemoteDataService::Configure(ServiceSettings settings) {
  settings_ = std::move(settings);
  settings_.baseAddress = NormalizeBaseAddress(settings_.baseAddress);
  keys_ = KeyListOr(settings_.keyList);
}

std::string RemoteDataService::QueryBody(std::string_view statement) const {
  return "AC=" + ScrambleField("2", keys_) + "&SQL=" + ScrambleField(TimeStampPrefix() + GbkText(statement), keys_);
}

std::string RemoteDataService::TimeBody() const { return "AC=" + ScrambleField("3", keys_); }

GbkText RemoteDataService::Post(const std::string& body) {
  return GbkText(PostToService(Url(), body, settings_.timeoutSeconds, wait_, settings_.maxReplyBytes, &requestError_));
}

GbkText RemoteDataService::ServerTime() { return Post(TimeBody()); }

GbkText RemoteDataService::RemoteQuery(std::string_view table, std::string_view fields, std::string_view condition) {
  const std::string body = QueryBody(BuildStatement(table, fields, condition));
  tooLong_ = body.size() > kMaxRequestBodyBytes;
  if (!tooLong_) return Post(body);
  requestError_ = "the statement is too long to send";
  return GbkText();
}

GbkText RemoteDataService::RemoteValue(std::string_view table, std::string_view field, std::string_view condition,
                                       std::string_view separator) {
  const auto pieces = SplitReply(RemoteQuery(table, field, condition), separator);
  return pieces.size() >= 2 ? pieces[1] : GbkText();
}

bool RemoteDataService::ConnectService(std::string_view baseAddress, std::string_view scriptName,
                                       const std::function<bool()>& startClockTimer) {
  settings_.baseAddress = NormalizeBaseAddress(baseAddress);
  settings_.scriptName = std::string(scriptName);
  const GbkText first = ServerTime();
  if (first.empty() || engine::LeadingNumber(first) == -1) {
    lastError_ = gbk::Lit("连接网络或连接ASP文件失败");
    return false;
  }
  if (startClockTimer && !startClockTimer()) return false;
  // A reply that is not a date-time sets the clock to midnight, which never
  // gives a prefix.
  clock_.Set(ParseServerTime(ServerTime()).value_or(0));
  lastError_.clear();
  return true;
}

const std::string& ProgramFileVersion() {
  static const std::string version = HEDUO_FILE_VERSION;
  return version;
}

std::string VersionSuffix(std::string_view fileVersion) {
  return std::string(fileVersion.substr(fileVersion.size() > 3 ? fileVersion.size() - 3 : 0));
}

UpdateState CheckForUpdate(RemoteDataService& service, std::string_view fileVersion) {
  const GbkText current = service.RemoteValue("sys", "zhuangtai", "gongneng='gonggao3'");
  if (current.empty()) return UpdateState::Silent;
  return current == VersionSuffix(fileVersion) ? UpdateState::Current : UpdateState::Outdated;
}

std::optional<std::string> UpdatePageAddress(RemoteDataService& service) {
  std::string address = service.RemoteValue("sys", "zhuangtai", "gongneng='gonggao4'");
  if (!IsWebAddress(address)) return std::nullopt;
  return address;
}

}  // namespace heduo::net
