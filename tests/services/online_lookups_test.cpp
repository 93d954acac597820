// The eight online lookups against canned pages on a local server: the
// exact request each sends, the texts it shows, its fixed parts when the
// service fails, is slow or is not configured; and the web search address.
#include "services/online_lookups.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>

#include "app/config_file.h"
#include "net/web_fetch.h"
#include "engine/numerology.h"
#include "support/canned_server.h"
#include "support/test_support.h"

namespace heduo::services {
namespace {

using test::CannedServer;
using Page = CannedServer::Page;
using test::G;
using test::U;
using Outputs = std::map<std::string, std::string>;  // control -> UTF-8 text

LookupSettings SettingsFor(const std::string& host, int timeoutSeconds = 10) {
  LookupSettings s;
  s.pairingHost = s.forecastHost = s.nameTestHost = s.zodiacHost = s.poemHost = host;
  s.appQid = "q1";
  s.appSid = "s1";
  s.appCid = "c1";
  s.bdUser = "u1";
  s.bdSig = "g1";
  s.timeoutSeconds = timeoutSeconds;
  return s;
}

// One tool as the tests drive it: its path, a canned page with its markers,
// the body it must post, a run with fixed inputs, and what it must show for
// the canned page and for a page without markers.
struct ToolCase {
  std::string name;
  std::string path;  // without the query string
  std::string page;  // GBK
  std::string body;  // expected request body
  std::function<Outputs(const LookupSettings&, std::string* notice)> run;
  Outputs shown;  // for the canned page
  Outputs fixed;  // for no page
};

std::vector<ToolCase> ToolCases() {
  std::vector<ToolCase> cases;

  cases.push_back(
      {"constellation", "/starpd/index.asp",
       G("<div class=\"t\">星座配对结果：天作之合</div><p><span><a href=\"/\">返回首页</a></span>白羊座与金牛座<br>"
         "彼此吸引</div><div style=\"border-top:dashed 1px #fff;\">第一段<br>第二段</div>"),
       "chk=xingzuopeidui&p1=%B0%D7%D1%F2%D7%F9&p2=%BD%F0%C5%A3%D7%F9&imgbtngo.x=51&imgbtngo.y=18",
       [](const LookupSettings& s, std::string* notice) {
         const auto r = RunConstellation(s, G("白羊座"), G("金牛座"));
         *notice = U(r.notice);
         return Outputs{{"标签星座配对结果", U(r.title)}, {"标签星座配对结果1", U(r.detail)}, {"编辑框星座配对结果", U(r.text)}};
       },
       {{"标签星座配对结果", "星座配对结果：天作之合"},
        {"标签星座配对结果1", "白羊座与金牛座\r\n彼此吸引"},
        {"编辑框星座配对结果", "第一段\r\n第二段"}},
       {{"标签星座配对结果", "星座配对结果："}, {"标签星座配对结果1", ""}, {"编辑框星座配对结果", ""}}});

  cases.push_back(
      {"blood type", "/xuexing/index.asp",
       G("<div><font color=#FF6666>A型 与 B型</font> <br /><font color=#FF6666><b>配对指数：80</b></font><br />"
         "相处融洽<br>互相包容</div>"),
       "chk=xuexingpeidui&p3=AB&p4=O&imageField.x=39&imageField.y=12",
       [](const LookupSettings& s, std::string* notice) {
         const auto r = RunBloodType(s, "AB", "O");
         *notice = U(r.notice);
         return Outputs{{"编辑框血型配对", U(r.text)}};
       },
       {{"编辑框血型配对", "配对血型：A型 与 B型\r\n\r\n配对指数：80\r\n\r\n相处融洽\r\n互相包容"}},
       {{"编辑框血型配对", "配对血型：\r\n\r\n\r\n\r\n"}}});

  cases.push_back(
      {"zodiac", "/shengxiaopeidui.asp",
       G("<td><font color=#FF0000>鼠&nbsp;与&nbsp;牛</font></td><tr><td valign=\"middle\">天生一对<br>和睦</td></tr>"
         "<tr><td valign=\"middle\">白头偕老</td></tr>"),
       "chk=shengxiaopeidui&p5=" + G("鼠") + "&p6=" + G("牛") + "&Submit=%BF%EC%CB%D9%C5%E4%B6%D4",
       [](const LookupSettings& s, std::string* notice) {
         const auto r = RunZodiac(s, G("鼠"), G("牛"));
         *notice = U(r.notice);
         return Outputs{{"编辑框生肖查看", U(r.text)}};
       },
       {{"编辑框生肖查看", "鼠  与  牛\r\n\r\n天生一对\r\n和睦\r\n\r\n白头偕老\r\n"}},
       {{"编辑框生肖查看", "\r\n"}}});

  cases.push_back(
      {"number luck", "/yuce/hmjx.asp",
       G("<td>您分析的号码：<span class=\"red\">13800138000</span></td><span>号码吉凶分析：<font color=blue><strong>吉"
         "</strong></font>大展鸿图</span><td>主人个性分析：<SPAN class=\"red\">稳重</span></td>"),
       "act=ok&word=13800138000&k=%CA%D6%BB%FA%BA%C5%C2%EB&Submit1=%C1%A2%BF%CC%B7%D6%CE%F6",
       [](const LookupSettings& s, std::string* notice) {
         const auto r = RunNumberLuck(s, "138 0013 8000", NumberKind::Mobile);
         *notice = U(r.notice);
         return Outputs{{"编辑框分析号码结果", U(r.number)},
                        {"编辑框分析号码结果1", U(r.luck)},
                        {"编辑框分析号码结果2", U(r.personality)}};
       },
       {{"编辑框分析号码结果", "您分析的号码：13800138000"},
        {"编辑框分析号码结果1", "号码吉凶分析：吉大展鸿图"},
        {"编辑框分析号码结果2", "主人个性分析：稳重"}},
       {{"编辑框分析号码结果", "您分析的号码："},
        {"编辑框分析号码结果1", "号码吉凶分析："},
        {"编辑框分析号码结果2", "主人个性分析："}}});

  {
    // The service's score 95 appears twice; both give way to our own score.
    const std::string own = U(engine::ScoreName(G("王浩")));
    cases.push_back(
        {"name test", "/name2.php",
         G("<html><br><font color=#CC3300><b>") + "\xA3\xA0\xA3\xA0" +
             G("姓名：王浩<br>总评数理得分：95分 <br><ul><li>评语95</b></font><font color=green><b>吉</font></b>"
               "&nbsp;更多信息：完<br><br></ul>                </span><center><span class=x>"),
         "xing=%CD%F5&ming=%BA%C6&Input=%BF%AA%CA%BC%B2%E2%CA%D4",
         [](const LookupSettings& s, std::string* notice) {
           const auto r = RunNameTest(s, G("王"), G("浩"));
           *notice = U(r.notice);
           return Outputs{{"编辑框生辰八字", U(r.text)}};
         },
         {{"编辑框生辰八字", "姓名：王浩\r\n总评数理得分：" + own + "分 \r\n评语" + own + "吉完"}},
         {{"编辑框生辰八字", ""}}});
  }

  cases.push_back(
      {"gender", "/yuce/snsn.asp",
       G("<p><font color=\"#0000FF\">王小明&nbsp;<font color=\"#FF0000\">男孩</font><br>概率高</font><br><br></p>"),
       "act=ok&cs=1&mqname=%CD%F5%D0%A1%C3%F7&nn=22&yue=1&sub=%BF%AA%CA%BC%CD%C6%CB%E3",
       [](const LookupSettings& s, std::string* notice) {
         const auto r = RunGender(s, G("王小明"), "22", "1");
         *notice = U(r.notice);
         return Outputs{{"编辑框生男生女查询结果", U(r.text)}};
       },
       {{"编辑框生男生女查询结果", "王小明男孩 \r\n概率高"}},
       {{"编辑框生男生女查询结果", ""}}});

  cases.push_back(
      {"fingerprint", "/yuce/zwsm.asp", G("<p>性格解析：<font color=ff1100>心思细腻</font></p>"),
       "act=ok&zwdm=xoxox&Submit1=%C1%A2%BF%CC%B2%E2%CB%E3",
       [](const LookupSettings& s, std::string* notice) {
         const auto r = RunFingerprint(s, "xoxox");
         *notice = U(r.notice);
         return Outputs{{"标签指纹代码", U(r.codeCaption)}, {"标签性格解析", U(r.reading)}};
       },
       {{"标签指纹代码", "xoxox"}, {"标签性格解析", "心思细腻"}},
       {{"标签指纹代码", "xoxox"}, {"标签性格解析", ""}}});

  cases.push_back(
      {"acrostic", "/baiduapp/cts.php",
       G("<ul><li><font style=\"color:red\">春</font>风拂面<font style=\"color:red\">来</font>了</li><li>无标记</li>"
         "<li><font style=\"color:red\">花</font>开</li></ul>"),
       "yingcz=%B4%BA%BB%A8&cipaiid=5&poemC_type=cangtou",
       [](const LookupSettings& s, std::string* notice) {
         const auto r = RunAcrostic(s, G("春花"), PoemForm::FiveCharacter, PoemMode::Head);
         *notice = U(r.notice);
         return Outputs{{"编辑框_诗词", U(r.poems)}};
       },
       // An item with two red tags keeps the second pair.
       {{"编辑框_诗词", "春风拂面<font style=\"color:red\">来</font>了\r\n花开\r\n"}},
       {{"编辑框_诗词", ""}}});
  return cases;
}

class OnlineLookupsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Running()); }
  CannedServer server;
};

