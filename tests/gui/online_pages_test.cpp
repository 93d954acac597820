// The combination page and the online lookup pages, offscreen: rows and
// answers arrive on the GUI thread while it keeps running its events, the
// buttons are disabled only while their work runs, failures and slow
// services end in the fixed parts.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrlQuery>
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <fstream>

#include "app/config_file.h"
#include "engine/numerology.h"
#include "gui/main_window.h"
#include "gui_test_support.h"
#include "gui/combination_page.h"
#include "gui/qt_text.h"
#include "gui/lookup_pages.h"
#include "gui/lookup_runner.h"
#include "gui/fun_tools_page.h"
#include "gui/lunar_clock_window.h"
#include "gui/pages.h"
#include "gui/poetry_row_model.h"
#include "gui/background_tasks.h"
#include "support/canned_server.h"
#include "support/wait.h"

namespace {

using namespace heduo;
using test::CannedServer;
using test::Heartbeat;
using Page = CannedServer::Page;

std::string G(const char* utf8) { return gbk::Lit(utf8); }

services::LookupSettings settingsFor(const std::string& host, int timeoutSeconds) {
  services::LookupSettings s;
  s.pairingHost = s.forecastHost = s.nameTestHost = s.zodiacHost = s.poemHost = host;
  s.timeoutSeconds = timeoutSeconds;
  return s;
}

// A clock and a computer that the fun-tools page's lunar clock never uses
// here (the page is built, not chosen).
struct FixedClock : calendar::TimeSource {
  calendar::DateTime Now() const override { return {2024, 3, 1, 10, 0, 0}; }
};
struct NoMachine : calendar::Machine {
  void SetLocalTime(const calendar::DateTime&) override {}
  void PowerOff() override {}
};
// A figure of /proc/self/status in KiB ("VmRSS:", "VmHWM:").
long memoryKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  return 0;
}

// Row r of a list as the list shows it: the text of each column.
QStringList shownRow(const QAbstractItemModel* model, int r) {
  QStringList cells;
  for (int c = 0; c < model->columnCount(); ++c) cells << model->index(r, c).data().toString();
  return cells;
}

// `count` distinct Chinese characters GBK holds, from U+4E00 on, every
// `step`th (3,000 need a step below 7 to stay among the Chinese characters).
QString distinctCharacters(int count, ushort step = 7) {
  QString chars;
  for (ushort cp = 0x4E00; chars.size() < count && cp <= 0x9FA5; cp += step)
    if (gbk::FromUtf8(QString(QChar(cp)).toStdString())) chars += QChar(cp);
  return chars;
}

}  // namespace

class OnlinePagesTest : public QObject {
  Q_OBJECT

 private slots:
  void combinationListsEveryPairAndReenablesGenerate();
  void combinationCleansTypedText();
  void combinationTheFiltersEmptySaysWhy();
  void combinationRunStaysResponsiveAndIgnoresASecondStart();
  void combinationPageGoesAwayDuringARun();
  void combinationRefusesThreeThousandPastedCharacters();
  void combinationAtTheLimitStaysResponsive();

  void toolPagesShowTheirAnswers();
  void slowServiceEndsInFixedPartsWhileTheWindowRuns();
  void unconfiguredToolsSayso();
  void funToolsPageHoldsEveryToolPage();
  void webSearchOpensTheEncodedAddress();

  void windowGeneratesOnTheCombinationPage();
  void windowLookupsUseTheConfiguredHosts();
};

