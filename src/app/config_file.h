// The program's configuration file "heduo.ini" in the data subfolder: the
// addresses of the services it talks to and their shared settings. An INI
// file of GBK text like the settings file (read once, see SettingsFile). A
// missing file, section or key reads as the key's built-in default. An empty
// value reads as the default too, except for the hosts of the knowledge site
// and of the online lookups: there a key written with an empty value means
// "none" (the feature then says it is not configured), so a person can
// switch a service off.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "store/data_folder.h"
#include "store/settings_file.h"
#include "engine/gbk_text.h"

namespace heduo::app {

inline std::filesystem::path ConfigFilePath(const std::filesystem::path& dataFolder) {
  return store::DataSubfolder(dataFolder) / "heduo.ini";
}

// Keys of the data service (section "service").
namespace config {
inline constexpr std::string_view kService = "service";
inline constexpr std::string_view kServiceAddress = "address";    // base address, ends with "/"
inline constexpr std::string_view kServiceScript = "script";      // script name after the base address
inline constexpr std::string_view kServiceKeys = "keys";          // six two-digit numbers, comma-separated
inline constexpr std::string_view kServiceTimeout = "timeout";    // seconds a request may stay quiet
inline constexpr std::string_view kServiceLinkHost = "link_host";  // host of the collection's link line
// The longest reply kept, in MiB (headers and body), 1 to 1024; default 16.
// A longer reply is a failed request. The same key in "lookups" limits the
// lookups' pages.
inline constexpr std::string_view kMaxReplyMiB = "max_reply_mib";
// The knowledge site (section "knowledge"): host of the pages of the
// knowledge tree, of the fun-tools web page boxes and of the program's home
// page (the site's root); empty: none.
inline constexpr std::string_view kKnowledge = "knowledge";
inline constexpr std::string_view kKnowledgeSiteHost = "site_host";
// The online lookups (section "lookups"). Hosts are written as
// "http://host:port", "https://host" or "host"; empty: not configured.
inline constexpr std::string_view kLookups = "lookups";
inline constexpr std::string_view kPairingHost = "pairing_host";    // constellation and blood-type pairing
inline constexpr std::string_view kForecastHost = "forecast_host";  // number luck, gender, fingerprint
inline constexpr std::string_view kNameTestHost = "name_test_host";
inline constexpr std::string_view kZodiacHost = "zodiac_host";
inline constexpr std::string_view kPoemHost = "poem_host";  // acrostic poems
inline constexpr std::string_view kSearchHost = "search_host";
inline constexpr std::string_view kLookupTimeout = "timeout_seconds";  // default 60
// Values of the query keys of the blood-type pairing address.
inline constexpr std::string_view kAppQid = "app_qid";
inline constexpr std::string_view kAppSid = "app_sid";
inline constexpr std::string_view kAppCid = "app_cid";
inline constexpr std::string_view kBdUser = "bd_user";
inline constexpr std::string_view kBdSig = "bd_sig";
}  // namespace config

class ConfigFile {
 public:
  explicit ConfigFile(std::filesystem::path file) : file_(std::move(file)) {}
  const std::filesystem::path& Path() const { return file_.Path(); }

  // The configured value, else the built-in default (empty when there is
  // none).
  GbkText Get(std::string_view section, std::string_view key) const;
  // Writes a value into the file.
  bool Set(std::string_view section, std::string_view key, std::string_view value) const;
  // Writes every default the file does not hold yet, so that a person finds
  // all keys in it; values already there stay (a host left empty stays
  // empty, any other empty value takes its default).
  bool WriteMissingDefaults() const;

  // Empty while the file can be used; else why it was not read or written
  // (UTF-8, for the person at the screen). Its values then read as the
  // defaults.
  const std::string& Problem() const { return file_.Problem(); }

  // The built-in default of a key, or nullptr when the key is unknown.
  static const GbkText* Default(std::string_view section, std::string_view key);

  // Where ./scripts/run starts heduo-data-server: the default of every
  // service the program has its own answer for.
  static constexpr std::string_view kLocalService = "http://127.0.0.1:8731";

  // The file's layout, [file] layout=2: written by this program whenever it
  // writes the file. A file without it comes from an earlier version, which
  // wrote every host empty by default; there an empty host is not a choice
  // and reads (and is filled in) as the default.
  static constexpr std::string_view kFileSection = "file";
  static constexpr std::string_view kFileLayout = "layout";
  static constexpr std::string_view kCurrentLayout = "2";

 private:
  // True when an empty host in the file is a person's choice ("none").
  bool HostsMayBeOff() const;

  store::SettingsFile file_;
};

}  // namespace heduo::app
