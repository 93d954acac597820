// The data service in the window: the start-up check with the service
// stopped, the poetry browser and poetry names on page 8, export and print,
// and the update question. The service runs on 127.0.0.1 in this process.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <fstream>

#include "app/config_file.h"
#include "gui/dialogs.h"
#include "gui/main_window.h"
#include "gui/poetry_page.h"
#include "gui/poetry_row_model.h"
#include "gui/service_link.h"
#include "support/service_fixture.h"
#include "support/wait.h"
#include "url_catcher.h"

namespace {

using namespace heduo;

// Answers questions with a fixed answer and keeps every message.
class RecordingDialogs : public gui::Dialogs {
 public:
  using gui::Dialogs::ask;
  void inform(const QString& caption, const QString& text, Icon) override { messages << caption + "|" + text; }
  bool ask(const QString& caption, const QString& text, Icon icon) override {
    questions << caption + "|" + text;
    questionIcons << icon;
    return answer;
  }
  QStringList messages, questions;
  QList<Icon> questionIcons;
  bool answer = false;
};

std::string member(const std::filesystem::path& file, const std::string& name) {
  const std::string command = "unzip -p '" + file.string() + "' " + name + " 2>/dev/null";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

}  // namespace

class PoetryPageTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    db_ = test::BuildFixtureCollection(folder_.Path());
    QVERIFY(std::filesystem::exists(db_));
  }

  // The service stopped: the window is up without asking it and keeps
  // handling its events while the check runs; the message appears, the
  // request ends at its time-out (the port never answers) and the
  // favourites (the local store) still work.
  void startupWithTheServiceStopped() {
    test::TempFolder data;
    const app::ConfigFile config(app::ConfigFilePath(data.Path()));
    test::SilentPort hung;
    QVERIFY(config.Set("service", "address", hung.BaseAddress()));
    QVERIFY(config.Set("service", "timeout", "2"));
    RecordingDialogs dialogs;
    app::ProcessState state;
    gui::WindowEnv env{data.Path(), &state, &dialogs, false};
    gui::MainWindow window(env);
    window.show();
    QVERIFY(window.isVisible());
    QVERIFY(!hung.HasWaitingConnection());  // shown without asking the service
    window.openStore();

    int ticks = 0;
    QTimer other;
    connect(&other, &QTimer::timeout, [&] { ++ticks; });
    other.start(0);
    QSignalSpy checked(window.serviceLink(), &gui::ServiceLink::startupChecked);
    window.serviceLink()->startupCheck();
    QCOMPARE(checked.count(), 0);  // the check runs on the link's thread
    QVERIFY(checked.wait(test::kEventDeadlineMs));
    QCOMPARE(checked.at(0).at(0).toBool(), false);
    QVERIFY2(ticks > 0, QByteArray::number(ticks));  // the window's events went on
    QCOMPARE(dialogs.messages, QStringList{"信息：|网络连接失败，请检查网络是否链接"});
    QVERIFY(window.storeOpen());
    QVERIFY(!window.serviceLink()->clockTimer().isActive());

    // The tray's "软件更新" with the service down: no update question.
    QSignalSpy updated(window.serviceLink(), &gui::ServiceLink::updateChecked);
    window.serviceLink()->checkForUpdate(true);
    QVERIFY(updated.wait(test::kEventDeadlineMs));
    QVERIFY(dialogs.questions.isEmpty());
    window.shutdown();
  }

  void browseGenerateExportPrint() {
    test::LocalService local(db_);
    RecordingDialogs dialogs;
    gui::ServiceLink link(local.Settings(), dialogs);
    QSignalSpy checked(&link, &gui::ServiceLink::startupChecked);
    QSignalSpy updated(&link, &gui::ServiceLink::updateChecked);
    link.startupCheck();
    QVERIFY(checked.wait(heduo::test::kEventDeadlineMs));
    QCOMPARE(checked.at(0).at(0).toBool(), true);
    QVERIFY(link.clockTimer().isActive());
    QVERIFY(updated.wait(heduo::test::kEventDeadlineMs));
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(dialogs.questions.size(), 1);  // the fixture names version 9.9

    gui::PoetryPage page(link, dialogs);
    page.show();
    QSignalSpy loaded(&page, &gui::PoetryPage::loadFinished);
    page.findChild<QPushButton*>("超级按钮_唐")->click();
    QCOMPARE(page.currentDynasty(), QString("6"));
    QVERIFY(page.loading());
    QVERIFY(loaded.wait(heduo::test::kEventDeadlineMs));
    QCOMPARE(page.poetsModel()->rowCount(), 4);
    QCOMPARE(page.poetsModel()->item(0, 1)->text(), QString("李白"));
    QCOMPARE(page.poetsModel()->item(3, 1)->text(), QString("孟浩然"));
    page.openPoet(0);
    QVERIFY(loaded.wait(heduo::test::kEventDeadlineMs));
    QCOMPARE(page.titlesModel()->rowCount(), 3);
    QCOMPARE(page.titlesModel()->item(0, 0)->text(), QString("1"));
    QCOMPARE(page.titlesModel()->item(2, 1)->text(), QString("客中作'其二"));
    page.openTitle(2);
    QVERIFY(loaded.wait(heduo::test::kEventDeadlineMs));
    QCOMPARE(page.poemBox()->toPlainText(), QString("兰陵美酒郁金香，玉碗盛来琥珀光。"));
    // Another dynasty: its poets replace the list; the titles and the poem
    // of the one before go.
    page.loadDynasty(9);
    QCOMPARE(page.titlesModel()->rowCount(), 0);
    QVERIFY(page.poemBox()->toPlainText().isEmpty());
    QVERIFY(loaded.wait(heduo::test::kEventDeadlineMs));
    QCOMPARE(page.poetsModel()->rowCount(), 0);
    QCOMPARE(page.titlesModel()->rowCount(), 0);
    QCOMPARE(loaded.count(), 4);

    page.poemBox()->setPlainText("床前明月光");
    generate::ElementPools pools;
    QSignalSpy finished(&page, &gui::PoetryPage::runFinished);
    QVERIFY(page.generate(gbk::Lit("王"), pools));
    QVERIFY(finished.wait(heduo::test::kEventDeadlineMs));
    QCOMPARE(page.rowModel()->rowCount(), 25);
    QCOMPARE(page.progressBar()->value(), 25);
    QCOMPARE(page.rowModel()->data(page.rowModel()->index(0, 1), Qt::DisplayRole).toString(), QString("王前前"));
    // Again: the poem's own characters, the same 25 names.
    QVERIFY(page.generate(gbk::Lit("王"), pools));
    QVERIFY(finished.wait(heduo::test::kEventDeadlineMs));
    QCOMPARE(page.rowModel()->rowCount(), 25);
    QCOMPARE(page.rowModel()->data(page.rowModel()->index(24, 1), Qt::DisplayRole).toString(), QString("王光光"));
    page.poemBox()->clear();
    QVERIFY(!page.generate(gbk::Lit("王"), pools));  // an empty poem box does nothing
    QCOMPARE(page.rowModel()->rowCount(), 25);

    const auto xlsx = folder_.Path() / "poetry.xlsx";
    QSignalSpy exported(&page, &gui::PoetryPage::exportFinished);
    QVERIFY(page.exportTo(QString::fromStdString(xlsx.string())));
    QVERIFY(exported.wait(heduo::test::kEventDeadlineMs));
    QCOMPARE(exported.at(0).at(0).toBool(), true);
    QCOMPARE(dialogs.messages,
             QStringList{"信息：|已导出 25 个名字到文件 " + QDir::toNativeSeparators(QString::fromStdString(xlsx.string())) + "。"});
    dialogs.messages.clear();
    const std::string sheet = member(xlsx, "xl/worksheets/sheet1.xml");
    QVERIFY(sheet.find("<c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t>序号</t>") != std::string::npos);
    QVERIFY(sheet.find("<c r=\"H26\" s=\"1\" t=\"inlineStr\">") != std::string::npos);
    QVERIFY(sheet.find("<c r=\"A27\"") == std::string::npos);
    QVERIFY(sheet.find("<t>王光光</t>") != std::string::npos);

    const auto pdf = folder_.Path() / "poetry.pdf";
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    page.printTo(printer);
    std::ifstream in(pdf, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    QCOMPARE(QString::fromStdString(head), QString("%PDF-"));
    QVERIFY(std::filesystem::file_size(pdf) > 1000);

    // wang2 chang2 hua2: the tone filter removes every pair of 常华; the
    // page says why its list stays empty, and how many it removed.
    generate::NameFilterSettings tones;
    tones.mixedTones = true;
    QSignalSpy emptied(&page, &gui::PoetryPage::filteredAway);
    page.poemBox()->setPlainText("常华");
    QVERIFY(page.generate(gbk::Lit("王"), pools, generate::NameFilters(tones)));
    QVERIFY(finished.wait(10000));
    QCOMPARE(page.rowModel()->rowCount(), 0);
    QCOMPARE(emptied.count(), 1);
    QVERIFY2(emptied.at(0).at(0).toString().contains("质量筛选去掉了全部 4 个候选名字"),
             qPrintable(emptied.at(0).at(0).toString()));
    page.poemBox()->setPlainText("常华美");
    QVERIFY(page.generate(gbk::Lit("王"), pools, generate::NameFilters(tones)));
    QVERIFY(finished.wait(10000));
    QVERIFY(page.rowModel()->rowCount() > 0);
    QCOMPARE(emptied.count(), 1);
  }

  // 6.唐 → 李白 → 送友人 by single clicks, through the search boxes: the
  // rows shown are filtered, the rows opened are those clicked, and the poem
  // is 李白's, not the first title containing 送友人 (刘孝孙's).
  void singleClicksAndSearchBoxesOpenThePoetsOwnPoem() {
    test::TempFolder folder;
    test::WriteTitleClashPackage(folder.Path() / "package");
    test::LocalService local(test::ImportPackage(folder.Path()));
    RecordingDialogs dialogs;
    gui::ServiceLink link(local.Settings(), dialogs);
    gui::PoetryPage page(link, dialogs);
    page.resize(900, 600);
    page.show();
    QVERIFY(heduo::test::waitExposed(&page));
    QSignalSpy loaded(&page, &gui::PoetryPage::loadFinished);
    const auto click = [](QTreeView* view, int row) {
      const QModelIndex index = view->model()->index(row, 1);
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    };
    // Typed key by key (QTest::keyClicks takes only ASCII).
    const auto type = [](QLineEdit* box, const QString& text) {
      for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    };
    const auto shown = [](QTreeView* view) {
      QStringList texts;
      for (int r = 0; r < view->model()->rowCount(); ++r) texts << view->model()->index(r, 1).data().toString();
      return texts;
    };
    page.findChild<QPushButton*>("超级按钮_唐")->click();
    QVERIFY(loaded.wait(heduo::test::kEventDeadlineMs));
    QCOMPARE(shown(page.poetsView()), (QStringList{"刘孝孙", "李白", "杜甫"}));

    type(page.poetSearch(), "李");
    QCOMPARE(shown(page.poetsView()), QStringList{"李白"});
    click(page.poetsView(), 0);  // one click, on the second poet of the list
    QVERIFY(page.loading());
    QVERIFY(loaded.wait(heduo::test::kEventDeadlineMs));
    QCOMPARE(shown(page.titlesView()), (QStringList{"送友人入蜀", "送友人", "静夜思"}));

    type(page.titleSearch(), "送友人");
    QCOMPARE(page.titleSearch()->text(), QString("送友人"));
    QCOMPARE(shown(page.titlesView()), (QStringList{"送友人入蜀", "送友人"}));
    click(page.titlesView(), 1);
    QVERIFY(loaded.wait(heduo::test::kEventDeadlineMs));
    QCOMPARE(page.poemBox()->toPlainText(), QString("青山横北郭，白水绕东城。\n此地一为别，孤蓬万里征。"));
    page.titleSearch()->clear();
    QCOMPARE(page.titlesView()->model()->rowCount(), 3);
    type(page.titleSearch(), "秋");
    QCOMPARE(page.titlesView()->model()->rowCount(), 0);

    // Another poet: the poem of the one before goes, and so does the title
    // filter typed for his titles (it would hide the new poet's).
    page.poetSearch()->clear();
    click(page.poetsView(), 2);  // 杜甫
    QVERIFY(page.poemBox()->toPlainText().isEmpty());
    QCOMPARE(page.titleSearch()->text(), QString());
    QVERIFY(loaded.wait(10000));
    QCOMPARE(page.titlesView()->model()->rowCount(), page.titlesModel()->rowCount());

    // Another dynasty: the titles and the poem go at once; one without
    // poets says so where the poem would be.
    page.findChild<QPushButton*>("超级按钮_宋")->click();
    QCOMPARE(page.titlesModel()->rowCount(), 0);
    QVERIFY(page.poemBox()->toPlainText().isEmpty());
    QVERIFY(loaded.wait(heduo::test::kEventDeadlineMs));
    QCOMPARE(page.poetsModel()->rowCount(), 0);
    QVERIFY2(page.poemBox()->placeholderText().contains("“宋”没有收录诗人"), qPrintable(page.poemBox()->placeholderText()));
    page.findChild<QPushButton*>("超级按钮_唐")->click();
    QVERIFY(page.poemBox()->placeholderText().isEmpty());
    QVERIFY(loaded.wait(10000));
    QVERIFY(dialogs.messages.isEmpty());
  }

  // A load shows the progress window and hides the window of the page while
  // the service is asked, the window handling its events meanwhile; a
  // second load asked for then is ignored.
  void aLoadShowsTheProgressWindowUntilTheAnswerIsIn() {
    test::SilentPort slow;  // answers nothing: the load waits its time-out
    net::ServiceSettings settings;
    settings.baseAddress = slow.BaseAddress();
    settings.timeoutSeconds = 1;
    RecordingDialogs dialogs;
    gui::ServiceLink link(settings, dialogs);
    QWidget main;
    auto* page = new gui::PoetryPage(link, dialogs, &main);
    main.show();
    QSignalSpy loaded(page, &gui::PoetryPage::loadFinished);
    page->loadDynasty(6);
    QVERIFY(page->loading());  // the click returned before the load ended
    QCOMPARE(loaded.count(), 0);
    QVERIFY(!main.isVisible());
    const auto splashes = [] {
      int n = 0;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "ProgressSplash" && w->isVisible()) ++n;
      return n;
    };
    QCOMPARE(splashes(), 1);
    page->loadDynasty(9);  // ignored while the first load runs
    QCOMPARE(page->currentDynasty(), QString("6"));
    QVERIFY(loaded.wait(test::kEventDeadlineMs));
    QCOMPARE(loaded.count(), 1);
    QVERIFY(!page->loading());
    QVERIFY(main.isVisible());
    QVERIFY(test::waitFor([&] { return splashes() == 0; }));
    QCOMPARE(page->poetsModel()->rowCount(), 0);  // the silent service gave no poets
  }

  // Going away with a request under way: the request stops (its time-out,
  // an hour, is far beyond the test's ctest time-out, so only stopping it
  // lets the test end), the progress window closes, nothing is shown any
  // more.
  void goingAwayDuringALoadStopsItsRequest() {
    test::SilentPort slow;
    net::ServiceSettings settings;
    settings.baseAddress = slow.BaseAddress();
    settings.timeoutSeconds = 3600;
    RecordingDialogs dialogs;
    auto link = std::make_unique<gui::ServiceLink>(settings, dialogs);
    auto page = std::make_unique<gui::PoetryPage>(*link, dialogs);
    page->show();
    page->loadDynasty(6);
    QVERIFY(page->loading());
    QVERIFY(test::WaitUntil([&slow] { return slow.HasWaitingConnection(); }));  // the request is under way
    page.reset();
    link.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
      QVERIFY(!(w->objectName() == "ProgressSplash" && w->isVisible()));
  }

  void updateQuestionAndPage() {
    test::LocalService local(db_);
    test::UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    RecordingDialogs dialogs;
    gui::ServiceLink link(local.Settings(), dialogs);
    QSignalSpy quit(&link, &gui::ServiceLink::quitRequested);
    QSignalSpy updated(&link, &gui::ServiceLink::updateChecked);
    link.checkForUpdate(true);  // No
    QVERIFY(updated.wait(heduo::test::kEventDeadlineMs));
    QCOMPARE(dialogs.questions, QStringList{"提示|版本不是最新版本，是否要更新"});
    // The question carries the information icon, not the question mark.
    QCOMPARE(dialogs.questionIcons, QList<gui::Dialogs::Icon>{gui::Dialogs::Icon::Information});
    QCOMPARE(quit.count(), 0);
    dialogs.answer = true;
    link.checkForUpdate(true);
    QVERIFY(updated.wait(heduo::test::kEventDeadlineMs));
    QCOMPARE(catcher.opened, QStringList{"https://heduo.invalid/up"});
    QCOMPARE(quit.count(), 1);
    QDesktopServices::unsetUrlHandler("https");
  }

 private:
  test::TempFolder folder_;
  std::filesystem::path db_;
};

QTEST_MAIN(PoetryPageTest)
#include "poetry_page_test.moc"
