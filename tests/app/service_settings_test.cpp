// The services' settings as the configuration file gives them, with the
// built-in defaults where it says nothing.
#include "app/service_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/config_file.h"
#include "store/settings_file.h"
#include "support/test_support.h"

namespace heduo::app {
namespace {

TEST(RemoteSettings, FromTheConfigurationFileWithDefaults) {
  test::TempFolder folder;
  const ConfigFile config(ConfigFilePath(folder.Path()));
  net::ServiceSettings s = LoadServiceSettings(config);
  EXPECT_EQ(s.baseAddress, "http://127.0.0.1:8731/soft/shujuku/");
  EXPECT_EQ(s.scriptName, "ruvaksoftdata.asp");
  EXPECT_EQ(s.keyList, net::kDefaultKeyList);
  EXPECT_EQ(s.timeoutSeconds, 90);
  EXPECT_EQ(s.maxReplyBytes, std::size_t{16} << 20);

  ASSERT_TRUE(config.WriteMissingDefaults());
  EXPECT_EQ(store::SettingsFile(config.Path()).Read("service", "max_reply_mib"), "16");
  ASSERT_TRUE(config.Set("service", "address", "http://10.0.0.2:9000/data"));
  ASSERT_TRUE(config.Set("service", "keys", "01,02,03,04,05,06"));
  ASSERT_TRUE(config.Set("service", "timeout", "15"));
  ASSERT_TRUE(config.WriteMissingDefaults());  // keeps what is set
  s = LoadServiceSettings(config);
  EXPECT_EQ(s.baseAddress, "http://10.0.0.2:9000/data/");
  EXPECT_EQ(s.keyList, "01,02,03,04,05,06");
  EXPECT_EQ(s.timeoutSeconds, 15);
  EXPECT_EQ(net::RemoteDataService(s).Url(), "http://10.0.0.2:9000/data/ruvaksoftdata.asp");
  // --service replaces the address only.
  s = LoadServiceSettings(config, "http://127.0.0.1:1/x/");
  EXPECT_EQ(s.baseAddress, "http://127.0.0.1:1/x/");
  EXPECT_EQ(s.keyList, "01,02,03,04,05,06");

  // The reply limit in MiB, 1 to 1024; anything else is the default.
  const std::pair<std::string, std::size_t> limits[] = {
      {"1", std::size_t{1} << 20}, {"64", std::size_t{64} << 20}, {"1024", std::size_t{1024} << 20},
      {"0", std::size_t{16} << 20}, {"1025", std::size_t{16} << 20}, {"-5", std::size_t{16} << 20},
      {"lots", std::size_t{16} << 20},
  };
  for (const auto& [text, bytes] : limits) {
    ASSERT_TRUE(config.Set("service", "max_reply_mib", text));
    ASSERT_TRUE(config.Set("lookups", "max_reply_mib", text));
    EXPECT_EQ(LoadServiceSettings(config).maxReplyBytes, bytes) << text;
    EXPECT_EQ(LoadLookupSettings(config).maxReplyBytes, bytes) << text;
  }
}

// A configuration file far too large to be one is refused with a message,
// and every setting keeps its default.
TEST(RemoteSettings, AnOversizedConfigurationFileGivesTheDefaultsAndAMessage) {
  test::TempFolder folder;
  const auto path = ConfigFilePath(folder.Path());
  std::filesystem::create_directories(path.parent_path());
  {
    std::ofstream out(path, std::ios::binary);
    out << "[service]\naddress=http://10.0.0.2:9000/data/\ntimeout=15\n";
    out << std::string(store::SettingsFile::kMaxFileBytes, ';') << "\n";
  }
  const ConfigFile config(path);
  const net::ServiceSettings s = LoadServiceSettings(config);
  EXPECT_EQ(s.baseAddress, "http://127.0.0.1:8731/soft/shujuku/");
  EXPECT_EQ(s.timeoutSeconds, 90);
  EXPECT_NE(config.Problem().find("heduo.ini"), std::string::npos) << config.Problem();
}

TEST(OnlineLookupSettings, ReadFromTheConfigurationFile) {
  test::TempFolder folder;
  const ConfigFile config(ConfigFilePath(folder.Path()));
  services::LookupSettings s = LoadLookupSettings(config);
  EXPECT_EQ(s.pairingHost, "");
  EXPECT_EQ(s.searchHost, "");
  EXPECT_EQ(s.timeoutSeconds, 60);
  EXPECT_EQ(s.maxReplyBytes, std::size_t{16} << 20);

  ASSERT_TRUE(config.Set("lookups", "pairing_host", "http://127.0.0.1:9/"));
  ASSERT_TRUE(config.Set("lookups", "search_host", "https://search.example"));
  ASSERT_TRUE(config.Set("lookups", "bd_sig", "sig"));
  ASSERT_TRUE(config.Set("lookups", "timeout_seconds", "5"));
  s = LoadLookupSettings(config);
  EXPECT_EQ(s.pairingHost, "http://127.0.0.1:9/");
  EXPECT_EQ(s.searchHost, "https://search.example");
  EXPECT_EQ(s.bdSig, "sig");
  EXPECT_EQ(s.forecastHost, "");
  EXPECT_EQ(s.timeoutSeconds, 5);
}

TEST(KnowledgeSite, HostComesFromTheConfigurationFile) {
  test::TempFolder folder;
  const ConfigFile config(ConfigFilePath(folder.Path()));
  EXPECT_EQ(KnowledgeSiteHost(config), "");  // no file: no site
  ASSERT_TRUE(config.WriteMissingDefaults());
  // The key is in the file for a person to fill in, still empty.
  const store::SettingsFile ini(config.Path());
  EXPECT_EQ(ini.Read("knowledge", "site_host"), "");
  EXPECT_NE(ini.Read("service", "address"), "");
  ASSERT_TRUE(config.Set("knowledge", "site_host", "  http://127.0.0.1:9/  "));
  EXPECT_EQ(KnowledgeSiteHost(config), "http://127.0.0.1:9/");
  ASSERT_TRUE(config.WriteMissingDefaults());  // keeps the value
  EXPECT_EQ(KnowledgeSiteHost(config), "http://127.0.0.1:9/");
}

}  // namespace
}  // namespace heduo::app
