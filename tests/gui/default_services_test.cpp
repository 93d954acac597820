// The window as a new user finds it: the configuration the first start
// writes, with our own data server (fortune tools, knowledge site, home page)
// answering on 127.0.0.1 in this process. Every page answers, none says it
// is not configured; 官方主页 opens the local home page; 联系我们 shows this
// run's version and data folder.
#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>
#include <QUrl>
#include <fstream>
#include <sstream>

#include "app/config_file.h"
#include "app/program_version.h"
#include "gui/contact_window.h"
#include "gui/main_window.h"
#include "gui/settings_panel.h"
#include "gui/web_page_box.h"
#include "gui_test_support.h"
#include "net/web_fetch.h"
#include "server/fortune/fortune_routes.h"
#include "server/knowledge/knowledge_site.h"
#include "support/service_fixture.h"
#include "url_catcher.h"
#include "support/wait.h"

namespace {

using namespace heduo;

std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every text a person can read in the widget and its children.
QStringList shownTexts(const QWidget* root) {
  QStringList texts;
  for (const auto* l : root->findChildren<QLabel*>()) texts << l->text();
  for (const auto* e : root->findChildren<QPlainTextEdit*>()) texts << e->toPlainText();
  for (const auto* b : root->findChildren<QTextBrowser*>()) texts << b->toPlainText();
  for (const auto* e : root->findChildren<QLineEdit*>()) texts << e->text();
  return texts;
}

}  // namespace

class DefaultServicesTest : public QObject {
  Q_OBJECT

 private:
  test::TempFolder folder_;
  std::unique_ptr<test::LocalService> service_;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<test::WindowRig> rig_;

  std::string host() const { return "http://127.0.0.1:" + std::to_string(service_->Port()); }
  app::ConfigFile config() const { return app::ConfigFile(app::ConfigFilePath(rig_->dataFolder)); }

  // The configuration of a first start, with the address ./scripts/run
  // serves on moved to this test's server: nothing else is changed, so a
  // host without a default would stay unanswered.
  void firstStartConfiguration() {
    QVERIFY(config().WriteMissingDefaults());
    std::string text = slurp(config().Path());
    const std::string local(app::ConfigFile::kLocalService);
    int moved = 0;
    for (std::size_t at; (at = text.find(local)) != std::string::npos; ++moved) text.replace(at, local.size(), host());
    QVERIFY(moved >= 7);  // the data service, five lookup hosts, the knowledge site
    std::ofstream(config().Path(), std::ios::binary | std::ios::trunc) << text;
  }

  template <typename T>
  T* child(const QString& name) {
    return rig_->child<T>(name);
  }
  QWidget* showToolPage(int row) {
    rig_->window->tabs()->setCurrentIndex(gui::MainWindow::PageTools);
    child<QListWidget>("卷帘式菜单1")->setCurrentRow(row);
    return child<QTabWidget>("高级选择夹2")->currentWidget();
  }
  void click(const QString& button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }

