#include "app/config_file.h"
#include "engine/ascii.h"

#include <string>
#include <vector>

#include "net/remote_protocol.h"

namespace heduo::app {
namespace {

struct Entry {
  std::string section, key;
  GbkText value;
};

// The defaults, grouped by section in the order they are written.
const std::vector<Entry>& Defaults() {
  static const std::vector<Entry> all = {
      // The data service started by ./scripts/run on this computer.
      {std::string(config::kService), std::string(config::kServiceAddress), "http://127.0.0.1:8731/soft/shujuku/"},
      {std::string(config::kService), std::string(config::kServiceScript), "ruvaksoftdata.asp"},
      {std::string(config::kService), std::string(config::kServiceKeys), GbkText(net::kDefaultKeyList)},
      {std::string(config::kService), std::string(config::kServiceTimeout), "90"},
      {std::string(config::kService), std::string(config::kServiceLinkHost), "www.heduo.invalid"},
      {std::string(config::kService), std::string(config::kMaxReplyMiB), "16"},
      // No knowledge site unless one is set: its boxes say so.
      {std::string(config::kKnowledge), std::string(config::kKnowledgeSiteHost), ""},
  };
  return all;
}

}  // namespace

const GbkText* ConfigFile::Default(std::string_view section, std::string_view key) {
  for (const auto& e : Defaults())
    if (engine::EqualsIgnoringAsciiCase(e.section, section) && engine::EqualsIgnoringAsciiCase(e.key, key)) return &e.value;
  return nullptr;
}

GbkText ConfigFile::Get(std::string_view section, std::string_view key) const {
  GbkText value = file_.Read(section, key);
  if (!value.empty()) return value;
  const GbkText* fallback = Default(section, key);
  return fallback ? *fallback : GbkText();
}

bool ConfigFile::Set(std::string_view section, std::string_view key, std::string_view value) const {
  return file_.Write(section, key, value);
}

bool ConfigFile::WriteMissingDefaults() const {
  std::vector<store::SettingsFile::Entry> missing;
  for (const auto& e : Defaults())
    if (file_.Read(e.section, e.key).empty()) missing.push_back({e.section, e.key, e.value});
  return missing.empty() || file_.Write(missing);
}

}  // namespace heduo::app
