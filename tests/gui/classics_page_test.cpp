// Page 古典名句 and the quality filters in the window: the names from the
// classics over a data server on 127.0.0.1 (in this process) serving a
// small collection made by the import tool, their reports with the source
// line, what the page says when the service cannot help, the filter boxes
// acting on the classic run, the combination and the classics search, the
// own list's editor, and the choices kept over a restart of the window.
#include <sqlite3.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QHeaderView>
#include <QTreeView>
#include <filesystem>
#include <set>

#include "app/config_file.h"
#include "engine/random.h"
#include "generate/classic.h"
#include "gui/classics_page.h"
#include "gui/combination_page.h"
#include "gui/name_commands.h"
#include "gui/name_filter_bar.h"
#include "gui/name_roles.h"
#include "gui/poetry_row_model.h"
#include "gui/report_window.h"
#include "gui/result_list_model.h"
#include "gui/settings_panel.h"
#include "server/classics/classics_routes.h"
#include "support/service_fixture.h"
#include "store/avoid_list.h"
#include "gui_test_support.h"
#include "support/wait.h"

namespace {

using namespace heduo;
using gui::MainWindow;
using gui::NameFilterBar;

QString q(std::string_view gbkText) { return QString::fromStdString(gbk::ToUtf8(gbkText)); }

// The two given characters stand in the line in this order (a doubled
// character as two characters next to each other).
bool standsInOrder(const QString& line, const QString& given) {
  if (given.size() != 2) return false;
  for (qsizetype a = line.indexOf(given[0]); a >= 0; a = line.indexOf(given[0], a + 1)) {
    const qsizetype b = line.indexOf(given[1], a + 1);
    if (b > a && (given[0] != given[1] || b == a + 1)) return true;
  }
  return false;
}

// The given characters of the full names a list holds, by its typed values.
QStringList givenNames(const QAbstractItemModel& model) {
  QStringList names;
  for (int r = 0; r < model.rowCount(); ++r)
    names << q(model.index(r, 0).data(gui::kScoredNameRole).value<engine::ScoredName>().GivenName());
  return names;
}

bool holdsAny(const QString& text, const QString& chars) {
  for (const QChar c : chars)
    if (text.contains(c)) return true;
  return false;
}

}  // namespace

class ClassicsPageTest : public QObject {
  Q_OBJECT

  test::TempFolder collection_;
  std::filesystem::path db_, oldDb_;
  std::unique_ptr<test::LocalService> service_;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<test::WindowRig> rig_;

  // A window whose data service is `address`, family name 王, the sex given.
  MainWindow& open(const std::string& address, const QString& sex = "女") {
    const app::ConfigFile config(app::ConfigFilePath(rig_->dataFolder));
    if (!config.Set("service", "address", address) || !config.Set("service", "timeout", "3"))
      qFatal("cannot write heduo.ini");
    MainWindow& w = rig_->open();
    w.openStore();
    w.settingsPanel()->surnameEdit()->setText("王");
    rig_->child<QRadioButton>(sex == "男" ? "单选框选择男" : "单选框选择女")->setChecked(true);
    return w;
  }
  NameFilterBar* bar() const { return rig_->window->settingsPanel()->filterBar(); }
  gui::ClassicsPage* page() const { return rig_->window->classicsPage(); }
  // "生成" on page 古典名句 with the source; waits for the answer.
  void search(const QString& source, int count) {
    MainWindow& w = *rig_->window;
    w.tabs()->setCurrentIndex(MainWindow::PageClassics);
    page()->sourceBox()->setCurrentText(source);
    page()->countBox()->setValue(count);
    w.generateButton()->click();
    QVERIFY(page()->running());
    QVERIFY(!w.generateButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!page()->running(), heduo::test::kEventDeadlineMs);
    QVERIFY(w.generateButton()->isEnabled());
  }
  // Sets the own list through the editor the button opens.
  void saveOwnList(const QString& text) {
    bar()->editButton()->click();
    gui::AvoidListEditor* editor = bar()->editor();
    QVERIFY(editor && editor->isVisible());
    editor->charsEdit()->setText(text);
    editor->saveButton()->click();
  }

