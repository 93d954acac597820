#include "app/service_settings.h"
#include "engine/ascii.h"

#include "app/config_file.h"
#include "engine/text_ops.h"
#include "services/knowledge_site.h"

namespace heduo::app {
namespace {

// A reply limit in MiB from 1 to 1024, else the client's default.
std::size_t MaxReplyBytes(std::string_view mib) {
  const double value = engine::LeadingNumber(mib);
  return value >= 1 && value <= 1024 ? static_cast<std::size_t>(value) << 20 : net::kDefaultMaxReplyBytes;
}

}  // namespace

net::ServiceSettings LoadServiceSettings(const ConfigFile& config, std::string_view addressOverride) {
  namespace k = config;
  net::ServiceSettings s;
  s.baseAddress = net::NormalizeBaseAddress(
      addressOverride.empty() ? std::string_view(config.Get(k::kService, k::kServiceAddress)) : addressOverride);
  s.scriptName = config.Get(k::kService, k::kServiceScript);
  s.keyList = config.Get(k::kService, k::kServiceKeys);
  const double timeout = engine::LeadingNumber(config.Get(k::kService, k::kServiceTimeout));
  s.timeoutSeconds = timeout >= 1 && timeout <= 3600 ? static_cast<int>(timeout) : net::kDefaultTimeoutSeconds;
  s.linkHost = config.Get(k::kService, k::kServiceLinkHost);
  s.maxReplyBytes = MaxReplyBytes(config.Get(k::kService, k::kMaxReplyMiB));
  return s;
}

services::LookupSettings LoadLookupSettings(const ConfigFile& config) {
  namespace k = config;
  const auto get = [&config](std::string_view key) { return std::string(engine::TrimBlanks(config.Get(k::kLookups, key))); };
  services::LookupSettings s;
  s.pairingHost = get(k::kPairingHost);
  s.forecastHost = get(k::kForecastHost);
  s.nameTestHost = get(k::kNameTestHost);
  s.zodiacHost = get(k::kZodiacHost);
  s.poemHost = get(k::kPoemHost);
  s.searchHost = get(k::kSearchHost);
  s.appQid = get(k::kAppQid);
  s.appSid = get(k::kAppSid);
  s.appCid = get(k::kAppCid);
  s.bdUser = get(k::kBdUser);
  s.bdSig = get(k::kBdSig);
  const std::string timeout = get(k::kLookupTimeout);
  if (!timeout.empty()) {
    const double seconds = engine::LeadingNumber(timeout);
    if (seconds >= 0 && seconds <= 3600) s.timeoutSeconds = static_cast<int>(seconds);
  }
  s.maxReplyBytes = MaxReplyBytes(get(k::kMaxReplyMiB));
  return s;
}

std::string KnowledgeSiteHost(const ConfigFile& config) {
  return std::string(engine::TrimBlanks(config.Get(config::kKnowledge, config::kKnowledgeSiteHost)));
}

std::string HomePageAddress(const ConfigFile& config) { return services::SiteAddress(KnowledgeSiteHost(config), ""); }

}  // namespace heduo::app