TEST_F(OnlineLookupsTest, EachToolPostsItsFormAndShowsTheTextsOfItsPage) {
  for (const auto& tool : ToolCases()) {
    SCOPED_TRACE(tool.name);
    server.Serve(tool.path, Page(tool.page));
    const std::size_t before = server.Requests().size();
    std::string notice = "unset";
    EXPECT_EQ(tool.run(SettingsFor(server.Base()), &notice), tool.shown);
    EXPECT_EQ(notice, "");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().method, "POST");
    EXPECT_EQ(requests.back().path, tool.path);
    EXPECT_EQ(requests.back().body, tool.body);
    EXPECT_EQ(requests.back().Header("Content-Type"), "application/x-www-form-urlencoded");
  }
}

TEST_F(OnlineLookupsTest, BloodTypeAddressCarriesTheConfiguredQuery) {
  server.Serve("/xuexing/index.asp", Page(""));
  services::RunBloodType(SettingsFor(server.Base()), "A", "B");
  EXPECT_EQ(server.Last().target,
            "/xuexing/index.asp?canvas_pos=search&keyword=%E8%A1%80%E5%9E%8B%E9%85%8D%E5%AF%B9"
            "&app_qid=q1&app_sid=s1&app_cid=c1&bd_user=u1&bd_sig=g1");
}