void OnlinePagesTest::combinationListsEveryPairAndReenablesGenerate() {
  gui::CombinationPage page;
  QPushButton generate("生成");
  QObject::connect(&page, &gui::CombinationPage::runningChanged, &generate,
                   [&generate](bool running) { generate.setEnabled(!running); });
  QSignalSpy spy(&page, &gui::CombinationPage::runningChanged);
  page.start(G("王"));
  QVERIFY(!generate.isEnabled());
  QVERIFY(page.running());
  QTRY_VERIFY_WITH_TIMEOUT(!page.running(), heduo::test::kEventDeadlineMs);
  QVERIFY(generate.isEnabled());
  QCOMPARE(spy.count(), 2);
  QCOMPARE(spy.at(0).at(0).toBool(), true);
  QCOMPARE(spy.at(1).at(0).toBool(), false);
  QCOMPARE(page.model()->rowCount(), 441);
  QCOMPARE(page.listView()->model(), page.model());
  QCOMPARE(shownRow(page.model(), 0)[0], QString("1"));
  QCOMPARE(shownRow(page.model(), 0)[1], QString("王圣圣"));
  QCOMPARE(shownRow(page.model(), 1)[1], QString("王圣诚"));
  QCOMPARE(shownRow(page.model(), 440)[0], QString("441"));
  // Every column filled as the engine fills it.
  QStringList expected;
  for (const GbkText& cell : engine::MakeNameDetailRow(2, G("王圣诚"))) expected << gui::qs(cell);
  QCOMPARE(shownRow(page.model(), 1), expected);
}

void OnlinePagesTest::combinationCleansTypedText() {
  gui::CombinationPage page;
  page.charactersBox()->setPlainText("ab浩c然\n");
  page.start(G("王"));
  QTRY_VERIFY_WITH_TIMEOUT(!page.running(), heduo::test::kEventDeadlineMs);
  // The line break typed in the box is CR LF for the extraction and stays.
  QCOMPARE(page.charactersBox()->toPlainText(), QString("浩然\n"));
  QStringList names;
  for (int r = 0; r < page.model()->rowCount(); ++r) names << shownRow(page.model(), r)[1];
  QCOMPARE(names, QStringList({"王浩浩", "王浩然", "王然浩", "王然然"}));

  // The next run starts from an empty list.
  page.charactersBox()->setPlainText("x宇");
  page.start(G("李"));
  QTRY_VERIFY_WITH_TIMEOUT(!page.running(), heduo::test::kEventDeadlineMs);
  QCOMPARE(page.model()->rowCount(), 1);
  QCOMPARE(shownRow(page.model(), 0)[1], QString("李宇宇"));

  page.charactersBox()->setPlainText("abc 123");
  page.start(G("王"));
  QTRY_VERIFY_WITH_TIMEOUT(!page.running(), heduo::test::kEventDeadlineMs);
  QCOMPARE(page.model()->rowCount(), 0);
  QCOMPARE(page.charactersBox()->toPlainText(), QString());
}

void OnlinePagesTest::combinationTheFiltersEmptySaysWhy() {
  // wang2 chang2 hua2: every pair behind 王 is read in one tone.
  generate::NameFilterSettings tones;
  tones.mixedTones = true;
  gui::CombinationPage page;
  QSignalSpy runs(&page, &gui::CombinationPage::runningChanged);
  page.charactersBox()->setPlainText("常华");
  page.start(G("王"), generate::NameFilters(tones));
  QTRY_COMPARE_WITH_TIMEOUT(runs.count(), 2, 20000);
  QCOMPARE(page.model()->rowCount(), 0);
  QVERIFY(!page.messageLine()->isHidden());
  QVERIFY2(page.messageLine()->text().contains("质量筛选去掉了全部 4 个候选名字"), qPrintable(page.messageLine()->text()));
  // A run the filters leave names in clears the line.
  page.charactersBox()->setPlainText("常华美");
  page.start(G("王"), generate::NameFilters(tones));
  QTRY_COMPARE_WITH_TIMEOUT(runs.count(), 4, 20000);
  QVERIFY(page.model()->rowCount() > 0);
  QVERIFY(page.messageLine()->isHidden());
}

