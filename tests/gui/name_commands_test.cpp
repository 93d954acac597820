// The name report window, the score page, the context menus of the name
// lists, favourites and picked names, driven as a person would drive them
// (offscreen). Clipboard, file dialog and message boxes are the test's own.
#include <sqlite3.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QStatusBar>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeView>
#include <fstream>
#include <iterator>

#include "store/data_folder.h"
#include "store/local_store.h"
#include "engine/numerology.h"
#include "generate/poetry_names.h"
#include "gui/combination_page.h"
#include "gui/detail_row_model.h"
#include "gui/name_commands.h"
#include "gui/name_roles.h"
#include "gui/poetry_page.h"
#include "gui/poetry_row_model.h"
#include "gui/qt_text.h"
#include "gui/report_window.h"
#include "gui/result_list_model.h"
#include "gui/score_page.h"
#include "gui_test_support.h"
#include "support/wait.h"

using namespace heduo;
using gui::MainWindow;

namespace {

GbkText G(const char* utf8) { return gbk::Lit(utf8); }
QString U(const GbkText& g) { return gui::qs(g); }

class FakeClipboard : public gui::Clipboard {
 public:
  bool putText(const QString& text) override {
    texts << text;
    return accept;
  }
  QStringList texts;
  bool accept = true;
};

class FakeChooser : public gui::SaveFileChooser {
 public:
  QString chooseSaveFile(QWidget*, const QString&, const QString& filter, const QString& suffix) override {
    ++calls;
    lastFilter = filter;
    lastSuffix = suffix;
    return answer;
  }
  QString answer, lastFilter, lastSuffix;
  int calls = 0;
};

struct Format {
  QColor colour;
  qreal pointSize;
  int weight;
};
// The format of a line's text (its first fragment).
Format formatOf(const QTextBlock& block) {
  const QTextCharFormat f = block.begin().fragment().charFormat();
  return {f.foreground().color(), f.fontPointSize(), f.fontWeight()};
}

QColor rgb(engine::Rgb c) { return QColor(c.r, c.g, c.b); }

// A result-list row given as it is shown, such as 王小明【 95分】.
engine::ScoredName S(const char* row) {
  const std::string text = row;
  const std::size_t open = text.find("【");
  const std::string name = text.substr(0, open), score = text.substr(open + std::string("【").size());
  return {G(name.c_str()), engine::SurnameLengthOf(G(name.c_str())), std::stoi(score)};
}

// A detailed row with a chosen score: the fixture where text order and
// number order differ (100 before 9 as text).
engine::DetailedName scoredRow(int number, const char* name, int score) {
  return {engine::MakeScoredDetailRow(number, G(name), 1, score), {G(name), 1, score}};
}

// The texts of a column as the view shows them, top to bottom.
QStringList column(const QAbstractItemView* view, int c) {
  QStringList out;
  for (int r = 0; r < view->model()->rowCount(); ++r) out << view->model()->index(r, c).data().toString();
  return out;
}

bool nonIncreasing(const QStringList& numbers) {
  for (qsizetype i = 1; i < numbers.size(); ++i)
    if (numbers[i].toInt() > numbers[i - 1].toInt()) return false;
  return true;
}

// A person's click on a column header, repeated until the header shows
// the order wanted (the first click on a column may sort it either way).
void sortByClick(QTreeView* view, int section, Qt::SortOrder order) {
  QHeaderView* header = view->header();
  for (int click = 0; click < 3; ++click) {
    if (header->sortIndicatorSection() == section && header->sortIndicatorOrder() == order) return;
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }
  QFAIL("the header did not take the order");
}

// A member of a zip file (an .xlsx workbook), read with unzip.
std::string zipMember(const QString& file, const char* name) {
  QProcess unzip;
  unzip.start("unzip", {"-p", file, name});
  if (!unzip.waitForFinished(-1)) return {};
  return unzip.readAllStandardOutput().toStdString();
}

// The inline texts of a worksheet, row by row: <t>…</t> of each <row>.
QList<QStringList> sheetRows(const std::string& xml) {
  QList<QStringList> rows;
  const QString text = QString::fromStdString(xml);
  static const QRegularExpression rowTag("<row[^>]*>(.*?)</row>"), cellText("<t[^>]*>(.*?)</t>");
  for (auto r = rowTag.globalMatch(text); r.hasNext();) {
    QStringList cells;
    for (auto c = cellText.globalMatch(r.next().captured(1)); c.hasNext();) cells << c.next().captured(1);
    rows << cells;
  }
  return rows;
}

std::string readFile(const QString& file) {
  std::ifstream in(file.toStdString(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

class NameCommandsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<test::WindowRig> rig_;
  FakeClipboard clipboard_;
  FakeChooser chooser_;

  template <typename T>
  T* child(const QString& name) {
    return rig_->child<T>(name);
  }
  MainWindow& w() { return *rig_->window; }
  gui::NameCommands& commands() { return *w().nameCommands(); }
  test::RecordingDialogs& dialogs() { return rig_->dialogs; }

  // The window with its store open, the family name 王 and the birth boxes
  // 2012, 05, 12, 12, 12.
  void openWindow(bool withStore = true) {
    MainWindow& window = rig_->open();
    commands().setClipboard(&clipboard_);
    commands().setFileChooser(&chooser_);
    if (withStore) QVERIFY(window.openStore());
    child<QLineEdit>("编辑框_姓1")->setText("王");
    setBirth({"2012", "05", "12", "12", "12"});
  }
  void setBirth(const QStringList& texts) {
    const char* boxes[] = {"组合框年1", "组合框月1", "组合框日1", "组合框时1", "组合框分1"};
    for (int i = 0; i < 5; ++i) child<QComboBox>(boxes[i])->setEditText(texts[i]);
  }
  QMenu* menu() { return commands().listMenu(); }
  QMenu* favouritesMenu() { return commands().favouritesMenu(); }
  void trigger(QMenu* m, const QString& text) {
    for (QAction* a : m->actions())
      if (a->text() == text) return a->trigger();
    QFAIL(qPrintable("no menu item " + text));
  }
  static void select(QAbstractItemView* view, int row) {
    view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // Rows of the lists of pages 0, 2 and 8.
  void listRows(const std::vector<engine::ScoredName>& rows) {
    for (const engine::ScoredName& r : rows) w().resultModel()->append(r);
    w().resultModel()->flush();
  }
  void listCombination(const std::vector<GbkText>& names) {
    generate::DetailRowBlock block;
    for (std::size_t i = 0; i < names.size(); ++i) block.Add(engine::MakeDetailedName(static_cast<int>(i) + 1, names[i]));
    w().combinationPage()->model()->appendBlock(std::move(block));
  }
  void listPoetry(const std::vector<engine::DetailedName>& rows) {
    generate::DetailRowBlock block;
    for (const auto& r : rows) block.Add(r);
    w().poetryPage()->rowModel()->appendBlock(std::move(block));
  }
  QAbstractItemView* resultView() { return child<QListView>("超级列表框1"); }
  QAbstractItemView* combinationView() { return w().combinationPage()->listView(); }
  QAbstractItemView* poetryView() { return w().poetryPage()->rowView(); }
  QAbstractItemView* favouritesView() { return child<QTreeView>("超级列表框3"); }
  QTextEdit* pickedBox() { return child<QTextEdit>("超级编辑框1"); }

  // The names in table mz, in table order.
  QStringList stored() {
    store::LocalStore s;
    if (!s.OpenStore(store::StoreFile(rig_->dataFolder))) return {"(store does not open)"};
    store::RecordSet rs;
    rs.BindRecords(s);
    QStringList names;
    if (!rs.OpenRecords("mz", store::SourceKind::Table)) return names;
    for (rs.MoveFirst(); !rs.AtEnd(); rs.MoveNext()) names << U(rs.ReadField(1));
    return names;
  }
  void storeFavourites(const QStringList& names) {
    store::LocalStore s;
    QVERIFY(s.OpenStore(store::StoreFile(rig_->dataFolder)));
    for (const QString& n : names) {
      const std::string sql = "INSERT INTO mz (name) VALUES ('" + n.toStdString() + "')";
      QCOMPARE(sqlite3_exec(s.Handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
  }
  QStringList listedFavourites() {
    QStringList names;
    for (int r = 0; r < w().favouritesModel()->rowCount(); ++r) {
      // Column 序号 holds the row's position.
      const auto& row = w().favouritesModel()->row(r);
      names << (row[0] == QString::number(r) ? row[1] : row[1] + " at position " + row[0]);
    }
    return names;
  }
  QStringList messages() {
    QStringList out;
    for (const auto& m : dialogs().messages) out << m.text;
    return out;
  }
  // The notice in the status bar (a copy or an add that worked).
  QString notice() { return w().statusBar()->currentMessage(); }
  QList<gui::ReportWindow*> reports() { return w().findChildren<gui::ReportWindow*>(); }
  void closeReports() {
    for (gui::ReportWindow* r : reports()) r->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    rig_ = std::make_unique<test::WindowRig>(dir_->path() + "/data-folder");
    clipboard_ = FakeClipboard();
    chooser_ = FakeChooser();
  }
  void cleanup() {
    rig_.reset();
    dir_.reset();
  }

  // ---- the report window

  void theReportPaintsEveryLineInItsColourAndSize() {
    openWindow();
    w().show();
    listRows({S("王小明【 95分】")});
    w().tabs()->setCurrentIndex(MainWindow::PageClassic);
    QVERIFY(heduo::test::waitExposed(&w()));
    const QModelIndex first = resultView()->model()->index(0, 0);
    // A double-click as a person makes it: a click, then the second press
    // arriving as a double-click.
    const QPoint at = resultView()->visualRect(first).center();
    QTest::mouseClick(resultView()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(resultView()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(reports().size(), 1);
    gui::ReportWindow* report = reports().first();

    QCOMPARE(report->windowTitle(), QString("名字评分"));
    QCOMPARE(report->size(), QSize(623, 429));
    QCOMPARE(report->windowModality(), Qt::ApplicationModal);  // a double-click on page 0
    QCOMPARE(U(rig_->state.reportSubject.Get().Row()), QString("王小明【 95分】"));
    QVERIFY(!w().isVisible());  // hidden while the report is open

    // Every line of the report, in order, in its own colour and size, in
    // regular type; lines holding breaks span several lines of the box.
    const auto& lines = report->lines();
    QVERIFY(lines.size() >= 51);
    QTextBlock block = report->textBox()->document()->begin();
    int count = 0;
    for (const report::ReportLine& line : lines) {
      const QStringList pieces = U(line.text).replace("\r\n", "\n").split('\n');
      for (const QString& piece : pieces) {
        QVERIFY2(block.isValid(), "the box ends early");
        QCOMPARE(block.text(), piece);
        if (!piece.isEmpty()) {
          const Format f = formatOf(block);
          QCOMPARE(f.colour, rgb(report::ColourOf(line.colour)));
          QCOMPARE(f.pointSize, qreal(line.pointSize));
          QCOMPARE(f.weight, int(QFont::Normal));
        }
        block = block.next();
        ++count;
      }
    }
    QVERIFY2(!block.isValid(), "the box holds more than the report");
    QVERIFY(count >= 51);

    const QString text = report->textBox()->toPlainText();
    QVERIFY(text.startsWith("王小明     总分： 95\n"));
    QCOMPARE(formatOf(report->textBox()->document()->begin()).colour, QColor(255, 0, 0));
    QCOMPARE(formatOf(report->textBox()->document()->begin()).pointSize, qreal(12));
    for (const char* expected :
         {"四柱： 壬辰年，乙巳月，癸酉日，戊午时", "八字： 壬辰，乙巳，癸酉，戊午", "五行： 水,土,木,火,水,金,土,火",
          "金：1个  木：1个  水：2个  火：2个  土：2个", "纳音： 长流水  佛灯火  剑锋金  天上火", "属相： 龙",
          "此八字无喜用神"})
      QVERIFY2(text.contains(expected), expected);
    // Line 4: the lunar date of the birth moment, as its label 农历 says.
    QVERIFY2(text.contains("农历： 2012年四月廿二 12时"), qPrintable(text.section('\n', 3, 3)));

    // The box follows the window's size.
    report->resize(800, 600);
    QTRY_COMPARE_WITH_TIMEOUT(report->textBox()->geometry(), report->rect(), heduo::test::kEventDeadlineMs);
    QVERIFY(report->textBox()->isReadOnly());

    QPointer<gui::ReportWindow> gone(report);
    report->close();
    QVERIFY(w().isVisible());  // shown again when the report closes
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(gone.isNull());
  }

  void theWindowPaintsTheLinesHeduoCliPrints() {
    openWindow();
    w().tabs()->setCurrentIndex(MainWindow::PageScore);
    w().scorePage()->nameBox()->setText("小明");
    QTest::mouseClick(w().scorePage()->scoreButton(), Qt::LeftButton);
    QCOMPARE(reports().size(), 1);
    QCOMPARE(reports().first()->windowModality(), Qt::NonModal);

    QTemporaryDir cliFolder;
    QProcess cli;
    cli.start(HEDUO_CLI, {"--data-dir", cliFolder.path(), "report", "王小明", "--birth", "2012-05-12 12:12"});
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    const QString printed = QString::fromUtf8(cli.readAllStandardOutput());
    QCOMPARE(reports().first()->textBox()->toPlainText() + "\n", printed);
  }

  // Opening a report takes the family name saved in the settings as the
  // current one, whatever a generator left there.
  void openingAReportReloadsTheSavedFamilyName() {
    openWindow();
    rig_->state.currentSurname.Set(G("欧阳"));
    commands().openReport(S("王小明【 95分】"), false);
    QCOMPARE(gui::qs(rig_->state.currentSurname.Get()), QString("王"));
  }

  // A date that gives no pillars is said in one line, twice; nothing is
  // counted as missing or favourable.
  void aBirthDateThatDoesNotParseIsSaidInOneLine() {
    openWindow();
    setBirth({"abcd", "05", "12", "12", "12"});
    commands().openReport(S("王小明【 95分】"), false);
    const QString text = reports().first()->textBox()->toPlainText();
    const QString line = "生辰八字： 这个日期不存在：年份只能填写数字，例如 2024。";
    QVERIFY2(text.contains(line + "\n"), qPrintable(text));
    QVERIFY(text.endsWith(line));
    QVERIFY(!text.contains("四柱："));
    QVERIFY(!text.contains("五行缺"));
  }

  void aClosedStoreGivesAReportThatSaysWhy() {
    openWindow(false);
    commands().openReport(S("王小明【 95分】"), false);
    const QString text = reports().first()->textBox()->toPlainText();
    QVERIFY2(text.contains("本地数据库没有打开"), qPrintable(text));
    QVERIFY(!text.contains("总分"));
  }

  void theMainWindowComesBackWhenTheLastReportCloses() {
    openWindow();
    w().show();
    gui::ReportWindow* a = commands().openReport(S("王小明【 95分】"), false);
    w().show();  // brought back from the tray while the report is open
    gui::ReportWindow* b = commands().openReport(S("王浩然【 90分】"), false);
    QVERIFY(!w().isVisible());
    QCOMPARE(commands().openReportCount(), 2);
    a->close();
    QVERIFY(!w().isVisible());
    b->close();
    QVERIFY(w().isVisible());
    QCOMPARE(commands().openReportCount(), 0);
  }

  // ---- the score page

  void theScorePageOpensTheReportForAChineseGivenName() {
    openWindow();
    auto* page = w().scorePage();
    QCOMPARE(page->nameBox()->objectName(), QString("编辑框姓名评分"));
    QCOMPARE(page->scoreButton()->text(), QString("开始评分"));
    struct Case {
      QString surname, given;
      QString subjectName;  // empty: nothing opens
    };
    const QList<Case> cases = {
        {"王", "浩然", "王浩然"}, {"", "浩然", "浩然"}, {"欧阳", "修", "欧阳修"},
        {"王", "a浩", ""},        {"王", "", ""},       {"王", "1", ""},
    };
    for (const Case& c : cases) {
      child<QLineEdit>("编辑框_姓1")->setText(c.surname);
      page->nameBox()->setText(c.given);
      QTest::mouseClick(page->scoreButton(), Qt::LeftButton);
      if (c.subjectName.isEmpty()) {
        QVERIFY2(reports().isEmpty(), qPrintable(c.given));
        QVERIFY(!page->hint()->text().isEmpty());  // says why nothing opened
        continue;
      }
      QCOMPARE(reports().size(), 1);
      const GbkText name = *gui::toGbk(c.subjectName);
      QCOMPARE(U(rig_->state.reportSubject.Get().Row()), U(name + engine::ScoreLabel(engine::ScoreName(name))));
      QCOMPARE(reports().first()->windowModality(), Qt::NonModal);
      QVERIFY(page->hint()->text().isEmpty());
      closeReports();
    }
  }

  void theGivenNameBoxTakesAtMostEightBytes() {
    openWindow();
    QLineEdit* box = w().scorePage()->nameBox();
    box->setFocus();
    for (const QChar c : QString("浩然明亮好"))
      QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(box->text(), QString("浩然明亮"));
  }

  // ---- the list menu on pages 0, 2 and 8

  void theMenusHoldTheirCommandsAndPopUpOnTheLists() {
    openWindow();
    QStringList items;
    for (QAction* a : menu()->actions()) items << a->text();
    QCOMPARE(items, QStringList({"名字评分", "复制此名", "加入列表", "查看自选"}));
    items.clear();
    for (QAction* a : favouritesMenu()->actions()) items << a->text();
    QCOMPARE(items, QStringList({"查看评分", "删除此名", "删除全部"}));

    w().show();
    for (QAbstractItemView* view : {resultView(), combinationView(), poetryView(), favouritesView()}) {
      QMenu* expected = view == favouritesView() ? favouritesMenu() : menu();
      QCOMPARE(view->contextMenuPolicy(), Qt::CustomContextMenu);
      emit view->customContextMenuRequested(QPoint(5, 5));
      QTRY_VERIFY_WITH_TIMEOUT(expected->isVisible(), heduo::test::kEventDeadlineMs);
      expected->hide();
    }
  }

  void pickingTheSameRowTwiceAddsOneLineRedForAHundred() {
    openWindow();
    w().tabs()->setCurrentIndex(MainWindow::PageClassic);
    listRows({S("王小明【100分】"), S("王小明【 99分】"), S("欧阳修文【100分】")});
    for (int row : {0, 0, 1, 1, 2}) {
      select(resultView(), row);
      trigger(menu(), "加入列表");
    }
    QCOMPARE(pickedBox()->toPlainText(), QString("王小明【100分】\n王小明【 99分】\n欧阳修文【100分】"));
    const QColor expected[] = {QColor(255, 0, 0), QColor(0, 136, 255), QColor(255, 0, 0)};
    QTextBlock block = pickedBox()->document()->begin();
    for (const QColor& colour : expected) {
      const Format f = formatOf(block);
      QCOMPARE(f.colour, colour);
      QCOMPARE(f.pointSize, qreal(10));
      QCOMPARE(f.weight, int(QFont::Normal));
      block = block.next();
    }
    QVERIFY(rig_->state.seenNames.Contains(G("王小明【 99分】")));
    QVERIFY(messages().isEmpty());
  }

  void pickedNamesSurviveARestartUntilTheyAreCleared() {
    const QString folder = QString::fromStdString(rig_->dataFolder.string());
    const auto restart = [&] {
      rig_.reset();
      rig_ = std::make_unique<test::WindowRig>(folder);
      openWindow();
    };
    openWindow();
    w().tabs()->setCurrentIndex(MainWindow::PageClassic);
    listRows({S("王小明【100分】"), S("王浩然【 90分】")});
    for (int row : {1, 0}) {
      select(resultView(), row);
      trigger(menu(), "加入列表");
    }
    const QString picked("王浩然【 90分】\n王小明【100分】");
    QCOMPARE(pickedBox()->toPlainText(), picked);

    restart();
    QCOMPARE(pickedBox()->toPlainText(), picked);
    QCOMPARE(formatOf(pickedBox()->document()->begin()).colour, QColor(0, 136, 255));
    QCOMPARE(formatOf(pickedBox()->document()->begin().next()).colour, QColor(255, 0, 0));
    // Still one line per row after the restart.
    w().tabs()->setCurrentIndex(MainWindow::PageClassic);
    listRows({S("王小明【100分】")});
    select(resultView(), 0);
    trigger(menu(), "加入列表");
    QCOMPARE(pickedBox()->toPlainText(), picked);

    // Clearing asks first; "否" keeps everything.
    auto* clear = child<QPushButton>("清空自选");
    dialogs().answer = false;
    clear->click();
    QCOMPARE(dialogs().questions.size(), std::size_t(1));
    QCOMPARE(pickedBox()->toPlainText(), picked);
    restart();
    QCOMPARE(pickedBox()->toPlainText(), picked);
    dialogs().answer = true;
    child<QPushButton>("清空自选")->click();
    QCOMPARE(pickedBox()->toPlainText(), QString());
    restart();
    QCOMPARE(pickedBox()->toPlainText(), QString());
    QVERIFY(messages().isEmpty());
  }

  void copyingPutsTheNameOnTheClipboard() {
    openWindow();
    listRows({S("王小明【 95分】")});
    listCombination({G("王浩然")});
    listPoetry({engine::MakeDetailedName(1, G("王明月"))});
    struct Case {
      int page;
      QAbstractItemView* view;
      QString copied;
    };
    const QList<Case> cases = {
        {MainWindow::PageClassic, resultView(), "王小明"},  // the bare name, as on every list
        {MainWindow::PageCombination, combinationView(), "王浩然"},
        {MainWindow::PagePoetry, poetryView(), "王明月"},
    };
    for (const Case& c : cases) {
      w().tabs()->setCurrentIndex(c.page);
      select(c.view, 0);
      clipboard_.texts.clear();
      w().statusBar()->clearMessage();
      trigger(menu(), "复制此名");
      QCOMPARE(clipboard_.texts, QStringList{c.copied});
      // Said in the status bar, not in a box to click away.
      QCOMPARE(notice(), "复制成功：" + c.copied + " 已在剪贴板上");
      QVERIFY(messages().isEmpty());
      QVERIFY(reports().isEmpty());
    }
    // A clipboard that does not take the text is reported.
    clipboard_.accept = false;
    dialogs().messages.clear();
    trigger(menu(), "复制此名");
    QCOMPARE(messages().size(), 1);
    QVERIFY(messages().front().startsWith("复制失败"));
  }

  void scoringFromTheMenuUsesTheRowsOwnScore() {
    openWindow();
    const GbkText name = G("王浩然");
    const QString score = U(engine::ScoreName(name));
    QVERIFY2(score.toInt() < 100 && score.size() == 2, qPrintable(score));  // a label with its blank
    const QString label = "【 " + score + "分】";
    listCombination({name});
    listPoetry({engine::MakeDetailedName(1, name)});
    listRows({engine::ScoreFullName(name)});

    // Page 8: the name and the label of the number in column 评分.
    w().tabs()->setCurrentIndex(MainWindow::PagePoetry);
    select(poetryView(), 0);
    trigger(menu(), "名字评分");
    QCOMPARE(reports().size(), 1);
    QCOMPARE(U(rig_->state.reportSubject.Get().Row()), U(name) + label);
    QCOMPARE(reports().first()->windowModality(), Qt::NonModal);
    closeReports();
    // The double-click on the combination list gives the same subject.
    emit combinationView()->doubleClicked(combinationView()->model()->index(0, 1));
    QCOMPARE(reports().size(), 1);
    QCOMPARE(U(rig_->state.reportSubject.Get().Row()), U(name) + label);
    closeReports();
    // Page 0 from the menu: the row text unchanged, not modal.
    w().tabs()->setCurrentIndex(MainWindow::PageClassic);
    select(resultView(), 0);
    trigger(menu(), "名字评分");
    QCOMPARE(reports().size(), 1);
    QCOMPARE(U(rig_->state.reportSubject.Get().Row()), U(name) + label);
    QCOMPARE(reports().first()->windowModality(), Qt::NonModal);
    closeReports();
    // A double-click on the poetry list opens nothing.
    emit poetryView()->doubleClicked(poetryView()->model()->index(0, 1));
    QVERIFY(reports().isEmpty());
  }

  void withoutASelectedRowNothingHappens() {
    openWindow();
    listRows({S("王小明【 95分】")});
    listCombination({G("王浩然")});
    listPoetry({engine::MakeDetailedName(1, G("王明月"))});
    storeFavourites({"王浩然"});
    w().refreshFavourites();
    const QStringList before = stored();
    for (int page : {MainWindow::PageClassic, MainWindow::PageCombination, MainWindow::PagePoetry}) {
      w().tabs()->setCurrentIndex(page);
      for (const char* item : {"名字评分", "复制此名", "加入列表"}) trigger(menu(), item);
    }
    for (const char* item : {"查看评分", "删除此名"}) trigger(favouritesMenu(), item);
    QVERIFY(reports().isEmpty());
    QVERIFY(clipboard_.texts.isEmpty());
    QVERIFY(messages().isEmpty());
    QCOMPARE(pickedBox()->toPlainText(), QString());
    QCOMPARE(stored(), before);
    QCOMPARE(listedFavourites(), QStringList{"王浩然"});
  }

  // ---- sorting and columns

  void headerClicksSortNumbersAsNumbers() {
    openWindow();
    w().show();
    const std::vector<engine::DetailedName> rows = {
        scoredRow(1, "王一", 9),   scoredRow(2, "王二", 100), scoredRow(3, "王三", 85), scoredRow(4, "王四", 95),
        scoredRow(5, "王五", 100), scoredRow(6, "王六", 12),  scoredRow(7, "王七", 85), scoredRow(8, "王八", 70),
        scoredRow(9, "王九", 5),   scoredRow(10, "王十", 99), scoredRow(11, "王甲", 60),
    };
    listPoetry(rows);
    generate::DetailRowBlock block;
    for (const auto& r : rows) block.Add(r);
    w().combinationPage()->model()->appendBlock(std::move(block));
    QVector<gui::DetailRowModel::Entry> entries;
    for (const auto& r : rows) entries.push_back(gui::DetailRowModel::entryOf(r));
    w().favouritesModel()->append(entries);

    struct Case {
      int page;
      QTreeView* view;
    };
    const QList<Case> cases = {{MainWindow::PageCombination, static_cast<QTreeView*>(combinationView())},
                               {MainWindow::PagePoetry, static_cast<QTreeView*>(poetryView())},
                               {MainWindow::PageFavourites, static_cast<QTreeView*>(favouritesView())}};
    const QStringList arrival = column(combinationView(), 7);
    for (const Case& c : cases) {
      w().tabs()->setCurrentIndex(c.page);
      QVERIFY(heduo::test::waitExposed(&w()));
      // Nothing is sorted before a click.
      QCOMPARE(column(c.view, 7), arrival);
      sortByClick(c.view, 7, Qt::DescendingOrder);
      const QStringList scores = column(c.view, 7);
      QVERIFY2(nonIncreasing(scores), qPrintable(c.view->objectName() + ": " + scores.join(' ')));
      QStringList sortedArrival = arrival, sortedScores = scores;
      sortedArrival.sort();
      sortedScores.sort();
      QCOMPARE(sortedScores, sortedArrival);  // the same rows, reordered
      // Each row keeps its name, its score and the scored name behind it.
      for (int r = 0; r < c.view->model()->rowCount(); ++r) {
        const auto name = c.view->model()->index(r, 0).data(gui::kScoredNameRole).value<engine::ScoredName>();
        QCOMPARE(U(name.name), c.view->model()->index(r, 1).data().toString());
        QCOMPARE(QString::number(name.score), scores[r]);
      }
      // 序号 ascending: 2 after 1, 10 after 9.
      sortByClick(c.view, 0, Qt::AscendingOrder);
      QCOMPARE(column(c.view, 0), QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
    }
  }

  void namesSortInPinyinOrder() {
    // an2 hao4 wei3 ze2: 皓 and 玮 are GB2312 level 2, so their codes come
    // after 泽's; the order of Chinese text puts them where they are read.
    openWindow();
    w().show();
    const std::vector<engine::DetailedName> rows = {scoredRow(1, "王泽", 80), scoredRow(2, "王玮", 80),
                                                    scoredRow(3, "王安", 80), scoredRow(4, "王皓", 80)};
    const QStringList pinyinOrder = {"王安", "王皓", "王玮", "王泽"};
    listPoetry(rows);
    generate::DetailRowBlock block;
    for (const auto& r : rows) block.Add(r);
    w().combinationPage()->model()->appendBlock(std::move(block));
    QVector<gui::DetailRowModel::Entry> entries;
    for (const auto& r : rows) entries.push_back(gui::DetailRowModel::entryOf(r));
    w().favouritesModel()->append(entries);
    const struct {
      int page;
      QTreeView* view;
    } cases[] = {{MainWindow::PageCombination, static_cast<QTreeView*>(combinationView())},
                 {MainWindow::PagePoetry, static_cast<QTreeView*>(poetryView())},
                 {MainWindow::PageFavourites, static_cast<QTreeView*>(favouritesView())}};
    for (const auto& c : cases) {
      w().tabs()->setCurrentIndex(c.page);
      sortByClick(c.view, 1, Qt::AscendingOrder);
      QCOMPARE(column(c.view, 1), pinyinOrder);
      sortByClick(c.view, 1, Qt::DescendingOrder);
      QStringList reversed(pinyinOrder.rbegin(), pinyinOrder.rend());
      QCOMPARE(column(c.view, 1), reversed);
    }
    // The first page's order 名字 as well.
    w().tabs()->setCurrentIndex(MainWindow::PageClassic);
    listRows({S("王泽【 80分】"), S("王玮【 80分】"), S("王安【 80分】"), S("王皓【 80分】")});
    child<QComboBox>("结果排列")->setCurrentText("名字");
    QCOMPARE(column(resultView(), 0), QStringList({"王安【 80分】", "王皓【 80分】", "王玮【 80分】", "王泽【 80分】"}));
  }

  void sortingByScoreShowsTheTopOfTheList() {
    // A long list followed to its end while it grew; sorted from high to
    // low, the view shows the best names, not the end of the list.
    openWindow();
    w().show();
    w().tabs()->setCurrentIndex(MainWindow::PageClassic);
    QVERIFY(QTest::qWaitForWindowExposed(&w()));
    std::vector<engine::ScoredName> rows;
    for (int i = 0; i < 3000; ++i) rows.push_back({G("王浩然"), 1, i % 100});
    listRows(rows);
    auto* list = static_cast<QListView*>(resultView());
    QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);  // laid out
    list->scrollToBottom();
    QCOMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
    child<QComboBox>("结果排列")->setCurrentText("评分从高到低");
    QCOMPARE(list->verticalScrollBar()->value(), 0);
    QCOMPARE(list->indexAt(QPoint(4, 4)).data().toString(), QString("王浩然【 99分】"));
  }

  void commandsAfterSortingActOnTheRowShown() {
    // 安 before 明 before 泽 in every order of Chinese text (GBK, pinyin,
    // code points): sorted down, the first arrival comes last.
    storeFavourites({"王安", "王明", "王泽"});
    openWindow();
    w().show();
    listCombination({G("王安"), G("王明"), G("王泽")});
    w().tabs()->setCurrentIndex(MainWindow::PageCombination);
    auto* combination = static_cast<QTreeView*>(combinationView());
    sortByClick(combination, 1, Qt::DescendingOrder);
    const QString top = combination->model()->index(0, 1).data().toString();
    QCOMPARE(top, QString("王泽"));
    select(combination, 0);
    trigger(menu(), "复制此名");
    QCOMPARE(clipboard_.texts, QStringList{top});
    QVERIFY(notice().startsWith("复制成功"));
    trigger(menu(), "名字评分");
    QCOMPARE(reports().size(), 1);
    QCOMPARE(U(rig_->state.reportSubject.Get().name), top);
    closeReports();

    // The classic list in the order of its box.
    w().tabs()->setCurrentIndex(MainWindow::PageClassic);
    listRows({S("王小明【 95分】"), S("王浩然【100分】"), S("王一【 9分】")});
    child<QComboBox>("结果排列")->setCurrentText("评分从高到低");
    QCOMPARE(column(resultView(), 0), QStringList({"王浩然【100分】", "王小明【 95分】", "王一【 9分】"}));
    child<QComboBox>("结果排列")->setCurrentText("评分从低到高");
    QCOMPARE(column(resultView(), 0).first(), QString("王一【 9分】"));
    select(resultView(), 0);
    trigger(menu(), "加入列表");
    QCOMPARE(pickedBox()->toPlainText(), QString("王一【 9分】"));
    child<QComboBox>("结果排列")->setCurrentText("生成顺序");
    QCOMPARE(column(resultView(), 0).first(), QString("王小明【 95分】"));

    // A favourite deleted after sorting is the one shown.
    w().tabs()->setCurrentIndex(MainWindow::PageFavourites);
    auto* favourites = static_cast<QTreeView*>(favouritesView());
    QCOMPARE(listedFavourites(), QStringList({"王安", "王明", "王泽"}));
    sortByClick(favourites, 1, Qt::DescendingOrder);
    QCOMPARE(column(favourites, 1), QStringList({"王泽", "王明", "王安"}));
    select(favourites, 2);  // 王安, listed first
    trigger(favouritesMenu(), "删除此名");
    QCOMPARE(stored(), QStringList({"王明", "王泽"}));
    QCOMPARE(listedFavourites(), QStringList({"王明", "王泽"}));
    QCOMPARE(column(favourites, 1), QStringList({"王泽", "王明"}));
    QVERIFY(messages().isEmpty());
  }

  void rowsArrivingAfterASortComeLastAndTheHeaderSaysSo() {
    openWindow();
    w().show();
    w().tabs()->setCurrentIndex(MainWindow::PageCombination);
    auto* combination = static_cast<QTreeView*>(combinationView());
    generate::DetailRowBlock first;
    for (const auto& r : {scoredRow(1, "王一", 60), scoredRow(2, "王二", 90)}) first.Add(r);
    w().combinationPage()->model()->appendBlock(std::move(first));
    select(combination, 1);  // 王二
    sortByClick(combination, 7, Qt::DescendingOrder);
    QCOMPARE(column(combination, 1), QStringList({"王二", "王一"}));
    // The selection followed its row.
    QCOMPARE(combination->selectionModel()->currentIndex().row(), 0);
    generate::DetailRowBlock later;
    later.Add(scoredRow(3, "王三", 100));
    w().combinationPage()->model()->appendBlock(std::move(later));
    QCOMPARE(column(combination, 1), QStringList({"王二", "王一", "王三"}));
    QCOMPARE(combination->header()->sortIndicatorSection(), -1);
    sortByClick(combination, 7, Qt::DescendingOrder);
    QCOMPARE(column(combination, 1), QStringList({"王三", "王二", "王一"}));
  }

  void columnsFitTheirContentAndTheWidthsSetComeBack() {
    openWindow();
    QCOMPARE(w().size(), MainWindow::kDefaultSize);
    w().show();
    w().tabs()->setCurrentIndex(MainWindow::PageCombination);
    QVERIFY(heduo::test::waitExposed(&w()));
    listCombination({G("王浩然"), G("欧阳修文"), G("王子"), G("司马相如")});
    QApplication::processEvents();
    auto* combination = static_cast<QTreeView*>(combinationView());
    QHeaderView* header = combination->header();
    // A picture of the sorted list for a person to look at.
    if (const QString shot = qEnvironmentVariable("HEDUO_SHOT_DIR"); !shot.isEmpty()) {
      sortByClick(combination, 7, Qt::DescendingOrder);
      w().grab().save(shot + "/combination-sorted.png");
    }
    // 评分 begins inside the list's width, with room for its title, without
    // scrolling sideways.
    const int right = header->sectionViewportPosition(7) + combination->fontMetrics().horizontalAdvance("评分");
    QVERIFY2(right < combination->viewport()->width(),
             qPrintable(QString("评分 ends at %1 of %2").arg(right).arg(combination->viewport()->width())));
    QCOMPARE(combination->horizontalScrollBar()->value(), 0);
    // No pinyin is cut.
    for (const QString& pinyin : column(combination, 2))
      QVERIFY2(combination->fontMetrics().horizontalAdvance(pinyin) < header->sectionSize(2), qPrintable(pinyin));

    // Widths the person sets come back after a restart; another table keeps
    // its own.
    header->resizeSection(2, 173);
    header->resizeSection(5, 41);
    static_cast<QTreeView*>(favouritesView())->header()->resizeSection(1, 150);
    const QString folder = QString::fromStdString(rig_->dataFolder.string());
    rig_.reset();
    const std::string ini = readFile(QString::fromStdString(store::SettingsFilePath(folder.toStdString()).string()));
    QVERIFY2(ini.find(gbk::Lit("[列宽]")) != std::string::npos, ini.c_str());
    rig_ = std::make_unique<test::WindowRig>(folder);
    openWindow();
    combination = static_cast<QTreeView*>(combinationView());
    QCOMPARE(combination->columnWidth(2), 173);
    QCOMPARE(combination->columnWidth(5), 41);
    QCOMPARE(static_cast<QTreeView*>(favouritesView())->columnWidth(1), 150);
    // Rows of a new run no longer change them.
    listCombination({G("欧阳修文")});
    QApplication::processEvents();
    QCOMPARE(combination->columnWidth(2), 173);
  }

  // ---- favourites

  void addingTheSameNameTwiceStoresTwoRecordsAndListsOneRow() {
    openWindow();
    listCombination({G("王浩然"), G("王明月")});
    w().tabs()->setCurrentIndex(MainWindow::PageCombination);
    select(combinationView(), 0);
    trigger(menu(), "加入列表");
    trigger(menu(), "加入列表");
    QCOMPARE(notice(), QString("增加成功：王浩然 已加入自选列表"));
    QVERIFY(messages().isEmpty());
    QCOMPARE(stored(), QStringList({"王浩然", "王浩然"}));
    QCOMPARE(listedFavourites(), QStringList());  // an add does not refresh the list

    // From page 8 as well.
    listPoetry({engine::MakeDetailedName(1, G("王明月"))});
    w().tabs()->setCurrentIndex(MainWindow::PagePoetry);
    select(poetryView(), 0);
    trigger(menu(), "加入列表");
    QCOMPARE(stored(), QStringList({"王浩然", "王浩然", "王明月"}));

    trigger(menu(), "查看自选");
    QCOMPARE(w().tabs()->currentIndex(), int(MainWindow::PageFavourites));
    QCOMPARE(listedFavourites(), QStringList({"王浩然", "王明月"}));
    // The row shows the name's detailed columns.
    const auto detail = gui::DetailRowModel::fromDetailRow(engine::MakeNameDetailRow(0, G("王浩然")));
    QCOMPARE(w().favouritesModel()->row(0), detail);
  }

  void anAddWithoutTheStoreSaysItFailed() {
    openWindow(false);
    listCombination({G("王浩然")});
    w().tabs()->setCurrentIndex(MainWindow::PageCombination);
    select(combinationView(), 0);
    trigger(menu(), "加入列表");
    QCOMPARE(messages().size(), 1);
    QVERIFY2(messages().front().startsWith("增加失败"), qPrintable(messages().front()));
  }

  void deletingANameRemovesExactlyThatNamesRecords() {
    // 李白 was listed by a generator before the favourites were: its record
    // sits between the rows' records without a row of its own.
    storeFavourites({"王浩然", "李白", "张三丰", "王浩然", "欧阳修"});
    rig_->state.seenNames.Add(G("李白"));
    openWindow();
    QCOMPARE(listedFavourites(), QStringList({"王浩然", "张三丰", "欧阳修"}));

    select(favouritesView(), 1);
    trigger(favouritesMenu(), "删除此名");
    QCOMPARE(stored(), QStringList({"王浩然", "李白", "王浩然", "欧阳修"}));
    QCOMPARE(listedFavourites(), QStringList({"王浩然", "欧阳修"}));  // renumbered from 0

    select(favouritesView(), 0);
    trigger(favouritesMenu(), "删除此名");
    QCOMPARE(stored(), QStringList({"李白", "欧阳修"}));
    QCOMPARE(listedFavourites(), QStringList({"欧阳修"}));
    QVERIFY(messages().isEmpty());
  }

  void deleteAllAsksFirstAndARestoredNameWaitsForTheNextRun() {
    storeFavourites({"王浩然", "张三丰"});
    openWindow();
    QCOMPARE(listedFavourites(), QStringList({"王浩然", "张三丰"}));

    dialogs().answer = false;
    trigger(favouritesMenu(), "删除全部");
    QCOMPARE(dialogs().questions.size(), size_t(1));
    QCOMPARE(dialogs().questions.front().text, QString("确定要删除全部自选名字吗?"));
    QCOMPARE(stored(), QStringList({"王浩然", "张三丰"}));  // No keeps everything
    QCOMPARE(listedFavourites(), QStringList({"王浩然", "张三丰"}));

    dialogs().answer = true;
    trigger(favouritesMenu(), "删除全部");
    QCOMPARE(stored(), QStringList());
    QCOMPARE(listedFavourites(), QStringList());

    // 王浩然 was listed earlier in this run: stored again, but not listed
    // until the next start; a name new to the run is listed.
    listCombination({G("王浩然"), G("王明月")});
    w().tabs()->setCurrentIndex(MainWindow::PageCombination);
    for (int row : {0, 1}) {
      select(combinationView(), row);
      trigger(menu(), "加入列表");
    }
    trigger(menu(), "查看自选");
    QCOMPARE(stored(), QStringList({"王浩然", "王明月"}));
    QCOMPARE(listedFavourites(), QStringList({"王明月"}));
  }

  void favouritesOpenTheirReportNotModal() {
    storeFavourites({"王浩然"});
    openWindow();
    emit favouritesView()->doubleClicked(favouritesView()->model()->index(0, 1));
    QCOMPARE(reports().size(), 1);
    QCOMPARE(U(rig_->state.reportSubject.Get().Row()), U(G("王浩然") + engine::ScoreLabel(engine::ScoreName(G("王浩然")))));
    QCOMPARE(reports().first()->windowModality(), Qt::NonModal);
    closeReports();
    select(favouritesView(), 0);
    trigger(favouritesMenu(), "查看评分");
    QCOMPARE(reports().size(), 1);
  }

  // ---- the text export

  void theExportWritesThePickedNamesAsGbk() {
    openWindow();
    listRows({S("王小明【100分】"), S("王小明【 99分】")});
    w().tabs()->setCurrentIndex(MainWindow::PageClassic);
    for (int row : {0, 1}) {
      select(resultView(), row);
      trigger(menu(), "加入列表");
    }
    const QString file = dir_->path() + "/自选.txt";
    { std::ofstream(file.toStdString()) << std::string(3000, 'x'); }  // replaced whole
    chooser_.answer = file;
    QSignalSpy exported(&commands(), &gui::NameCommands::pickedExported);
    QTest::mouseClick(child<QPushButton>("按钮导出"), Qt::LeftButton);
    QVERIFY(exported.wait(heduo::test::kEventDeadlineMs));  // written on a worker
    QCOMPARE(exported.at(0).at(0).toBool(), true);
    QCOMPARE(chooser_.calls, 1);
    QCOMPARE(chooser_.lastSuffix, QString("txt"));
    QVERIFY(chooser_.lastFilter.contains("*.txt"));
    QCOMPARE(readFile(file), gbk::Lit("王小明【100分】\r\n王小明【 99分】"));
    // Said when done: how many names went into which file.
    QCOMPARE(messages(), QStringList{"已导出 2 个自选名字到文件 " + QDir::toNativeSeparators(file) + "。"});
    dialogs().messages.clear();

    // Cancelled: nothing is written.
    chooser_.answer.clear();
    select(resultView(), 1);
    QTest::mouseClick(child<QPushButton>("按钮导出"), Qt::LeftButton);
    QCOMPARE(readFile(file), gbk::Lit("王小明【100分】\r\n王小明【 99分】"));
    QVERIFY(messages().isEmpty());
  }

  void theCombinationListIsExportedAsAWorkbook() {
    // 导出 on 组合模式 writes that page's rows, as they are shown (sorted by
    // name here), with the titles; they read back from the workbook.
    openWindow();
    w().show();
    listCombination({G("王泽"), G("王安"), G("王皓")});
    w().tabs()->setCurrentIndex(MainWindow::PageCombination);
    sortByClick(static_cast<QTreeView*>(combinationView()), 1, Qt::AscendingOrder);
    const QString file = dir_->path() + "/组合.xlsx";
    chooser_.answer = file;
    QSignalSpy exported(w().combinationPage(), &gui::CombinationPage::exportFinished);
    QTest::mouseClick(child<QPushButton>("按钮导出"), Qt::LeftButton);
    QCOMPARE(chooser_.lastSuffix, QString("xlsx"));
    QVERIFY(exported.wait(20000));
    QCOMPARE(exported.at(0).at(0).toBool(), true);
    QCOMPARE(messages(), QStringList{"已导出 3 个名字到文件 " + QDir::toNativeSeparators(file) + "。"});
    const QList<QStringList> rows = sheetRows(zipMember(file, "xl/worksheets/sheet1.xml"));
    QCOMPARE(rows.size(), 4);
    QStringList titles;
    for (const GbkText& t : engine::NameDetailHeaders()) titles << U(t);
    QCOMPARE(rows[0], titles);
    for (int r = 0; r < 3; ++r) {
      QStringList shown;
      for (int c = 0; c < 8; ++c) shown << combinationView()->model()->index(r, c).data().toString();
      QCOMPARE(rows[r + 1], shown);
    }
    QCOMPARE(rows[1][1], QString("王安"));
    // The picked names are not touched: no text file was asked for.
    QCOMPARE(chooser_.calls, 1);

    // An empty list says so and asks for no file.
    w().combinationPage()->model()->clear();
    dialogs().messages.clear();
    QTest::mouseClick(child<QPushButton>("按钮导出"), Qt::LeftButton);
    QCOMPARE(messages().size(), 1);
    QVERIFY2(messages().front().startsWith("列表中还没有名字"), qPrintable(messages().front()));
    QCOMPARE(chooser_.calls, 1);
  }

  void anEmptyPickedListIsNotExported() {
    // Nothing picked: the person is told so, asked for no file, and no
    // empty file appears.
    openWindow();
    w().tabs()->setCurrentIndex(MainWindow::PageClassic);
    chooser_.answer = dir_->path() + "/自选.txt";
    QTest::mouseClick(child<QPushButton>("按钮导出"), Qt::LeftButton);
    QCOMPARE(chooser_.calls, 0);
    QCOMPARE(messages().size(), 1);
    QVERIFY2(messages().front().startsWith("自选列表中还没有名字"), qPrintable(messages().front()));
    QVERIFY(!QFile::exists(chooser_.answer));
  }

  void keepSelectedStoresEverySelectedPoetryRow() {
    openWindow();
    listPoetry({engine::MakeDetailedName(1, G("王明月")), engine::MakeDetailedName(2, G("王清风")),
                engine::MakeDetailedName(3, G("王白云"))});
    w().tabs()->setCurrentIndex(MainWindow::PagePoetry);
    auto* keep = child<QPushButton>("收藏所选");
    // Nothing selected: the status bar says what to do, nothing is stored.
    keep->click();
    QVERIFY2(notice().startsWith("请先在下面的列表中选择"), qPrintable(notice()));
    QCOMPARE(stored(), QStringList());
    // Two rows of three selected: both stored, in list order.
    QItemSelectionModel* selection = poetryView()->selectionModel();
    selection->select(poetryView()->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(poetryView()->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    keep->click();
    QCOMPARE(stored(), QStringList({"王明月", "王白云"}));
    QCOMPARE(notice(), QString("已收藏 2 个名字，可在“自选列表”中查看。"));
    QVERIFY(messages().isEmpty());
    trigger(menu(), "查看自选");
    QCOMPARE(listedFavourites(), QStringList({"王明月", "王白云"}));
  }

  void keepSelectedWithoutTheStoreSaysItFailed() {
    openWindow(false);
    listPoetry({engine::MakeDetailedName(1, G("王明月"))});
    w().tabs()->setCurrentIndex(MainWindow::PagePoetry);
    select(poetryView(), 0);
    child<QPushButton>("收藏所选")->click();
    QCOMPARE(messages().size(), 1);
    QVERIFY2(messages().front().startsWith("收藏失败"), qPrintable(messages().front()));
  }

  void aFailedExportSaysWhy() {
    openWindow();
    listRows({S("王小明【100分】")});
    w().tabs()->setCurrentIndex(MainWindow::PageClassic);
    select(resultView(), 0);
    trigger(menu(), "加入列表");
    chooser_.answer = dir_->path() + "/no-such-folder/自选.txt";
    QSignalSpy exported(&commands(), &gui::NameCommands::pickedExported);
    QTest::mouseClick(child<QPushButton>("按钮导出"), Qt::LeftButton);
    QVERIFY(exported.wait(heduo::test::kEventDeadlineMs));
    QCOMPARE(exported.at(0).at(0).toBool(), false);
    QCOMPARE(messages().size(), 1);
    QVERIFY2(messages().front().startsWith("导出失败"), qPrintable(messages().front()));
    QVERIFY2(messages().front().contains("文件夹不存在"), qPrintable(messages().front()));
    QVERIFY(!QFile::exists(chooser_.answer));
  }
};

QTEST_MAIN(NameCommandsTest)
#include "name_commands_test.moc"
