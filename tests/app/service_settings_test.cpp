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
  EXPECT_EQ(LoadLookupSettings(config).maxReplyBytes, std::size_t{16} << 20);  // the default limit
  ASSERT_TRUE(config.Set("lookups", "pairing_host", "http://127.0.0.1:9/"));
  ASSERT_TRUE(config.Set("lookups", "search_host", "https://search.example"));
  ASSERT_TRUE(config.Set("lookups", "bd_sig", "sig"));
  ASSERT_TRUE(config.Set("lookups", "timeout_seconds", "5"));
  const services::LookupSettings s = LoadLookupSettings(config);
  EXPECT_EQ(s.pairingHost, "http://127.0.0.1:9/");
  EXPECT_EQ(s.searchHost, "https://search.example");
  EXPECT_EQ(s.bdSig, "sig");
  EXPECT_EQ(s.timeoutSeconds, 5);
}

// Out of the box every service the program has its own answer for is the
// data service of this computer (the address ./scripts/run serves on), and
// the web search is the public search engine.
TEST(ServiceDefaults, EveryHostAnswersOutOfTheBox) {
  test::TempFolder folder;
  const ConfigFile config(ConfigFilePath(folder.Path()));
  const std::string local(ConfigFile::kLocalService);
  EXPECT_EQ(LoadServiceSettings(config).baseAddress.rfind(local + "/", 0), 0u);
  const services::LookupSettings s = LoadLookupSettings(config);
  for (const std::string* host : {&s.pairingHost, &s.forecastHost, &s.nameTestHost, &s.zodiacHost, &s.poemHost})
    EXPECT_EQ(*host, local);
  EXPECT_EQ(s.searchHost, "https://www.baidu.com");
  EXPECT_EQ(s.timeoutSeconds, 60);
  EXPECT_EQ(KnowledgeSiteHost(config), local);
  EXPECT_EQ(HomePageAddress(config), local + "/");

  // The first start writes them all, so a person finds every key.
  ASSERT_TRUE(config.WriteMissingDefaults());
  const store::SettingsFile ini(config.Path());
  for (const char* key : {"pairing_host", "forecast_host", "name_test_host", "zodiac_host", "poem_host"})
    EXPECT_EQ(ini.Read("lookups", key), local) << key;
  EXPECT_EQ(ini.Read("knowledge", "site_host"), local);
}

// A file an earlier version wrote (no layout key, every host empty): its
// empty hosts read as the defaults and the next start writes those in; from
// then on a host emptied by a person stays off.
TEST(ServiceDefaults, AnEarlierFilesEmptyHostsTakeTheDefaults) {
  test::TempFolder folder;
  const ConfigFile config(ConfigFilePath(folder.Path()));
  const store::SettingsFile ini(config.Path());
  ASSERT_TRUE(ini.Write({{"lookups", "zodiac_host", ""}, {"lookups", "search_host", ""},
                         {"knowledge", "site_host", ""}, {"service", "timeout", "30"}}));
  const std::string local(ConfigFile::kLocalService);
  EXPECT_EQ(LoadLookupSettings(config).zodiacHost, local);
  EXPECT_EQ(KnowledgeSiteHost(config), local);
  ASSERT_TRUE(config.WriteMissingDefaults());
  EXPECT_EQ(ini.Read("lookups", "zodiac_host"), local);
  EXPECT_EQ(ini.Read("lookups", "search_host"), "https://www.baidu.com");
  EXPECT_EQ(ini.Read("knowledge", "site_host"), local);
  EXPECT_EQ(ini.Read("service", "timeout"), "30");  // values set stay
  EXPECT_EQ(ini.Read("file", "layout"), "2");

  ASSERT_TRUE(config.Set("lookups", "zodiac_host", ""));
  ASSERT_TRUE(config.WriteMissingDefaults());
  EXPECT_EQ(LoadLookupSettings(config).zodiacHost, "");
  EXPECT_EQ(ini.Find("lookups", "zodiac_host"), std::optional<GbkText>(""));
}

// A host written empty switches its service off; a key the file does not
// hold takes its default; other empty values take their defaults too.
TEST(ServiceDefaults, AnEmptyHostMeansNoneAndAMissingOneTheDefault) {
  test::TempFolder folder;
  const ConfigFile config(ConfigFilePath(folder.Path()));
  ASSERT_TRUE(config.Set("lookups", "zodiac_host", ""));
  ASSERT_TRUE(config.Set("lookups", "search_host", "  "));
  ASSERT_TRUE(config.Set("knowledge", "site_host", ""));
  ASSERT_TRUE(config.Set("service", "timeout", ""));
  ASSERT_TRUE(config.Set("lookups", "timeout_seconds", ""));
  const auto check = [&] {
    const services::LookupSettings s = LoadLookupSettings(config);
    EXPECT_EQ(s.zodiacHost, "");
    EXPECT_EQ(s.searchHost, "");
    EXPECT_EQ(s.pairingHost, ConfigFile::kLocalService);  // not in the file
    EXPECT_EQ(s.timeoutSeconds, 60);
    EXPECT_EQ(KnowledgeSiteHost(config), "");
    EXPECT_EQ(HomePageAddress(config), "");
    EXPECT_EQ(LoadServiceSettings(config).timeoutSeconds, 90);
    // Nothing is sent to a host left empty.
    EXPECT_FALSE(services::ZodiacRequest(s, "a", "b"));
    EXPECT_TRUE(services::ConstellationRequest(s, "a", "b"));
  };
  check();
  // Writing the missing defaults (every start does) keeps the empty hosts
  // empty and fills in the rest.
  ASSERT_TRUE(config.WriteMissingDefaults());
  check();
  const store::SettingsFile ini(config.Path());
  EXPECT_EQ(ini.Find("lookups", "zodiac_host"), std::optional<GbkText>(""));
  EXPECT_EQ(ini.Read("lookups", "pairing_host"), ConfigFile::kLocalService);
  EXPECT_EQ(ini.Read("service", "timeout"), "90");
  ASSERT_TRUE(config.Set("knowledge", "site_host", "  http://127.0.0.1:9/  "));
  EXPECT_EQ(KnowledgeSiteHost(config), "http://127.0.0.1:9/");
  EXPECT_EQ(HomePageAddress(config), "http://127.0.0.1:9/");
}

}  // namespace
}  // namespace heduo::app