void OnlinePagesTest::combinationRunStaysResponsiveAndIgnoresASecondStart() {
  // 300 characters: 90,000 rows.
  gui::CombinationPage page;
  page.charactersBox()->setPlainText(distinctCharacters(300));
  QSignalSpy spy(&page, &gui::CombinationPage::runningChanged);
  Heartbeat heartbeat;
  page.start(G("王"));
  page.start(G("李"));  // ignored while running
  QTRY_VERIFY_WITH_TIMEOUT(!page.running(), 60000);
  QCOMPARE(spy.count(), 2);
  QCOMPARE(page.model()->rowCount(), 90000);
  QVERIFY(shownRow(page.model(), 0)[1].startsWith("王"));
  QVERIFY(heartbeat.ticks > 0);
}

void OnlinePagesTest::combinationPageGoesAwayDuringARun() {
  auto page = std::make_unique<gui::CombinationPage>();
  page->charactersBox()->setPlainText(distinctCharacters(300));
  page->start(G("王"));
  QVERIFY(test::waitFor([&] { return page->model()->rowCount() > 0; }));  // under way
  QVERIFY(page->running());
  page.reset();  // stops the run (else the test waits for it); queued rows for the page are dropped
  QCoreApplication::processEvents();
}

void OnlinePagesTest::combinationRefusesThreeThousandPastedCharacters() {
  QTemporaryDir dir;
  test::WindowRig rig(dir.path() + "/data-folder");
  gui::MainWindow& w = rig.open();
  QVERIFY(w.openStore());
  w.show();
  rig.child<QLineEdit>("编辑框_姓1")->setText("王");
  auto* box = rig.child<QPlainTextEdit>("编辑框名字");
  const QString pasted = distinctCharacters(3000, 5);
  QCOMPARE(pasted.size(), 3000);
  box->setPlainText("复制来的：" + pasted + "\nabc");
  w.tabs()->setCurrentIndex(gui::MainWindow::PageCombination);
  auto* page = w.findChild<gui::CombinationPage*>();
  QVERIFY(page);
  QSignalSpy runs(page, &gui::CombinationPage::runningChanged);
  QTest::mouseClick(w.generateButton(), Qt::LeftButton);
  // Nothing runs: the line under the list says why, once the click is
  // handled (no event later changes it).
  QCoreApplication::processEvents();
  QCOMPARE(runs.count(), 0);
  QVERIFY(w.generateButton()->isEnabled());
  QCOMPARE(rig.child<QTreeView>("组合模式_超级列表框")->model()->rowCount(), 0);
  QCOMPARE(box->toPlainText(), "复制来的：" + pasted + "\n");  // the cleaned text, as for any run
  auto* line = rig.child<QLabel>("组合模式_提示行");
  QVERIFY(line->isVisible());
  QVERIFY2(line->text().startsWith("用于组合的汉字太多：共 3005 个字"), qPrintable(line->text()));
  QVERIFY2(line->text().contains("1000000 个名字的上限"), qPrintable(line->text()));
  // With HEDUO_SCREENSHOTS set to a folder, a picture of the page now.
  if (const QString folder = qEnvironmentVariable("HEDUO_SCREENSHOTS"); !folder.isEmpty())
    QVERIFY(w.grab().save(folder + "/combination-too-many.png"));

  // A text within the limit runs, and the line goes.
  box->setPlainText("ab浩c然");
  QTest::mouseClick(w.generateButton(), Qt::LeftButton);
  QVERIFY(!line->isVisible());
  QTRY_VERIFY_WITH_TIMEOUT(w.generateButton()->isEnabled(), heduo::test::kEventDeadlineMs);
  QCOMPARE(rig.child<QTreeView>("组合模式_超级列表框")->model()->rowCount(), 4);
}