 private slots:
  void initTestCase() {
    test::WriteClassicsPackage(collection_.Path() / "package");
    db_ = test::ImportPackage(collection_.Path());
    // A collection from before the books were marked: no table poem_book.
    oldDb_ = collection_.Path() / "old.db";
    std::filesystem::copy_file(db_, oldDb_);
    sqlite3* raw = nullptr;
    QCOMPARE(sqlite3_open(oldDb_.c_str(), &raw), SQLITE_OK);
    QCOMPARE(sqlite3_exec(raw, "DROP TABLE poem_book", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    service_ = std::make_unique<test::LocalService>(
        db_, server::LocalTimeText, test::ReadyRoutes([&](std::shared_future<void>* ready) {
          return server::ClassicsRoutes(db_, server::kDefaultServicePath, ready);
        }));
  }
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    rig_ = std::make_unique<test::WindowRig>(dir_->path() + "/data");
    engine::random::Seed(2024);
  }
  void cleanup() {
    rig_.reset();
    dir_.reset();
  }

  // Every row: the two given characters in order in its line, a poem of
  // the source chosen, the columns from the same typed value.
  void listsNamesWhoseLineHoldsBothCharacters() {
    MainWindow& w = open(service_->BaseAddress());
    QCOMPARE(w.tabs()->tabText(MainWindow::PageClassics), QString("古典名句"));
    QVERIFY(w.toolbarAction("古典名句"));
    search("诗经", 8);
    const gui::ClassicRowModel& model = *page()->model();
    QCOMPARE(model.rowCount(), 8);
    const std::set<QString> shijing = {"桃夭", "蒹葭", "野有蔓草", "子衿", "采薇", "绸缪", "匪风", "风雨", "山有枢", "氓"};
    std::set<QString> names;
    for (int r = 0; r < model.rowCount(); ++r) {
      const auto scored = model.index(r, 0).data(gui::kScoredNameRole).value<engine::ScoredName>();
      const services::ClassicName& n = model.nameAt(r);
      const QString line = q(n.line), given = q(scored.GivenName());
      QVERIFY2(standsInOrder(line, given), qPrintable(given + " / " + line));
      QVERIFY2(shijing.count(q(n.title)), qPrintable(q(n.title)));
      QVERIFY(names.insert(q(scored.name)).second);
      QCOMPARE(q(scored.name).left(1), QString("王"));
      QCOMPARE(scored.score, n.score);
      QCOMPARE(model.index(r, 0).data().toString(), q(scored.name));
      QCOMPARE(model.index(r, 1).data().toString(), q(scored.Label()));
      QCOMPARE(model.index(r, 3).data().toString(), line);
      QCOMPARE(model.index(r, 4).data().toString(), q(n.title));
    }
    QVERIFY(page()->messageLine()->text().contains("8"));
    QVERIFY(w.problemText().isEmpty());

    // A click on 评分 sorts the rows shown by score, highest first on the
    // second click; the typed values follow the rows.
    QTreeView* view = page()->listView();
    view->header()->setSortIndicator(1, Qt::DescendingOrder);
    const QAbstractItemModel* shown = view->model();
    int previous = 101;
    for (int r = 0; r < shown->rowCount(); ++r) {
      const auto scored = shown->index(r, 0).data(gui::kScoredNameRole).value<engine::ScoredName>();
      QVERIFY2(scored.score <= previous, qPrintable(q(scored.name)));
      QCOMPARE(shown->index(r, 0).data().toString(), q(scored.name));
      previous = scored.score;
    }

    // Another source lists lines of its own book.
    search("楚辞", 3);
    QVERIFY(page()->model()->rowCount() > 0);
    for (int r = 0; r < page()->model()->rowCount(); ++r)
      QCOMPARE(q(page()->model()->nameAt(r).poet), QString("屈原"));
  }

  // The report of a row of the page, by a double click and by the menu,
  // shows the line; the reports of other lists show none.
  void reportOfARowShowsItsSource() {
    MainWindow& w = open(service_->BaseAddress());
    search("全部", 5);
    QVERIFY(page()->model()->rowCount() > 0);
    const services::ClassicName first = page()->model()->nameAt(0);
    const QString expected = "出处： 《" + q(first.title) + "》 " + q(first.poet) + "：" + q(first.line);
    const auto sourceLines = [](const gui::ReportWindow* report) {
      QStringList found;
      for (const auto& line : report->lines())
        if (q(line.text).startsWith("出处")) found << q(line.text);
      return found;
    };

    QList<gui::ReportWindow*> opened;
    connect(w.nameCommands(), &gui::NameCommands::reportOpened, this,
            [&opened](gui::ReportWindow* r) { opened << r; });
    QTreeView* view = page()->listView();
    w.show();
    QVERIFY(heduo::test::waitExposed(&w));
    // A double click as a person makes it: a click, then the second press.
    const QPoint at = view->visualRect(view->model()->index(0, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(opened.size(), 1);
    gui::ReportWindow* report = opened.at(0);
    QCOMPARE(report->subject().name, first.name);
    QCOMPARE(sourceLines(report), QStringList{expected});
    QVERIFY(report->textBox()->toPlainText().contains(q(first.line)));
    report->close();

    view->setCurrentIndex(view->model()->index(0, 0));
    w.nameCommands()->scoreSelected();
    QCOMPARE(opened.size(), 2);
    report = opened.at(1);
    QCOMPARE(sourceLines(report), QStringList{expected});
    const engine::ScoredName subject = report->subject();
    report->close();

    // The same name opened from another list: no source.
    report = w.nameCommands()->openReport(subject, false);
    QVERIFY(!report->lines().empty());
    QVERIFY(sourceLines(report).isEmpty());
    report->close();
  }

  // A service that does not answer, and one whose collection lacks the
  // books the search needs: the line under the list says so, nothing is
  // listed and "生成" works again.
  void saysWhyNothingIsListed() {
    test::LocalService old(oldDb_, server::LocalTimeText, test::ReadyRoutes([&](std::shared_future<void>* ready) {
                             return server::ClassicsRoutes(oldDb_, server::kDefaultServicePath, ready);
                           }));
    test::SilentPort silent;
    const std::pair<std::string, QString> cases[] = {
        {silent.BaseAddress(), "没有回答"},
        {old.BaseAddress(), "诗词库无法使用"},
    };
    for (const auto& [address, said] : cases) {
      init();
      open(address);
      search("全部", 10);
      QCOMPARE(page()->model()->rowCount(), 0);
      QVERIFY(page()->messageLine()->isVisibleTo(page()));
      QVERIFY2(page()->messageLine()->text().contains(said), qPrintable(page()->messageLine()->text()));
      QVERIFY(page()->messageLine()->text().startsWith("未能列出名字"));
      cleanup();
    }
  }

  // The own list, set in the editor, is the file heduo-cli avoid keeps.
  // With its box on, the classic run, the combination and the classics
  // search list exactly the names they list without it, less those holding
  // one of its characters.
  void ownListKeepsItsCharactersOutOfEveryRun() {
    MainWindow& w = open(service_->BaseAddress(), "男");
    rig_->child<QComboBox>("组合框设置名字个数")->setCurrentIndex(0);  // two characters: one given
    rig_->child<QPlainTextEdit>("编辑框名字")->setPlainText("浩然明亮清华");
    const auto runs = [&](bool on) {
      bar()->box(NameFilterBar::AvoidOwn)->setChecked(on);
      // The classic run, from the same draws each time.
      w.tabs()->setCurrentIndex(MainWindow::PageClassic);
      engine::random::Seed(77);
      w.generateButton()->click();
      for (int i = 0; i < 400; ++i) w.classicTick(MainWindow::ClassicTimer::TwoMale);
      w.onStopClicked();
      w.resultModel()->flush();
      const QStringList classic = givenNames(*w.resultModel());
      // The combination of the box's six characters.
      w.tabs()->setCurrentIndex(MainWindow::PageCombination);
      w.generateButton()->click();
      if (!heduo::test::waitFor([&] { return !w.combinationPage()->running(); })) qWarning("the combination did not end");
      const QStringList combined = givenNames(*w.combinationPage()->model());
      // The classics search.
      search("全部", 500);
      return std::array<QStringList, 3>{classic, combined, givenNames(*page()->model())};
    };

    const auto off = runs(false);
    QCOMPARE(off[1].size(), 36);
    QVERIFY2(off[2].size() > 3 && off[2].size() < 500, qPrintable(QString::number(off[2].size())));
    // 浩 and the characters of the first names each run listed.
    QString avoided = "浩";
    for (const QStringList& listed : off)
      for (int r = 0; r < 3 && r < listed.size(); ++r)
        for (const QChar c : listed[r])
          if (!avoided.contains(c)) avoided += c;
    saveOwnList("  " + avoided.left(2) + "，" + avoided + " abc");
    QVERIFY(!bar()->editor());
    QCOMPARE(q(generate::DistinctChineseChars(store::ReadAvoidList(rig_->dataFolder))), avoided);
    QCOMPARE(q(bar()->ownList()), avoided);

    const auto on = runs(true);
    const char* const what[] = {"宝宝取名", "组合模式", "古典名句"};
    for (std::size_t k = 0; k < 3; ++k) {
      QStringList kept;
      for (const QString& n : off[k])
        if (!holdsAny(n, avoided)) kept << n;
      QVERIFY2(kept.size() < off[k].size() && !kept.isEmpty(), what[k]);
      QCOMPARE(on[k], kept);
    }
  }

  // The editor refuses a text without a Chinese character and keeps the
  // list; the empty text clears it.
  void editorKeepsOnlyChineseCharacters() {
    open(service_->BaseAddress());
    const std::pair<QString, QString> cases[] = {
        {"浩 涛,浩。", "浩涛"},  // marks and repeats dropped
        {"abc 123", "浩涛"},     // refused: the list stays
        {"", ""},                // cleared
    };
    for (const auto& [typed, kept] : cases) {
      saveOwnList(typed);
      QCOMPARE(q(bar()->ownList()), kept);
      QCOMPARE(q(generate::DistinctChineseChars(store::ReadAvoidList(rig_->dataFolder))), kept);
      if (gui::AvoidListEditor* editor = bar()->editor()) {
        QVERIFY2(typed == "abc 123", qPrintable(typed));
        QVERIFY(editor->problemLine()->text().contains("没有找到汉字"));
        editor->reject();
      }
    }
  }

  // The boxes are kept in setsoft.ini: a new window shows them as they
  // were left, and its classic run uses them.
  void choicesSurviveARestart() {
    open(service_->BaseAddress());
    saveOwnList("浩");
    for (const auto f : {NameFilterBar::CommonChars, NameFilterBar::MixedTones, NameFilterBar::AvoidOwn})
      bar()->box(f)->setChecked(true);
    bar()->box(NameFilterBar::MixedTones)->setChecked(false);
    const generate::NameFilterSettings before = bar()->settings();
    QVERIFY(before.commonChars && !before.mixedTones && !before.noIllOmened);
    QCOMPARE(q(before.avoidChars), QString("浩"));

    rig_->window.reset();
    rig_->open();
    const bool expected[] = {true, false, false, false, true};
    for (int f = 0; f < NameFilterBar::FilterCount; ++f)
      QCOMPARE(bar()->box(static_cast<NameFilterBar::Filter>(f))->isChecked(), expected[f]);
    QVERIFY(bar()->settings() == before);
  }
};

QTEST_MAIN(ClassicsPageTest)
#include "classics_page_test.moc"
