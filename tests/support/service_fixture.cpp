// The fixture package's JSON files (kept out of the header: Qt's moc reads
// headers and does not follow raw string literals).
#include "support/service_fixture.h"

#include <cstdlib>

namespace heduo::test {

std::filesystem::path ImportPackage(const std::filesystem::path& folder) {
  const auto db = folder / "poems.db";
  const std::string command = std::string(HEDUO_POEM_IMPORT) + " --source '" + (folder / "package").string() +
                              "' --out '" + db.string() + "' --version 9.9 --update-page https://heduo.invalid/up" +
                              " 2>'" + (folder / "import.log").string() + "'";
  HEDUO_FIXTURE_CHECK(std::system(command.c_str()) == 0, "the import failed: " + command);
  return db;
}

std::filesystem::path BuildFixtureCollection(const std::filesystem::path& folder) {
  WriteFixturePackage(folder / "package");
  return ImportPackage(folder);
}

void WriteFixturePackage(const std::filesystem::path& root) {
  const auto dist = root / "dist";
  WriteFile(dist / "quantangshi" / "poet.tang.0.json", R"json([
  {"author": "李白", "title": "靜夜思", "paragraphs": ["床前明月光，疑是地上霜。", "舉頭望明月，低頭思故鄉。"]},
  {"author": "李白", "title": "將進酒", "paragraphs": ["君不見黃河之水天上來，奔流到海不復回。"]},
  {"author": "杜甫", "title": "春望", "paragraphs": ["國破山河在，城春草木深。"]},
  {"author": "李白", "title": "客中作'其二", "paragraphs": ["蘭陵美酒鬱金香，玉碗盛來琥珀光。"]},
  {"author": "王維", "title": "相思", "paragraphs": ["紅豆生南國，春來發幾枝。"]},
  {"author": "李白", "title": "靜夜思", "paragraphs": ["床前明月光，疑是地上霜。", "舉頭望明月，低頭思故鄉。"]}
])json");
  WriteFile(dist / "quantangshi" / "poet.tang.1000.json", R"json([
  {"author": "孟浩然", "title": "春曉", "paragraphs": ["春眠不覺曉，處處聞啼鳥。"]}
])json");
  WriteFile(dist / "songci" / "ci.song.0.json", R"json([
  {"author": "苏轼", "rhythmic": "浣溪沙", "paragraphs": ["山下兰芽短浸溪，松间沙路净无泥。"]}
])json");
  WriteFile(dist / "shijing" / "shijing.json", R"json([
  {"title": "关雎", "chapter": "国风", "section": "周南", "content": ["关关雎鸠，在河之洲。"]}
])json");
  WriteFile(dist / "mengxue" / "qianjiashi.json", R"json({"title": "千家詩", "content": [{"type": "五言絕句",
  "content": [{"chapter": "雜詩", "author": "無名氏", "paragraphs": ["近寒食雨草萋萋。"]}]}]})json");
}

void WriteAcrosticPackage(const std::filesystem::path& root) {
  WriteFile(root / "dist" / "quantangshi" / "poet.tang.0.json", R"json([
  {"author": "李白", "title": "春夜", "paragraphs": ["花间一壶酒，好鸟鸣春山。", "月下独徘徊，圆光照客颜。"]},
  {"author": "李白", "title": "秋思", "paragraphs": ["花落泪沾衣，好梦何曾归。", "月色满庭除，圆荷露未晞。"]},
  {"author": "李白", "title": "古风", "paragraphs": ["李陵没胡沙，思归多苦颜。", "琪树生云间，思君如远山。"]},
  {"author": "李白", "title": "山行", "paragraphs": ["生事且弥漫，日暮长江边。", "快意方在此，乐此不知年。"]},
  {"author": "李白", "title": "结客少年场行", "paragraphs": ["快持七首去，乐事在平原。", "生平重然诺，日夕报恩还。"]},
  {"author": "王维", "title": "山居", "paragraphs": ["花开满山谷，好雨润林泉。", "月照松间石，圆影入清川。"]},
  {"author": "王维", "title": "田园", "paragraphs": ["生平少年日，日出照东山。", "快风吹野草，乐在水云间。", "据小川环树录文。"]},
  {"author": "杜甫", "title": "江村", "paragraphs": ["花径不曾扫，好风来远天。", "月明人静夜，圆魄挂江边。"]},
  {"author": "杜甫", "title": "哭李尚书", "paragraphs": ["琪花落故园，思君夜不眠。", "李下春风起，思深草木繁。"]},
  {"author": "孟浩然", "title": "游仙", "paragraphs": ["琪树生春色，思归梦五湖。", "李径花如雪，思君隔远天。"]},
  {"author": "白居易", "title": "闲居", "paragraphs": ["日斜归去晚，乐事与谁同。", "李家桃叶渡，思旧一凭栏。"]}
])json");
}