TEST_F(OnlineLookupsTest, PagesWithoutMarkersShowTheFixedPartsOnly) {
  for (const auto& tool : ToolCases()) {
    SCOPED_TRACE(tool.name);
    server.Serve(tool.path, Page("<html>something else</html>").WithStatus(500));
    std::string notice;
    EXPECT_EQ(tool.run(SettingsFor(server.Base()), &notice), tool.fixed);
    EXPECT_EQ(notice, "");
  }
}

TEST(OnlineLookupsFailure, ServerDownShowsTheFixedPartsOnly) {
  std::string down;
  {
    CannedServer gone;
    down = gone.Base();
  }
  for (const auto& tool : ToolCases()) {
    SCOPED_TRACE(tool.name);
    std::string notice;
    EXPECT_EQ(tool.run(SettingsFor(down), &notice), tool.fixed);
  }
}

TEST_F(OnlineLookupsTest, SlowServerShowsTheFixedPartsAtTheTimeOut) {
  // All eight at once, as a person clicking through the tools would; the
  // pages would come after a minute, so only each tool's one-second
  // time-out can end it (whether the server has taken the request by then
  // or not), with the fixed parts shown.
  const auto cases = ToolCases();
  for (const auto& tool : cases) server.Serve(tool.path, Page(tool.page).WithDelay(test::kEventDeadline));
  const auto settings = SettingsFor(server.Base(), 1);
  std::vector<std::future<Outputs>> runs;
  for (const auto& tool : cases)
    runs.push_back(std::async(std::launch::async, [&tool, &settings] {
      std::string notice;
      return tool.run(settings, &notice);
    }));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(runs[i].get(), cases[i].fixed);
  }
}