void OnlinePagesTest::combinationAtTheLimitStaysResponsive() {
  // 1,000 characters: the longest run, a million rows, arriving in batches
  // while the GUI thread goes on, held compactly. Between two passes of the
  // event loop come at most the batches one hand-over takes (kBatchesQueued
  // blocks of 4,096 rows), twice when a second was posted before the pass.
  auto page = std::make_unique<gui::CombinationPage>();
  page->show();
  page->charactersBox()->setPlainText(distinctCharacters(1000));
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts from here
  const long before = memoryKiB("VmRSS:");
  Heartbeat heartbeat;
  heartbeat.watch(page->model());
  page->start(G("王"));
  QVERIFY(page->running());
  QVERIFY(page->messageLine()->isHidden());
  QVERIFY(test::waitFor([&] { return !page->running(); }, std::chrono::minutes(10)));
  QCOMPARE(page->model()->rowCount(), 1'000'000);
  QCOMPARE(shownRow(page->model(), 999'999)[0], QString("1000000"));
  const long grewKiB = memoryKiB("VmHWM:") - before;
  QVERIFY2(grewKiB < 300 * 1024, qPrintable(QString::number(grewKiB)));
  // The GUI thread went on all along: it never took more rows at once than
  // two hand-overs hold.
  constexpr int kHandOverRows = static_cast<int>(gui::BackgroundTasks::kBatchesQueued) * 4096;
  QVERIFY2(heartbeat.longestGapRows <= 2 * kHandOverRows, qPrintable(QString::number(heartbeat.longestGapRows)));
  QVERIFY2(heartbeat.ticks >= 1'000'000 / (2 * kHandOverRows), qPrintable(QString::number(heartbeat.ticks)));
  if (const QString folder = qEnvironmentVariable("HEDUO_SCREENSHOTS"); !folder.isEmpty()) {
    page->listView()->scrollToBottom();
    QVERIFY(page->grab().save(folder + "/combination-million.png"));
  }
}

void OnlinePagesTest::toolPagesShowTheirAnswers() {
  CannedServer server;
  QVERIFY(server.Running());
  server.Serve("/starpd/index.asp",
               Page(G("<div>星座配对结果：天作之合</div><span><a>返回首页</a></span>甲<br>乙</div>"
                      "<div style=\"border-top:dashed 1px #fff;\">第一段<br>第二段</div>")));
  server.Serve("/xuexing/index.asp", Page(G("<font color=#FF6666>A与O</font> <br /><font color=#FF6666><b>八十分</b>"
                                            "</font><br />融洽</div>")));
  server.Serve("/shengxiaopeidui.asp", Page(G("<td><font color=#FF0000>鼠&nbsp;牛</font></td><td valign=\"middle\">好</td>")));
  server.Serve("/yuce/hmjx.asp", Page(G("<td>您分析的号码：<span class=\"red\">138</span></td><b>号码吉凶分析：吉</span>"
                                        "<td>主人个性分析：稳重</td>")));
  server.Serve("/yuce/zwsm.asp", Page(G("性格解析：<font color=ff1100>细腻</font>")));
  server.Serve("/baiduapp/cts.php", Page(G("<li><font style=\"color:red\">春</font>风</li>")));
  server.Serve("/name2.php", Page(G("<br><font color=#CC3300><b>") + "\xA3\xA0\xA3\xA0" +
                                  G("测试<br>总评数理得分：95分 <br><br></ul>                </span><center><span class=")));
  server.Serve("/yuce/snsn.asp", Page(G("<font color=\"#0000FF\">男孩</font><br><br>")));

  gui::LookupRunner runner(settingsFor(server.Base(), 10));
  QWidget window;
  auto* constellation = gui::lookups::constellationPage(&window, runner);
  auto* blood = gui::lookups::bloodTypePage(&window, runner);
  auto* zodiac = gui::lookups::zodiacPage(&window, runner);
  auto* number = gui::lookups::numberLuckPage(&window, runner);
  auto* fingerprint = gui::lookups::fingerprintPage(&window, runner);
  auto* acrostic = gui::lookups::acrosticPage(&window, runner);
  auto* nameTest = gui::lookups::nameTestPage(&window, runner, [] { return QString("王"); });
  auto* genderBox = new QPlainTextEdit(&window);
  auto* gender = gui::lookups::genderGroup(&window, runner, genderBox);

  constellation->findChild<QComboBox*>("组合框星座1")->setCurrentText("金牛座");
  number->findChild<QLineEdit*>("编辑框分析号码")->setText("1 3 8");
  fingerprint->findChild<QLineEdit*>("编辑框指纹代码")->setText("xoxox");
  acrostic->findChild<QLineEdit*>("编辑框_输入汉字")->setText("春");
  nameTest->findChild<QLineEdit*>("编辑框生辰八字名字")->setText("浩");
  gender->findChild<QLineEdit*>("编辑框生男生女名字")->setText("小明");
  for (const auto& [page, button] : std::initializer_list<std::pair<QWidget*, const char*>>{
           {constellation, "按钮查看星座配对"}, {blood, "按钮查看血型配对"}, {zodiac, "按钮查看生肖"},
           {number, "按钮号码吉凶开始分析"}, {fingerprint, "按钮指纹代码测算"}, {acrostic, "按钮开始作诗"},
           {nameTest, "按钮_开始算命"}, {gender, "按钮开始推算男女"}}) {
    auto* b = page->findChild<QPushButton*>(button);
    QVERIFY2(b && b->isEnabled(), button);
    QTest::mouseClick(b, Qt::LeftButton);
  }
  QTRY_COMPARE_WITH_TIMEOUT(runner.pending(), 0, heduo::test::kEventDeadlineMs);

  const auto text = [](QWidget* page, const char* name) {
    if (auto* e = page->findChild<QPlainTextEdit*>(name)) return e->toPlainText();
    if (auto* l = page->findChild<QLabel*>(name)) return l->text();
    return QString("<no control %1>").arg(name);
  };
  QCOMPARE(text(constellation, "标签星座配对结果"), QString("星座配对结果：天作之合"));
  QCOMPARE(text(constellation, "标签星座配对结果1"), QString("甲\n乙"));
  QCOMPARE(text(constellation, "编辑框星座配对结果"), QString("第一段\n第二段"));
  QCOMPARE(text(blood, "编辑框血型配对"), QString("配对血型：A与O\n\n八十分\n\n融洽"));
  QCOMPARE(text(zodiac, "编辑框生肖查看"), QString("鼠  牛\n\n好\n"));
  QCOMPARE(text(number, "编辑框分析号码结果"), QString("您分析的号码：138"));
  QCOMPARE(text(number, "编辑框分析号码结果1"), QString("号码吉凶分析：吉"));
  QCOMPARE(text(number, "编辑框分析号码结果2"), QString("主人个性分析：稳重"));
  QCOMPARE(text(fingerprint, "标签指纹代码"), QString("xoxox"));
  QCOMPARE(text(fingerprint, "标签性格解析"), QString("细腻"));
  QCOMPARE(text(acrostic, "编辑框_诗词"), QString("春风\n"));
  QCOMPARE(text(acrostic, "标签藏头诗提示"), QString("已完成"));
  QCOMPARE(text(nameTest, "编辑框生辰八字"),
           "测试\n总评数理得分：" + QString::fromStdString(gbk::ToUtf8(engine::ScoreName(G("王浩")))) + "分 ");
  QCOMPARE(genderBox->toPlainText(), QString("男孩"));

  // What was sent for the number (blanks removed, mobile kind by default)
  // and for the name test (the family name from the window's box).
  bool sawNumber = false, sawName = false;
  for (const auto& r : server.Requests()) {
    if (r.path == "/yuce/hmjx.asp") {
      sawNumber = r.body == "act=ok&word=138&k=%CA%D6%BB%FA%BA%C5%C2%EB&Submit1=%C1%A2%BF%CC%B7%D6%CE%F6";
    }
    if (r.path == "/name2.php") sawName = r.body == "xing=%CD%F5&ming=%BA%C6&Input=%BF%AA%CA%BC%B2%E2%CA%D4";
  }
  QVERIFY(sawNumber);
  QVERIFY(sawName);

  // A code of four letters is still posted, then refused; the heading goes.
  fingerprint->findChild<QLineEdit*>("编辑框指纹代码")->setText("xoxo");
  QTest::mouseClick(fingerprint->findChild<QPushButton*>("按钮指纹代码测算"), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(runner.pending(), 0, heduo::test::kEventDeadlineMs);
  QCOMPARE(text(fingerprint, "标签指纹代码"), QString("指纹代码出错，请输入5个x或o的字母"));
  QCOMPARE(text(fingerprint, "标签指纹代码为"), QString());
  QCOMPARE(text(fingerprint, "标签性格解析"), QString());  // the reading of xoxox goes with it
}

void OnlinePagesTest::slowServiceEndsInFixedPartsWhileTheWindowRuns() {
  CannedServer server;
  QVERIFY(server.Running());
  for (const char* path : {"/starpd/index.asp", "/xuexing/index.asp", "/shengxiaopeidui.asp", "/yuce/hmjx.asp",
                           "/yuce/zwsm.asp", "/baiduapp/cts.php", "/name2.php", "/yuce/snsn.asp"})
    server.Serve(path, Page(G("<li><font style=\"color:red\">迟</font></li>")).WithDelay(test::kEventDeadline));
  gui::LookupRunner runner(settingsFor(server.Base(), 1));
  QWidget window;
  auto* constellation = gui::lookups::constellationPage(&window, runner);
  auto* blood = gui::lookups::bloodTypePage(&window, runner);
  auto* zodiac = gui::lookups::zodiacPage(&window, runner);
  auto* number = gui::lookups::numberLuckPage(&window, runner);
  auto* fingerprint = gui::lookups::fingerprintPage(&window, runner);
  auto* acrostic = gui::lookups::acrosticPage(&window, runner);
  auto* nameTest = gui::lookups::nameTestPage(&window, runner, [] { return QString("王"); });
  auto* genderBox = new QPlainTextEdit("old", &window);
  auto* gender = gui::lookups::genderGroup(&window, runner, genderBox);
  fingerprint->findChild<QLineEdit*>("编辑框指纹代码")->setText("xoxox");

  Heartbeat heartbeat;
  for (const auto& [page, button] : std::initializer_list<std::pair<QWidget*, const char*>>{
           {constellation, "按钮查看星座配对"}, {blood, "按钮查看血型配对"}, {zodiac, "按钮查看生肖"},
           {number, "按钮号码吉凶开始分析"}, {fingerprint, "按钮指纹代码测算"}, {acrostic, "按钮开始作诗"},
           {nameTest, "按钮_开始算命"}, {gender, "按钮开始推算男女"}})
    QTest::mouseClick(page->findChild<QPushButton*>(button), Qt::LeftButton);
  // All eight clicks returned before their answers (each waits for its
  // one-second time-out: the pages would come after a minute); the poem
  // button waits for its answer.
  QCOMPARE(runner.pending(), 8);
  QVERIFY(!acrostic->findChild<QPushButton*>("按钮开始作诗")->isEnabled());
  QCOMPARE(acrostic->findChild<QLabel*>("标签藏头诗提示")->text(), QString("请稍后......"));
  QCOMPARE(genderBox->toPlainText(), QString());  // emptied by the click

  QVERIFY(test::waitFor([&] { return runner.pending() == 0; }));
  QVERIFY2(heartbeat.ticks > 0, qPrintable(QString::number(heartbeat.ticks)));  // the window ran all along

  QCOMPARE(constellation->findChild<QLabel*>("标签星座配对结果")->text(), QString("星座配对结果："));
  QCOMPARE(blood->findChild<QPlainTextEdit*>("编辑框血型配对")->toPlainText(), QString("配对血型：\n\n\n\n"));
  QCOMPARE(zodiac->findChild<QPlainTextEdit*>("编辑框生肖查看")->toPlainText(), QString("\n"));
  QCOMPARE(number->findChild<QPlainTextEdit*>("编辑框分析号码结果1")->toPlainText(), QString("号码吉凶分析："));
  QCOMPARE(fingerprint->findChild<QLabel*>("标签性格解析")->text(), QString());
  QCOMPARE(acrostic->findChild<QPlainTextEdit*>("编辑框_诗词")->toPlainText(), QString());
  QCOMPARE(acrostic->findChild<QLabel*>("标签藏头诗提示")->text(), QString("已完成"));
  QVERIFY(acrostic->findChild<QPushButton*>("按钮开始作诗")->isEnabled());
  QCOMPARE(nameTest->findChild<QPlainTextEdit*>("编辑框生辰八字")->toPlainText(), QString());
  QCOMPARE(genderBox->toPlainText(), QString());
}

void OnlinePagesTest::unconfiguredToolsSayso() {
  gui::LookupRunner runner(services::LookupSettings{});
  QWidget window;
  auto* blood = gui::lookups::bloodTypePage(&window, runner);
  auto* acrostic = gui::lookups::acrosticPage(&window, runner);
  QTest::mouseClick(blood->findChild<QPushButton*>("按钮查看血型配对"), Qt::LeftButton);
  QTest::mouseClick(acrostic->findChild<QPushButton*>("按钮开始作诗"), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(runner.pending(), 0, heduo::test::kEventDeadlineMs);
  const QString notice = QString::fromStdString(gbk::ToUtf8(services::NotConfiguredNotice()));
  QCOMPARE(blood->findChild<QPlainTextEdit*>("编辑框血型配对")->toPlainText(), "配对血型：\n\n\n\n\n" + notice);
  QCOMPARE(acrostic->findChild<QPlainTextEdit*>("编辑框_诗词")->toPlainText(), notice);
  QCOMPARE(acrostic->findChild<QLabel*>("标签藏头诗提示")->text(), QString("已完成"));
}

void OnlinePagesTest::funToolsPageHoldsEveryToolPage() {
  gui::LookupRunner runner(services::LookupSettings{});
  test::RecordingDialogs dialogs;
  FixedClock clock;
  NoMachine machine;
  std::unique_ptr<QWidget> page(
      gui::BuildFunToolsPage(nullptr, gui::FunToolPages(runner, "", {&clock, &machine, &dialogs})));
  auto* menu = page->findChild<QListWidget*>("卷帘式菜单1");
  auto* tabs = page->findChild<QTabWidget*>("高级选择夹2");
  QVERIFY(menu && tabs);
  QCOMPARE(tabs->count(), 16);
  const std::pair<const char*, const char*> expected[] = {
      {"生男生女", "按钮开始推算男女"}, {"血型配对", "按钮查看血型配对"}, {"指纹预测", "按钮指纹代码测算"},
      {"星座配对", "按钮查看星座配对"},
      {"分析号码", "按钮号码吉凶开始分析"}, {"生肖配对", "按钮查看生肖"}, {"藏头诗", "按钮开始作诗"}};
  for (const auto& [entry, button] : expected) {
    const int index = menu->row(menu->findItems(entry, Qt::MatchExactly).value(0));
    QVERIFY2(index >= 0, entry);
    QVERIFY2(tabs->widget(index)->findChild<QPushButton*>(button), entry);
    QCOMPARE(tabs->tabText(index), QString::number(index + 1));
  }
  // Choosing the entry in the roll menu still shows the page.
  menu->setCurrentRow(7);
  QCOMPARE(tabs->currentIndex(), 7);
}

void OnlinePagesTest::webSearchOpensTheEncodedAddress() {
  services::LookupSettings settings;
  QUrl opened;
  const auto open = [&opened](const QUrl& url) {
    opened = url;
    return true;
  };
  QVERIFY(!gui::lookups::webSearch(settings, G("王浩"), open).isEmpty());
  QVERIFY(opened.isEmpty());
  settings.searchHost = "https://www.search.example";
  QCOMPARE(gui::lookups::webSearch(settings, G("王浩"), open), QString());
  QCOMPARE(opened.host(), QString("www.search.example"));
  QCOMPARE(opened.path(), QString("/s"));
  QCOMPARE(QUrlQuery(opened).queryItemValue("wd", QUrl::FullyDecoded), QString("王浩"));
  QCOMPARE(QUrlQuery(opened).queryItemValue("ie"), QString("utf-8"));
}

void OnlinePagesTest::windowGeneratesOnTheCombinationPage() {
  QTemporaryDir dir;
  test::WindowRig rig(dir.path() + "/data-folder");
  gui::MainWindow& w = rig.open();
  QVERIFY(w.openStore());
  auto* surname = rig.child<QLineEdit>("编辑框_姓1");
  surname->setText("王");
  rig.child<QPlainTextEdit>("编辑框名字")->setPlainText("ab浩c然");
  w.tabs()->setCurrentIndex(gui::MainWindow::PageCombination);
  QTest::mouseClick(w.generateButton(), Qt::LeftButton);
  QVERIFY(!w.generateButton()->isEnabled());
  QTRY_VERIFY_WITH_TIMEOUT(w.generateButton()->isEnabled(), heduo::test::kEventDeadlineMs);
  auto* list = rig.child<QTreeView>("组合模式_超级列表框");
  QCOMPARE(list->model()->rowCount(), 4);
  QCOMPARE(list->model()->index(1, 1).data().toString(), QString("王浩然"));
  QCOMPARE(rig.child<QPlainTextEdit>("编辑框名字")->toPlainText(), QString("浩然"));
  QCOMPARE(QString::fromStdString(gbk::ToUtf8(rig.state.currentSurname.Get())), QString("王"));
  // Scores come from the store's three-talent table.
  QCOMPARE(list->model()->index(1, 7).data().toString(),
           QString::fromStdString(gbk::ToUtf8(engine::ScoreName(G("王浩然")))));
}

void OnlinePagesTest::windowLookupsUseTheConfiguredHosts() {
  CannedServer server;
  QVERIFY(server.Running());
  server.Serve("/xuexing/index.asp", Page(G("<font color=#FF6666>A与B</font> <br />")));
  server.Serve("/name2.php", Page(G("<br><font color=#CC3300><b>") + "\xA3\xA0\xA3\xA0" +
                                  G("好名<br><br></ul>                </span><center><span class=")));
  QTemporaryDir dir;
  test::WindowRig rig(dir.path() + "/data-folder");
  const app::ConfigFile config(app::ConfigFilePath(rig.dataFolder));
  QVERIFY(config.Set("lookups", "pairing_host", server.Base()));
  QVERIFY(config.Set("lookups", "name_test_host", server.Base()));
  QVERIFY(config.Set("lookups", "timeout_seconds", "5"));
  QVERIFY(config.Set("lookups", "search_host", ""));  // switched off
  gui::MainWindow& w = rig.open();
  QCOMPARE(w.lookupRunner()->settings().timeoutSeconds, 5);

  // Page 1: the name test with the family name of the settings panel.
  rig.child<QLineEdit>("编辑框_姓1")->setText("李");
  rig.child<QLineEdit>("编辑框生辰八字名字")->setText("浩");
  QTest::mouseClick(rig.child<QPushButton>("按钮_开始算命"), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(rig.child<QPlainTextEdit>("编辑框生辰八字")->toPlainText(), QString("好名"), heduo::test::kEventDeadlineMs);
  QCOMPARE(server.Last().body, "xing=%C0%EE&ming=%BA%C6&Input=%BF%AA%CA%BC%B2%E2%CA%D4");

  // Page 6: the blood-type pairing in the fun-tools tab control.
  QTest::mouseClick(rig.child<QPushButton>("按钮查看血型配对"), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(rig.child<QPlainTextEdit>("编辑框血型配对")->toPlainText().startsWith("配对血型：A与B"), heduo::test::kEventDeadlineMs);

  // Page 8: the search host written empty: the person is told, nothing opens.
  QTest::mouseClick(rig.child<QPushButton>("百度搜一下"), Qt::LeftButton);
  QVERIFY(!rig.dialogs.messages.empty());
  QVERIFY(rig.dialogs.messages.back().text.contains("search_host"));
}

QTEST_MAIN(OnlinePagesTest)
#include "online_pages_test.moc"