void WriteTitleClashPackage(const std::filesystem::path& root) {
  WriteFile(root / "dist" / "quantangshi" / "poet.tang.0.json", R"json([
  {"author": "刘孝孙", "title": "赋得春莺送友人", "paragraphs": ["流莺拂绣羽，二月上林期。"]},
  {"author": "李白", "title": "送友人入蜀", "paragraphs": ["见说蚕丛路，崎岖不易行。"]},
  {"author": "李白", "title": "送友人", "paragraphs": ["青山横北郭，白水绕东城。", "此地一为别，孤蓬万里征。"]},
  {"author": "杜甫", "title": "春望", "paragraphs": ["国破山河在，城春草木深。"]},
  {"author": "李白", "title": "静夜思", "paragraphs": ["床前明月光，疑是地上霜。"]}
])json");
}

void WriteClassicsPackage(const std::filesystem::path& root) {
  const auto dist = root / "dist";
  WriteFile(dist / "shijing" / "shijing.json", R"json([
  {"title": "桃夭", "chapter": "国风", "section": "周南", "content": ["桃之夭夭，灼灼其华。之子于归，宜其室家。",
   "桃之夭夭，有蕡其实。之子于归，宜其家室。", "桃之夭夭，其叶蓁蓁。之子于归，宜其家人。"]},
  {"title": "蒹葭", "chapter": "国风", "section": "秦风", "content": ["蒹葭苍苍，白露为霜。所谓伊人，在水一方。",
   "溯洄从之，道阻且长。溯游从之，宛在水中央。"]},
  {"title": "野有蔓草", "chapter": "国风", "section": "郑风", "content": ["野有蔓草，零露漙兮。有美一人，清扬婉兮。",
   "野有蔓草，零露瀼瀼。有美一人，婉如清扬。"]},
  {"title": "子衿", "chapter": "国风", "section": "郑风", "content": ["青青子衿，悠悠我心。纵我不往，子宁不嗣音？"]},
  {"title": "采薇", "chapter": "小雅", "section": "鹿鸣之什", "content": ["昔我往矣，杨柳依依。今我来思，雨雪霏霏。"]},
  {"title": "绸缪", "chapter": "国风", "section": "唐风", "content": ["绸缪束薪，三星在天。今夕何夕，见此良人？",
   "子兮子兮，如此良人何！"]},
  {"title": "匪风", "chapter": "国风", "section": "桧风", "content": ["匪风发兮，匪车偈兮。顾瞻周道，中心怛兮。"]},
  {"title": "风雨", "chapter": "国风", "section": "郑风", "content": ["风雨凄凄，鸡鸣喈喈。既见君子，云胡不夷？"]},
  {"title": "山有枢", "chapter": "国风", "section": "唐风", "content": ["且以喜乐，且以永日。", "宛其死矣，他人入室。"]},
  {"title": "氓", "chapter": "国风", "section": "卫风", "content": ["匪我思存，清扬如玉。"]}
])json");
  WriteFile(dist / "chuci" / "chuci.json", R"json([
  {"title": "九歌·湘夫人", "section": "九歌", "author": "屈原",
   "content": ["帝子降兮北渚，目眇眇兮愁予。", "袅袅兮秋风，洞庭波兮木叶下。"]},
  {"title": "九歌·国殇", "section": "九歌", "author": "屈原",
   "content": ["身既死兮神以灵，魂魄毅兮为鬼雄。"]},
  {"title": "疾世", "section": "九思", "author": "王逸", "content": ["周八极兮历九州，求轩辕兮索重华。", "望清华兮明光，怀芬芳兮清扬。"]}
])json");
  WriteFile(dist / "quantangshi" / "poet.tang.0.json", R"json([
  {"author": "李白", "title": "静夜思", "paragraphs": ["床前明月光，疑是地上霜。", "举头望明月，低头思故乡。"]},
  {"author": "王维", "title": "山居秋暝", "paragraphs": ["空山新雨后，天气晚来秋。", "明月松间照，清泉石上流。"]},
  {"author": "杜甫", "title": "兵车行", "paragraphs": ["新鬼烦冤旧鬼哭，天阴雨湿声啾啾。"]},
  {"author": "孟浩然", "title": "春晓", "paragraphs": ["春眠不觉晓，处处闻啼鸟。",
   "夜来风雨声（一作「夜来风雨急」），花落知多少。", "（按：《全唐诗》卷一六〇收此诗。）"]},
  {"author": "李白", "title": "山中\ud840\udc0b答", "paragraphs": ["问余何意栖碧山，笑而不答心自闲。"]}
])json");
  WriteFile(dist / "quantangshi" / "poet.song.0.json", R"json([
  {"author": "苏轼", "title": "题西林壁", "paragraphs": ["横看成岭侧成峰，远近高低各不同。", "不识庐山真面目，只缘身在此山中。"]}
])json");
  WriteFile(dist / "songci" / "ci.song.0.json", R"json([
  {"author": "苏轼", "rhythmic": "水调歌头", "paragraphs": ["明月几时有？把酒问青天。不知天上宫阙，今夕是何年。"]}
])json");
}

}  // namespace heduo::test