// The host setting each tool uses.
std::string LookupSettings::*HostOf(const std::string& tool) {
  if (tool == "constellation" || tool == "blood type") return &LookupSettings::pairingHost;
  if (tool == "number luck" || tool == "gender" || tool == "fingerprint") return &LookupSettings::forecastHost;
  if (tool == "name test") return &LookupSettings::nameTestHost;
  if (tool == "zodiac") return &LookupSettings::zodiacHost;
  return &LookupSettings::poemHost;
}

TEST_F(OnlineLookupsTest, UnconfiguredToolSendsNothingAndSaysSo) {
  for (const auto& tool : ToolCases()) {
    SCOPED_TRACE(tool.name);
    server.Serve(tool.path, Page(tool.page));
    // Every host but the one this tool needs points at the server.
    services::LookupSettings s = SettingsFor(server.Base());
    s.*HostOf(tool.name) = "  ";
    const std::size_t before = server.Requests().size();
    std::string notice;
    EXPECT_EQ(tool.run(s, &notice), tool.fixed);
    EXPECT_EQ(notice, U(services::NotConfiguredNotice()));
    EXPECT_EQ(server.Requests().size(), before);
  }
}

TEST(OnlineLookupRequests, FormsFollowTheInputs) {
  const LookupSettings s = SettingsFor("http://svc.test/");
  struct Case {
    std::optional<services::FormPost> post;
    std::string url, body;
  };
  const Case cases[] = {
      // Latin letters are percent-encoded too.
      {services::NameTestRequest(s, G("A王"), G("浩")), "http://svc.test/name2.php",
       "xing=%41%CD%F5&ming=%BA%C6&Input=%BF%AA%CA%BC%B2%E2%CA%D4"},
      // No kind selected: "&k=" runs straight into the submit field.
      {services::NumberLuckRequest(s, "12345", NumberKind::None), "http://svc.test/yuce/hmjx.asp",
       "act=ok&word=12345&k=&Submit1=%C1%A2%BF%CC%B7%D6%CE%F6"},
      {services::NumberLuckRequest(s, "1 2", NumberKind::QQ), "http://svc.test/yuce/hmjx.asp",
       "act=ok&word=12&k=QQ%BA%C5%C2%EB&Submit1=%C1%A2%BF%CC%B7%D6%CE%F6"},
      {services::NumberLuckRequest(s, "9", NumberKind::Other), "http://svc.test/yuce/hmjx.asp",
       "act=ok&word=9&k=&Submit1&Submit1=%C1%A2%BF%CC%B7%D6%CE%F6"},
      {services::AcrosticRequest(s, "A", PoemForm::SevenCharacter, PoemMode::Middle), "http://svc.test/baiduapp/cts.php",
       "yingcz=%41&cipaiid=7&poemC_type=cangzhong"},
      {services::AcrosticRequest(s, "", PoemForm::FiveCharacter, PoemMode::Tail), "http://svc.test/baiduapp/cts.php",
       "yingcz=&cipaiid=5&poemC_type=cangwei"},
      {services::AcrosticRequest(s, "", PoemForm::FiveCharacter, PoemMode::Unknown), "http://svc.test/baiduapp/cts.php",
       "yingcz=&cipaiid=5&poemC_type="},
      {services::FingerprintRequest(s, "xo&x"), "http://svc.test/yuce/zwsm.asp",
       "act=ok&zwdm=xo&x&Submit1=%C1%A2%BF%CC%B2%E2%CB%E3"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.post.has_value()) << c.body;
    EXPECT_EQ(c.post->url, c.url);
    EXPECT_EQ(c.post->body, c.body);
  }
  EXPECT_FALSE(services::ConstellationRequest(services::LookupSettings{}, G("白羊座"), G("金牛座")).has_value());
}