 private slots:
  void initTestCase() {
    const auto db = test::BuildFixtureCollection(folder_.Path());
    std::vector<server::HttpRoute> routes =
        test::ReadyRoutes([&](std::shared_future<void>* ready) { return server::FortuneRoutes(db, ready); });
    for (auto& route : server::knowledge::KnowledgeRoutes()) routes.push_back(std::move(route));
    service_ = std::make_unique<test::LocalService>(db, server::LocalTimeText, std::move(routes));
  }

  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    rig_ = std::make_unique<test::WindowRig>(dir_->path() + "/data-folder");
  }
  void cleanup() {
    rig_.reset();
    dir_.reset();
  }

  void everyPageAnswersWithTheDefaults() {
    firstStartConfiguration();
    gui::MainWindow& w = rig_->open();
    w.show();
    QVERIFY(w.openStore());
    w.settingsPanel()->setSurname("王");
    const int timeout = heduo::test::kEventDeadlineMs;

    // Page 生辰八字: the name test, with the program's own score.
    child<QLineEdit>("编辑框生辰八字名字")->setText("浩然");
    click("按钮_开始算命");
    QTRY_VERIFY_WITH_TIMEOUT(child<QPlainTextEdit>("编辑框生辰八字")->toPlainText().contains("总评数理得分"), timeout);

    // The seven tools of 趣味工具, each with its own answer: the page's row,
    // what is typed into which field (a combo box takes the text as its
    // choice), the button, the box of the result and a part of it.
    const struct {
      int row;
      const char *field, *typed, *button, *result, *part;
    } tools[] = {
        {7, nullptr, nullptr, "按钮查看星座配对", "标签星座配对结果", "配对指数"},
        {3, nullptr, nullptr, "按钮查看血型配对", "编辑框血型配对", "配对指数"},
        {11, "组合框生肖1", "牛", "按钮查看生肖", "编辑框生肖查看", "六合"},
        {10, "编辑框分析号码", "13800138000", "按钮号码吉凶开始分析", "编辑框分析号码结果1", "得数理80"},
        {6, "编辑框指纹代码", "xoxox", "按钮指纹代码测算", "标签性格解析", "两斗三箕"},
        {14, "编辑框_输入汉字", "床", "按钮开始作诗", "编辑框_诗词", "床前明月光"},
        {2, "编辑框生男生女名字", "小红", "按钮开始推算男女", "编辑框生男生女查询结果", "亲爱的小红"},
    };
    for (const auto& t : tools) {
      showToolPage(t.row);
      if (t.field) {
        auto* field = child<QWidget>(t.field);
        if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->setText(t.typed);
        if (auto* combo = qobject_cast<QComboBox*>(field)) combo->setCurrentText(t.typed);
      }
      click(t.button);
      auto* result = child<QWidget>(t.result);
      const auto shown = [result] {
        if (auto* label = qobject_cast<QLabel*>(result)) return label->text();
        return qobject_cast<QPlainTextEdit*>(result)->toPlainText();
      };
      QTRY_VERIFY2_WITH_TIMEOUT(shown().contains(t.part), t.button, timeout);
    }

    // The four web page boxes and an article of 取名知识.
    const std::pair<int, const char*> boxes[] = {
        {8, "超文本浏览框2"}, {9, "超文本浏览框4"}, {12, "超文本浏览框6"}, {13, "超文本浏览框百家姓"}};
    for (const auto& [row, name] : boxes) {
      auto* box = showToolPage(row)->findChild<gui::WebPageBox*>(name);
      QVERIFY2(box && box->siteConfigured(), name);
      QTRY_VERIFY_WITH_TIMEOUT(!box->loading(), timeout);
      QVERIFY2(!box->toPlainText().startsWith("无法打开网页"), qPrintable(box->toPlainText()));
    }
    QVERIFY(child<gui::WebPageBox>("超文本浏览框百家姓")->toPlainText().contains("赵"));
    w.toolbarAction("取名知识")->trigger();
    auto* tree = child<QTreeView>("树型框1");
    QTRY_COMPARE_WITH_TIMEOUT(tree->model()->rowCount(), 366, timeout);
    tree->setCurrentIndex(tree->model()->index(7, 0));
    auto* article = child<gui::WebPageBox>("超文本浏览框3");
    QTRY_VERIFY_WITH_TIMEOUT(!article->loading(), timeout);
    QVERIFY2(article->toPlainText().startsWith("81个数理含义详细解析"), qPrintable(article->toPlainText().left(200)));

    // "百度搜一下" goes to the public search engine; nothing needs setting.
    test::UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    rig_->window->tabs()->setCurrentIndex(gui::MainWindow::PagePoetry);
    click("百度搜一下");
    QDesktopServices::unsetUrlHandler("https");
    QCOMPARE(catcher.opened.size(), 1);
    QCOMPARE(QUrl(catcher.opened.first()).host(), QString("www.baidu.com"));

    for (const QString& text : shownTexts(&w)) QVERIFY2(!text.contains("未配置"), qPrintable(text));
    QVERIFY(rig_->dialogs.messages.empty());
  }

  void homePageOpensTheLocalHomePage() {
    firstStartConfiguration();
    gui::MainWindow& w = rig_->open();
    QAction* home = w.toolbarAction("官方主页");
    QVERIFY(home && home->isEnabled());
    test::UrlCatcher catcher;
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    home->trigger();
    QDesktopServices::unsetUrlHandler("http");
    QCOMPARE(catcher.opened, QStringList{QString::fromStdString(host() + "/")});
    QVERIFY(rig_->dialogs.messages.empty());

    // That address is the program's own home page, of this version.
    net::FetchRequest get;
    get.url = catcher.opened.first().toStdString();
    get.timeoutSeconds = 10;
    const std::string page = gbk::ToUtf8(net::WebFetch(get).body);
    QVERIFY2(page.find("禾朵起名软件 " + std::string(app::ProgramVersion())) != std::string::npos, page.c_str());

    // A person who empties the site's host is told; nothing opens.
    QVERIFY(config().Set("knowledge", "site_host", ""));
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    home->trigger();
    QDesktopServices::unsetUrlHandler("http");
    QCOMPARE(catcher.opened.size(), 1);
    QCOMPARE(rig_->dialogs.messages.size(), std::size_t(1));
    QVERIFY(rig_->dialogs.messages.front().text.contains("site_host"));
  }

  void contactShowsThisRunsFacts() {
    firstStartConfiguration();
    gui::MainWindow& w = rig_->open();
    w.toolbarAction("联系我们")->trigger();
    auto* contact = w.findChild<gui::ContactWindow*>("联系我们");
    QVERIFY(contact);
    const QString text = contact->shownText();
    const QString folder = QDir::toNativeSeparators(QString::fromStdString(
        std::filesystem::absolute(rig_->dataFolder).lexically_normal().string()));
    QVERIFY2(text.contains("禾朵起名软件 " + QString::fromUtf8(app::ProgramVersion().data())), qPrintable(text));
    QVERIFY2(text.contains("数据文件夹：" + folder), qPrintable(text));
    QVERIFY(text.contains(QString::fromStdString(app::ConfigFilePath(rig_->dataFolder).string())));
    QVERIFY(text.contains(QString::fromStdString(host() + "/")));
    // What the window is for: version, licence, data sources, the data
    // folder and how to report a problem, each under its heading.
    for (const char* heading : {"版本", "许可", "数据来源", "您的数据", "报告问题"})
      QVERIFY2(text.contains(QString("\n") + heading + "\n"), heading);
    QVERIFY(!text.contains(".invalid"));
    QVERIFY2(!text.contains('{'), qPrintable(text));  // every field filled in
  }
};

QTEST_MAIN(DefaultServicesTest)
#include "default_services_test.moc"
