// A small poem collection built by the import tool from JSON files written
// here (in the layout of the chinese-poetry package, traditional characters
// where the package has them), and a data server on 127.0.0.1 serving it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/remote_service.h"
#include "server/data_server.h"
#include "support/test_support.h"

namespace heduo::test {

inline void writeFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// The fixture's poems. Dynasty 6 (唐) has, in this order: 李白 (静夜思,
// 将进酒, 客中作'其二), 杜甫 (春望), 王维 (相思), 孟浩然 (春晓, from the
// second file); 7 (宋) has 苏轼 (浣溪沙·山下兰芽短浸溪); 1 (先秦) 佚名
// (关雎); 14 (不详) 无名氏 (杂诗).
inline void writeFixturePackage(const std::filesystem::path& root) {
  const auto dist = root / "dist";
  writeFile(dist / "quantangshi" / "poet.tang.0.json", R"json([
  {"author": "李白", "title": "靜夜思", "paragraphs": ["床前明月光，疑是地上霜。", "舉頭望明月，低頭思故鄉。"]},
  {"author": "李白", "title": "將進酒", "paragraphs": ["君不見黃河之水天上來，奔流到海不復回。"]},
  {"author": "杜甫", "title": "春望", "paragraphs": ["國破山河在，城春草木深。"]},
  {"author": "李白", "title": "客中作'其二", "paragraphs": ["蘭陵美酒鬱金香，玉碗盛來琥珀光。"]},
  {"author": "王維", "title": "相思", "paragraphs": ["紅豆生南國，春來發幾枝。"]},
  {"author": "李白", "title": "靜夜思", "paragraphs": ["床前明月光，疑是地上霜。", "舉頭望明月，低頭思故鄉。"]}
])json");
  writeFile(dist / "quantangshi" / "poet.tang.1000.json", R"json([
  {"author": "孟浩然", "title": "春曉", "paragraphs": ["春眠不覺曉，處處聞啼鳥。"]}
])json");
  writeFile(dist / "songci" / "ci.song.0.json", R"json([
  {"author": "苏轼", "rhythmic": "浣溪沙", "paragraphs": ["山下兰芽短浸溪，松间沙路净无泥。"]}
])json");
  writeFile(dist / "shijing" / "shijing.json", R"json([
  {"title": "关雎", "chapter": "国风", "section": "周南", "content": ["关关雎鸠，在河之洲。"]}
])json");
  writeFile(dist / "mengxue" / "qianjiashi.json", R"json({"title": "千家詩", "content": [{"type": "五言絕句",
  "content": [{"chapter": "雜詩", "author": "無名氏", "paragraphs": ["近寒食雨草萋萋。"]}]}]})json");
}

// Builds the fixture collection into folder/poems.db with the import tool.
inline std::filesystem::path buildFixtureCollection(const std::filesystem::path& folder) {
  writeFixturePackage(folder / "package");
  const auto db = folder / "poems.db";
  const std::string command = std::string(HEDUO_POEM_IMPORT) + " --source '" + (folder / "package").string() +
                              "' --out '" + db.string() + "' --version 9.9 --update-page https://heduo.invalid/up" +
                              " 2>'" + (folder / "import.log").string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return db;
}

// The data service on 127.0.0.1 (a free port) until destroyed.
class LocalService {
 public:
  explicit LocalService(const std::filesystem::path& db, std::function<std::string()> clock = server::LocalTimeText)
      : handler_(database_, remote::KeyListOr({}), std::move(clock)), http_(handler_) {
    EXPECT_TRUE(database_.Open(db)) << database_.Error();
    port_ = http_.Bind("127.0.0.1", 0);
    EXPECT_GT(port_, 0);
    http_.Start();
  }
  void Stop() { http_.Stop(); }
  int Port() const { return port_; }
  std::string BaseAddress() const { return "http://127.0.0.1:" + std::to_string(port_) + "/soft/shujuku/"; }
  remote::ServiceSettings Settings(int timeoutSeconds = 10) const {
    remote::ServiceSettings s;
    s.baseAddress = BaseAddress();
    s.timeoutSeconds = timeoutSeconds;
    s.linkHost = "www.heduo.invalid";
    return s;
  }
  server::PoemDatabase& Database() { return database_; }

 private:
  server::PoemDatabase database_;
  server::ServiceHandler handler_;
  server::DataServer http_;
  int port_ = -1;
};

}  // namespace heduo::test
