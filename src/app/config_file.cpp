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
  // A host: written with an empty value it means "none", not the default.
  bool emptyMeansNone = false;
};

// The defaults, grouped by section in the order they are written.
const std::vector<Entry>& Defaults() {
  static const std::vector<Entry> all = [] {
    const GbkText local(ConfigFile::kLocalService);
    const auto entry = [](std::string_view section, std::string_view key, GbkText value, bool host = false) {
      return Entry{std::string(section), std::string(key), std::move(value), host};
    };
    namespace k = config;
    return std::vector<Entry>{
        // The data service started by ./scripts/run on this computer.
        entry(k::kService, k::kServiceAddress, local + "/soft/shujuku/"),
        entry(k::kService, k::kServiceScript, "ruvaksoftdata.asp"),
        entry(k::kService, k::kServiceKeys, GbkText(net::kDefaultKeyList)),
        entry(k::kService, k::kServiceTimeout, "90"),
        entry(k::kService, k::kServiceLinkHost, "www.heduo.invalid"),
        entry(k::kService, k::kMaxReplyMiB, "16"),
        // The same server answers the knowledge pages and the home page ...
        entry(k::kKnowledge, k::kKnowledgeSiteHost, local, true),
        // ... and every fortune tool; the web search goes to the public
        // search engine.
        entry(k::kLookups, k::kPairingHost, local, true),
        entry(k::kLookups, k::kForecastHost, local, true),
        entry(k::kLookups, k::kNameTestHost, local, true),
        entry(k::kLookups, k::kZodiacHost, local, true),
        entry(k::kLookups, k::kPoemHost, local, true),
        entry(k::kLookups, k::kSearchHost, "https://www.baidu.com", true),
        entry(k::kLookups, k::kLookupTimeout, "60"),
    };
  }();
  return all;
}

const Entry* EntryOf(std::string_view section, std::string_view key) {
  for (const auto& e : Defaults())
    if (engine::EqualsIgnoringAsciiCase(e.section, section) && engine::EqualsIgnoringAsciiCase(e.key, key)) return &e;
  return nullptr;
}

}  // namespace

const GbkText* ConfigFile::Default(std::string_view section, std::string_view key) {
  const Entry* e = EntryOf(section, key);
  return e ? &e->value : nullptr;
}

bool ConfigFile::HostsMayBeOff() const { return file_.Find(kFileSection, kFileLayout).has_value(); }

GbkText ConfigFile::Get(std::string_view section, std::string_view key) const {
  const Entry* e = EntryOf(section, key);
  if (auto value = file_.Find(section, key);
      value && (!value->empty() || !e || (e->emptyMeansNone && HostsMayBeOff())))
    return std::move(*value);
  return e ? e->value : GbkText();
}

bool ConfigFile::Set(std::string_view section, std::string_view key, std::string_view value) const {
  // What this program writes is written in the current layout.
  return file_.Write({{std::string(section), std::string(key), GbkText(value)},
                      {std::string(kFileSection), std::string(kFileLayout), GbkText(kCurrentLayout)}});
}

bool ConfigFile::WriteMissingDefaults() const {
  // An earlier layout wrote every host empty by default: those are filled.
  const bool hostsMayBeOff = HostsMayBeOff();
  std::vector<store::SettingsFile::Entry> missing;
  for (const auto& e : Defaults()) {
    const auto value = file_.Find(e.section, e.key);
    if (!value || (value->empty() && !(e.emptyMeansNone && hostsMayBeOff)))
      missing.push_back({e.section, e.key, e.value});
  }
  if (!hostsMayBeOff)
    missing.push_back({std::string(kFileSection), std::string(kFileLayout), GbkText(kCurrentLayout)});
  return missing.empty() || file_.Write(missing);
}

}  // namespace heduo::app
