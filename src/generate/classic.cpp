#include "generate/classic.h"

#include <unordered_set>

#include "engine/numerology.h"
#include "engine/text_ops.h"

namespace heduo::generate {

const GbkText& MalePool() {
  static const GbkText pool = gbk::Lit(
      "安邦海翰航豪浩恒弘宏鸿厚华辉家佳嘉坚剑鉴建健江杰金进京经敬军景钧俊康乐磊力利凌亮"
      "龙伦茂民明鸣楠宁鹏平奇启谦强清庆全群仁荣榕善绍胜盛世顺松泰涛腾天维伟文祥翔新信光"
      "广贵国宝保标彪彬斌波博才昌超琛辰晨成承诚春达德东栋发飞风峰福富刚港功冠兴星熙雄旭"
      "学贤耀毅永勇友裕泽哲振政志忠驹希一铭锋薄伯策郴钢罡固河亨会翦克朗棱良梁林轮朋若山"
      "生时士树思武先小心行锡曦言岩炎义有玉元震之致中壮子三丰载岸案堡勃财材常朝潮焯宸忱"
      "椿纯洞霏枫烽辅纲顾关桂寒汉瀚杭皓贺衡虹烘桦汇慧键劲锦精靖均君骏峻隽浪琅杉鑫锌忻醒"
      "细拥治霖阳易越跃扬帆城滨智麟润森凯鹤亭基章驰传源权西可好修觉意唯宽余人童任重端性"
      "遂青帝铜无为少冰敦节立开通业己百疏狂至水枕讷澡履知彰推夫勤恩秋满钦云诗忘名馨折唐"
      "崇台尘远骨月悟惜年施育归笃耿介矣沧琦如流白洪川于足气湖尚自亦禅吹冻乾见席引冬识话"
      "虑哉廉吾含翟五了释问站彻贞蒙圣肖准高镜考际叶询轻济逝长晋语直稳正舜渊逸后琢晴晖晓"
      "曜得野孝公兢果舟抗容处机及展俭约闲壶温欲绿慎莫观循它影愚助并获谁泉虚四芭敏捷闻声"
      "神庸隆冲夷凤锐临享客字桐抱朴器田不几益实瞻求过煦苦大旷迁愈省早情勋怀涉封规箴玄瑞"
      "留昙娜惟攻穿石昭质睹奋勉空和热穆身本然多烟放荐深庄索兼播挣谅屈似净般贫坦断奉来柏"
      "默岁道龄描灵散恨路遥让苑雷电笠巨弥衷宵极也真仪雪忆澜久夏都击微商翎昆既包书千壑丘"
      "暖着汶积俗辞解澈柳瞑宇霄恕钱臣霜矜圆融指灯锻合原恭谐熊受谏从理简潭沙量曲漾贾儒逆"
      "雨阔徐限万翼斯内延望杨备豫慈赤聚严秉争登木宜欧呜歌定造略脱凡守银价揭绳能昂藏夕日"
      "繁复铁邻杜坤弟相攀扰存轩举孜防去图非沛肇而淡齐芹钟街幸即向征究岳献威何谷灿再沉藻"
      "甘泊适奔南射王上游韶渠戒圭澄难析歇令谈尽鸽汪化熟未部出拙汗讪聪苛陷活悠带蓝革鱼普"
      "傲庭孤运邑免皇梭荷寿湛睿谆箭浅里品起管乔论古用迢迈拂随峙昧涧溢切怒旦啸崎累方汝泥"
      "招晦级囊亲欣祖耕蚊虎责同离必给止绩遵笑躬捐者尊厉渐佑礼村师吉陌柱楷砂近许趣吟喻针"
      "众衍听淘习危槽律睛双耐比卷体池度记倚欢当改位粟这劳毫线依资等险境浚更养下颀镇悬察"
      "嘤住操忍六淳簇潜鸥艰地鹰奥我谨雁形摄绝共特视雅芦颜荒侠物觅絮核由激英誉独硕魄卫愕"
      "尺孚逊顷弓谢照妙弄肃璋汰励彦磨翱冷笛寥廓浦骄没戏蝶寄御株拓九涌念恃闭韬数阜伸挚勺"
      "戈回烈羡沐恬项淼红帽段桃朱格竹张亚纪毛怡米梅滴渔艾尼崔洋赆潇覃芳饱赖苏酥葛巍叮莜"
      "禾周汤佛栩溪倪秦角楼魏翩邓冯嵋昊陆沈印橙蜂岷眯羹陶畅仔尧帅笔唱琤程岑迪");
  return pool;
}

const GbkText& FemalePool() {
  static const GbkText pool = gbk::Lit(
      "爱傲白柏半宝贝蓓碧璧冰波采彩婵初春纯聪翠代黛丹娣蝶冬娥儿尔凡梵芳飞菲芬风枫凤芙馥"
      "谷桂海含涵寒菡荷红华骅桦怀槐欢环幻卉惠慧姬寄佳嘉剑姣娇洁婕金锦瑾菁晶静菊娟君筠苛"
      "可兰岚蓝澜乐蕾冷莉丽荔怜莲琳灵玲凌菱柳露璐绿玛曼眉梅美妹媚梦觅妙茗慕娜南妮念凝盼"
      "沛佩飘平萍琦琪绮千茜倩巧芹琴勤青卿清晴琼秋安荣容蓉融柔如蕊瑞睿若莎山珊诗书淑舒双"
      "霜爽水烁丝思松素堂桃婷彤纨宛婉琬薇苇文雯问希惜霞夏贤娴香向霄小晓笑欣新馨秀萱旋雪"
      "寻雅娅烟妍琰彦艳雁燕阳洋瑶叶夜伊依仪宜怡以忆艺亦易逸英莺迎滢颖影映咏友又幼宇羽雨"
      "语玉育毓元园苑媛瑗月悦阅云芸韵昭贞珍真之芝枝芷忠珠竹紫宗醉兮茵桐三丰载嫒霭芭葆阐"
      "椿琮萃璀岱旦恩范纺非斐扉顾鸿虹汇珈郡萌孟楠屏苹情铃庆苏棠选璇杨扬瑜盈莹樱婴瑛兴沁"
      "圆杏姿花芍敏皎音方于幽自一芊子超心鸣天悠万江翔宁令昕润壁帆玫迪茹奇恬柯笛任蛟浩葵"
      "卓呜林舞净裳兔微凉习絮泽陌豆辰霎趣缦邑梨普豪仙戈霏姗晨朵湘榆鹅鹦玥蕙葶函咪汝姚丁"
      "蜜轩茱喃蔓靓冉楚艾鸾芩漫淇绵苗草");
  return pool;
}

const GbkText& SexPool(Sex sex) { return sex == Sex::Male ? MalePool() : FemalePool(); }

void FillElementPools(generate::ElementPools& pools, std::string_view sexPool) {
  std::unordered_set<GbkText> added;
  for (const GbkText& c : engine::SplitChars(sexPool)) {
    const auto e = engine::ElementFromName(engine::ElementOf(c));
    if (!e) continue;
    if (!added.insert(c).second) continue;
    pools.Append(*e, c);
  }
}

namespace {

GbkText DrawRestricted(bool restricted, engine::Element element, const GbkText& sexPool, generate::ElementPools& pools) {
  if (!restricted) return engine::PickPoolChar(sexPool);
  if (pools.Empty(element)) FillElementPools(pools, sexPool);
  return engine::PickPoolChar(pools.Text(element));
}

}  // namespace

TickResult ClassicTick(const ClassicOptions& o, std::string_view surname, generate::ElementPools& pools,
                       generate::SeenNames& seen) {
  const GbkText& sexPool = SexPool(o.sex);
  TickResult r;
  GbkText name;
  if (o.length == 2) {
    name = GbkText(surname) + engine::PickPoolChar(sexPool);
  } else {
    GbkText first = DrawRestricted(o.restrictSecond, o.secondElement, sexPool, pools);
    GbkText second = DrawRestricted(o.restrictThird, o.thirdElement, sexPool, pools);
    if (o.useFixed) (o.fixedPosition == FixedPosition::FirstGiven ? first : second) = o.fixedChar;
    name = GbkText(surname) + first + second;
  }
  const int surnameLength = static_cast<int>(surname.size() / 2);
  if (o.filters.Any() && !o.filters.Passes(name, surnameLength)) {
    r.scored.name = std::move(name);  // unscored: a filtered name is not listed
    r.scored.surnameLength = surnameLength;
    r.outcome = TickOutcome::Filtered;
    return r;
  }
  r.scored = engine::ScoreFullName(name, surnameLength);
  if (o.useThreshold && o.threshold >= r.scored.score - 1e-7) {
    r.outcome = TickOutcome::BelowThreshold;
  } else if (o.length != 2 && !seen.Add(r.scored.name)) {
    r.outcome = TickOutcome::AlreadySeen;
  }
  return r;
}

ClassicRun RunClassic(const ClassicOptions& options, std::string_view surname, generate::ElementPools& pools,
                      generate::SeenNames& seen, std::size_t count, long long patience) {
  ClassicRun run;
  long long idle = 0;
  while (run.rows.size() < count) {
    if (idle >= patience) {
      run.gaveUp = true;
      break;
    }
    const TickResult r = ClassicTick(options, surname, pools, seen);
    ++run.draws;
    if (r.outcome == TickOutcome::Listed) {
      run.rows.push_back(r.scored);
      idle = 0;
    } else {
      if (r.outcome == TickOutcome::Filtered) ++run.filtered;
      ++idle;
    }
  }
  return run;
}

SurnameProblem CheckSurname(std::string_view surname) {
  if (surname.empty()) return SurnameProblem::Empty;
  if (!engine::IsChineseText(surname)) return SurnameProblem::NotChinese;
  if (surname.size() > 4) return SurnameProblem::TooLong;
  return SurnameProblem::None;
}

GbkText SurnameProblemText(SurnameProblem problem) {
  switch (problem) {
    case SurnameProblem::None: break;
    case SurnameProblem::Empty: return gbk::Lit("请先填写宝宝的姓氏。");
    case SurnameProblem::NotChinese: return gbk::Lit("姓氏只能由汉字组成，请重新填写。");
    case SurnameProblem::TooLong: return gbk::Lit("姓氏只能是一到两个汉字。");
  }
  return {};
}

std::variant<ClassicOptions, ChoiceProblem> CheckClassicChoices(const ClassicChoices& c) {
  ClassicOptions o;
  o.sex = c.sex;
  o.length = c.length;
  o.restrictSecond = c.restrictSecond;
  o.secondElement = c.secondElement;
  o.restrictThird = c.restrictThird;
  o.thirdElement = c.thirdElement;
  if (c.length == 3 && c.useFixed) {
    std::string_view fixed = c.fixedText;
    while (!fixed.empty() && (fixed.front() == ' ' || fixed.front() == '\t')) fixed.remove_prefix(1);
    while (!fixed.empty() && (fixed.back() == ' ' || fixed.back() == '\t')) fixed.remove_suffix(1);
    if (!IsOneChineseChar(fixed))
      return ChoiceProblem{ChoiceProblem::Field::Fixed, gbk::Lit("“限定为”后面只能填写一个汉字。")};
    o.useFixed = true;
    o.fixedChar = GbkText(fixed);
    o.fixedPosition = c.fixedPosition;
  }
  if (c.useThreshold) {
    const auto threshold = ParseThreshold(c.thresholdText);
    if (!threshold)
      return ChoiceProblem{ChoiceProblem::Field::Threshold, gbk::Lit("自动挑选的评分只能填写 0 到 100 之间的整数。")};
    o.useThreshold = true;
    o.threshold = *threshold;
  }
  return o;
}

std::optional<int> ParseThreshold(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty() || text.size() > 3) return std::nullopt;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v > 100) return std::nullopt;
  return v;
}

bool IsOneChineseChar(std::string_view text) { return text.size() == 2 && engine::IsChineseText(text); }

}  // namespace heduo::generate