TEST_F(OnlineLookupsTest, FingerprintCodesOfFourBytesOrLessAreStillPostedThenRefused) {
  server.Serve("/yuce/zwsm.asp", Page(G("性格解析：<font color=ff1100>读数</font>")));
  struct Case {
    std::string code;
    bool accepted;
    std::string caption, reading;
  };
  const Case cases[] = {
      {"xoxo", false, "指纹代码出错，请输入5个x或o的字母", ""},
      {"xoxox", true, "xoxox", "读数"},
      {"12345", true, "12345", "读数"},  // the letters are not examined
  };
  for (const auto& c : cases) {
    const std::size_t before = server.Requests().size();
    const auto r = services::RunFingerprint(SettingsFor(server.Base()), c.code);
    EXPECT_EQ(server.Requests().size(), before + 1) << c.code;
    EXPECT_EQ(r.codeAccepted, c.accepted) << c.code;
    EXPECT_EQ(U(r.codeCaption), c.caption) << c.code;
    EXPECT_EQ(U(r.reading), c.reading) << c.code;
    EXPECT_EQ(r.refusal, "") << c.code;
  }
  // A page with no reading but the service's sentence on the code: the
  // sentence is kept for the person to see.
  server.Serve("/yuce/zwsm.asp", Page(G("指纹代码无效：<font color=ff1100>不是有效的代码</font>")));
  const auto refused = services::RunFingerprint(SettingsFor(server.Base()), "xxoxa");
  EXPECT_TRUE(refused.codeAccepted);
  EXPECT_EQ(U(refused.reading), "");
  EXPECT_EQ(U(refused.refusal), "不是有效的代码");
}

TEST(WebSearch, NameTravelsPercentEncodedAsUtf8) {
  services::LookupSettings s;
  EXPECT_EQ(services::WebSearchUrl(s, G("王浩")), "");
  s.searchHost = "https://www.search.example/";
  EXPECT_EQ(services::WebSearchUrl(s, G("王浩")),
            "https://www.search.example/s?wd=%E7%8E%8B%E6%B5%A9&rsv_spt=1&issp=1&rsv_bp=0&ie=utf-8"
            "&tn=baiduhome_pg&inputT=5296");
  EXPECT_EQ(services::WebSearchUrl(s, ""), "https://www.search.example/s?wd=&rsv_spt=1&issp=1&rsv_bp=0&ie=utf-8"
                                 "&tn=baiduhome_pg&inputT=5296");
}

TEST(WebSearch, OnlyWebAddressesGoToTheDesktop) {
  const std::string tail = "/s?wd=%E7%8E%8B&rsv_spt=1&issp=1&rsv_bp=0&ie=utf-8&tn=baiduhome_pg&inputT=5296";
  const std::pair<std::string, std::string> cases[] = {
      {"HTTPS://Search.example", "HTTPS://Search.example" + tail},
      {"search.example:8080", "http://search.example:8080" + tail},  // no scheme: http
      {"file:///etc/passwd", ""},
      {"FILE:///etc", ""},
      {"smb://server/share", ""},
      {"ssh://host", ""},
      {"javascript:alert(1)", ""},
      {"mailto:a@b.example", ""},
      {"http://search.example\r\nX: 1", ""},
      {"http://search.example/\x01", ""},
      {"http://search .example", ""},
      {"http://user@search.example", ""},
  };
  for (const auto& [host, url] : cases) {
    services::LookupSettings s;
    s.searchHost = host;
    EXPECT_EQ(services::WebSearchUrl(s, G("王")), url) << host;
  }
}

}  // namespace
}  // namespace heduo::services
