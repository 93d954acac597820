// Nicknames, English names, the birth-chart window, the almanac pages and
// the knowledge page, driven through the main window offscreen.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSignalSpy>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <memory>

#include "app/config_file.h"
#include "app/program_version.h"
#include "calendar/birth_moment.h"
#include "calendar/day_master_strength.h"
#include "calendar/chinese_calendar.h"
#include "report/birth_chart_view.h"
#include "engine/number_meanings.h"
#include "engine/numerology.h"
#include "engine/text_ops.h"
#include "generate/english_names.h"
#include "gui/almanac_pages.h"
#include "gui/birth_chart_window.h"
#include "gui/contact_window.h"
#include "gui/lunar_clock_window.h"
#include "gui/name_commands.h"
#include "gui/report_window.h"
#include "gui/english_page.h"
#include "gui/knowledge_page.h"
#include "gui/main_window.h"
#include "gui/nickname_page.h"
#include "gui/qt_text.h"
#include "gui/result_list_model.h"
#include "gui/web_page_box.h"
#include "gui_test_support.h"
#include "support/canned_server.h"
#include "services/almanac.h"
#include "services/knowledge.h"
#include "services/knowledge_site.h"
#include "support/wait.h"

using namespace heduo;
using gui::MainWindow;

namespace {

GbkText G(const char* utf8) { return gbk::Lit(utf8); }
// A core text as the boxes show it.
QString shown(const GbkText& g) { return gui::qs(g).replace("\r\n", "\n"); }

void typeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The sum after "=" in a strokes column, or the single count.
int cell_sum(const QString& strokes) { return strokes.section('=', -1).toInt(); }

QString cell(const QAbstractItemModel* model, int row, int column) {
  return model->index(row, column).data().toString();
}

QStringList listRows(const QListWidget* list) {
  QStringList out;
  for (int r = 0; r < list->count(); ++r) out << list->item(r)->text();
  return out;
}

QList<int> selectedRows(const QListWidget* list) {
  QList<int> out;
  for (int r = 0; r < list->count(); ++r)
    if (list->item(r)->isSelected()) out << r;
  return out;
}

QStringList comboItems(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

}  // namespace

class NamingPagesTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<test::WindowRig> rig_;

  // The window over a fresh data folder, showing, with 王 as family name;
  // its knowledge site is `knowledgeHost` (written empty: none).
  MainWindow& open(const std::string& knowledgeHost = {}) {
    const app::ConfigFile config(app::ConfigFilePath(rig_->dataFolder));
    if (!config.Set(app::config::kKnowledge, app::config::kKnowledgeSiteHost, knowledgeHost))
      qFatal("cannot write the configuration file");
    MainWindow& w = rig_->open();
    w.show();
    setSurname("王");
    return w;
  }
  template <typename T>
  T* child(const QString& name) {
    return rig_->child<T>(name);
  }
  void setSurname(const QString& text) {
    auto* box = child<QLineEdit>("编辑框_姓1");
    box->clear();
    typeText(box, text);
  }
  QPushButton* generate() { return child<QPushButton>("按钮生成"); }
  void showPage(MainWindow::Page page) { rig_->window->tabs()->setCurrentIndex(page); }
  // Chooses roll-menu entry `row` of the fun-tools page.
  QWidget* showToolPage(int row) {
    showPage(MainWindow::PageTools);
    child<QListWidget>("卷帘式菜单1")->setCurrentRow(row);
    return child<QTabWidget>("高级选择夹2")->currentWidget();
  }
  void setBirthBoxes(const QStringList& texts) {
    const char* const names[] = {"组合框年1", "组合框月1", "组合框日1", "组合框时1", "组合框分1"};
    for (int f = 0; f < 5; ++f) child<QComboBox>(names[f])->setEditText(texts.value(f));
  }
  gui::BirthChartWindow* openBirthChart() {
    const auto before = rig_->window->findChildren<gui::BirthChartWindow*>();
    QAction* action = rig_->window->toolbarAction("生辰八字", 1);
    if (!action || !action->isEnabled()) return nullptr;
    action->trigger();
    for (auto* w : rig_->window->findChildren<gui::BirthChartWindow*>())
      if (!before.contains(w)) return w;
    return nullptr;
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    rig_ = std::make_unique<test::WindowRig>(dir_->path() + "/data-folder");
  }
  void cleanup() {
    if (rig_->window) rig_->window->shutdown();
    rig_.reset();
    dir_.reset();
  }

  // ------------------------------------------------------------ nicknames

  void nicknameRunsListTheirPatternWhileGenerateIsHeld_data() {
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("shape");  // the nickname with X for the drawn character
    QTest::newRow("AA") << "【AA型】" << 360 << "XX";
    QTest::newRow("小A") << "【小A型】" << 300 << "小X";
    QTest::newRow("A儿") << "【A儿型】" << 300 << "X 儿";
  }
  void nicknameRunsListTheirPatternWhileGenerateIsHeld() {
    QFETCH(QString, radio);
    QFETCH(int, rows);
    QFETCH(QString, shape);
    MainWindow& w = open();
    generate()->click();  // leaves the introduction
    showPage(MainWindow::PageNickname);
    child<QRadioButton>(radio)->click();
    gui::NicknamePage* page = w.nicknamePage();
    generate()->click();
    // Until the run has handed over its last row, "生成" and the custom
    // evaluation are held, and the pages that need "生成" stay closed.
    QVERIFY(page->running());
    QVERIFY(!generate()->isEnabled());
    QVERIFY(!page->customButton()->isEnabled());
    w.toolbarAction("取英文名")->trigger();
    QCOMPARE(w.tabs()->currentIndex(), int(MainWindow::PageNickname));
    QTRY_VERIFY_WITH_TIMEOUT(generate()->isEnabled(), heduo::test::kEventDeadlineMs);
    QVERIFY(page->customButton()->isEnabled());

    const QAbstractItemModel* model = w.findChild<QTreeView*>("超级列表框取小名")->model();
    QCOMPARE(model->rowCount(), rows);
    QCOMPARE(model->columnCount(), 7);
    QCOMPARE(model->headerData(5, Qt::Horizontal).toString(), QString("评价(双击复制)"));
    QSet<QString> distinct;
    for (int r = 0; r < rows; ++r) {
      QCOMPARE(cell(model, r, 0), QString::number(r + 1));
      const QString name = cell(model, r, 1);
      const QString drawn = name.at(shape.indexOf('X'));
      QCOMPARE(name, QString(shape).replace("X", drawn));
      distinct << drawn;
      // Column 4: the two counts and their sum; T adds 王's 4.
      const QStringList parts = cell(model, r, 4).split(QRegularExpression("[+=]"));
      QCOMPARE(parts.size(), 3);
      const int sum = parts[0].toInt() + parts[1].toInt();
      QCOMPARE(parts[2].toInt(), sum);
      QCOMPARE(cell(model, r, 6), gui::qs(engine::LuckClassOf(std::to_string(sum + 4))));
      QCOMPARE(cell(model, r, 3).count(' '), 1);
    }
    QVERIFY2(distinct.size() > 20, "the draws hardly vary");
    if (shape == "X 儿") QVERIFY(cell(model, 0, 2).contains("  er"));  // the blank before 儿 shows in the reading

    // A second run replaces the rows.
    generate()->click();
    QTRY_VERIFY_WITH_TIMEOUT(generate()->isEnabled(), heduo::test::kEventDeadlineMs);
    QCOMPARE(model->rowCount(), rows);
  }

  void luckClassesSortByRank() {
    // The 360 nicknames hold every luck class; sorted by 吉凶 they come
    // 大吉, 吉, 半吉, 凶, 大凶 (not in the order of the texts).
    MainWindow& w = open();
    generate()->click();  // leaves the introduction
    showPage(MainWindow::PageNickname);
    generate()->click();
    QTRY_VERIFY_WITH_TIMEOUT(generate()->isEnabled(), 10000);
    auto* view = w.nicknamePage()->listView();
    QCOMPARE(view->model()->rowCount(), 360);
    const QStringList ranks = {"大吉", "吉", "半吉", "凶", "大凶"};
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
      view->sortByColumn(6, order);
      QStringList seen;
      int last = order == Qt::AscendingOrder ? -1 : 99;
      for (int r = 0; r < view->model()->rowCount(); ++r) {
        const QString luck = view->model()->index(r, 6).data().toString();
        if (luck.isEmpty()) continue;  // a total above 81 has no class
        const int rank = static_cast<int>(ranks.indexOf(luck));
        QVERIFY2(rank >= 0, qPrintable(luck));
        QVERIFY2(order == Qt::AscendingOrder ? rank >= last : rank <= last, qPrintable(QString::number(r) + " " + luck));
        last = rank;
        if (!seen.contains(luck)) seen << luck;
      }
      QVERIFY2(seen.size() >= 3, qPrintable(seen.join(' ')));
    }
  }

  void nicknameRunCountsTheFamilyNameInTheBox() {
    MainWindow& w = open();
    generate()->click();
    showPage(MainWindow::PageNickname);
    setSurname("欧阳");
    generate()->click();
    QTRY_VERIFY_WITH_TIMEOUT(generate()->isEnabled(), heduo::test::kEventDeadlineMs);
    QCOMPARE(gui::qs(rig_->state.currentSurname.Get()), QString("欧阳"));
    const QAbstractItemModel* model = w.nicknamePage()->model();
    QCOMPARE(model->rowCount(), 360);
    const int surname = engine::KangxiStrokes(G("欧")) + engine::KangxiStrokes(G("阳"));
    QVERIFY(surname > 0);
    for (int r = 0; r < model->rowCount(); ++r) {
      const int sum = cell(model, r, 4).section('=', 1).toInt();
      QCOMPARE(cell(model, r, 5), gui::qs(engine::NumberMeaning(sum + surname)));
    }
    // An empty family name is refused with a message; nothing runs.
    setSurname("");
    generate()->click();
    QCOMPARE(int(rig_->dialogs.messages.size()), 1);
    QVERIFY(generate()->isEnabled());
    QCOMPARE(model->rowCount(), 360);
  }

  void customEvaluation_data() {
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("strokes");
    QTest::addColumn<int>("total");
    QTest::newRow("王 浩浩") << "王" << "浩浩" << "11+11=22" << 4 + 22;
    // Both characters of a compound family name count (歐 15, 陽 17).
    QTest::newRow("欧阳 浩浩") << "欧阳" << "浩浩" << "11+11=22" << 15 + 17 + 22;
    QTest::newRow("one character") << "王" << "浩" << "11" << 4 + 11;
    QTest::newRow("three characters") << "王" << "小浩浩" << "3+11+11=25" << 4 + 25;
    QTest::newRow("no family name") << "" << "浩浩" << "11+11=22" << 22;
  }
  void customEvaluation() {
    QFETCH(QString, surname);
    QFETCH(QString, nickname);
    QFETCH(QString, strokes);
    QFETCH(int, total);
    int surnameStrokes = 0;
    for (const QChar c : surname) surnameStrokes += engine::KangxiStrokes(G(QString(c).toUtf8().constData()));
    QCOMPARE(total - cell_sum(strokes), surnameStrokes);  // the table agrees with the character counts
    MainWindow& w = open();
    showPage(MainWindow::PageNickname);
    setSurname(surname);
    gui::NicknamePage* page = w.nicknamePage();
    QVERIFY(page->customBox()->isHidden());  // until the first click
    typeText(page->customBox(), nickname);
    page->customButton()->click();
    QVERIFY(page->customBox()->isVisible());
    QCOMPARE(gui::qs(rig_->state.currentSurname.Get()), surname);
    const QAbstractItemModel* model = page->model();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(cell(model, 0, 0), QString("1"));
    QCOMPARE(cell(model, 0, 1), nickname);
    QCOMPARE(cell(model, 0, 4), strokes);
    QCOMPARE(cell(model, 0, 5), gui::qs(engine::NumberMeaning(total)));
    QCOMPARE(cell(model, 0, 6), gui::qs(engine::LuckClassOf(std::to_string(total))));
    QVERIFY(!cell(model, 0, 5).isEmpty());
    if (total == 26) QCOMPARE(cell(model, 0, 6), QString("半吉"));
  }

  void customEvaluationEdges() {
    MainWindow& w = open();
    showPage(MainWindow::PageNickname);
    gui::NicknamePage* page = w.nicknamePage();
    typeText(page->customBox(), "浩浩");
    page->customButton()->click();
    QCOMPARE(page->model()->rowCount(), 1);
    // An empty box only shows where to type: the list is kept, be it the
    // evaluated row or a whole generated run.
    page->customBox()->clear();
    page->customButton()->click();
    QCOMPARE(page->model()->rowCount(), 1);
    QCOMPARE(cell(page->model(), 0, 1), QString("浩浩"));
    QVERIFY(page->customBox()->isVisible());
    QVERIFY(!page->customBox()->placeholderText().isEmpty());
    setSurname("王");
    generate()->click();
    QTRY_VERIFY_WITH_TIMEOUT(generate()->isEnabled(), 10000);
    QCOMPARE(page->model()->rowCount(), 360);
    page->customButton()->click();
    QCOMPARE(page->model()->rowCount(), 360);
    // At most three characters go in.
    typeText(page->customBox(), "一二三四");
    QCOMPARE(page->customBox()->text(), QString("一二三"));
    // A total above 81 has neither verse nor class.
    setSurname("欧阳");
    page->customBox()->clear();
    typeText(page->customBox(), "麟麟麟");
    page->customButton()->click();
    QVERIFY(3 * engine::KangxiStrokes(G("麟")) + 8 + 12 > 81);
    QCOMPARE(page->model()->rowCount(), 1);
    QVERIFY(!cell(page->model(), 0, 4).isEmpty());
    QCOMPARE(cell(page->model(), 0, 5), QString());
    QCOMPARE(cell(page->model(), 0, 6), QString());
  }

  void doubleClickCopiesTheRow() {
    MainWindow& w = open();
    showPage(MainWindow::PageNickname);
    gui::NicknamePage* page = w.nicknamePage();
    typeText(page->customBox(), "浩浩");
    page->customButton()->click();
    QApplication::clipboard()->clear();
    QSignalSpy copied(page, &gui::NicknamePage::rowCopied);
    QTreeView* view = page->listView();
    const QRect rect = view->visualRect(view->model()->index(0, 2));  // the row as the view shows it
    QVERIFY(rect.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    const QAbstractItemModel* m = page->model();
    const QString expected =
        cell(m, 0, 1) + "  " + cell(m, 0, 2) + "  " + cell(m, 0, 5) + "  " + cell(m, 0, 6);
    QVERIFY(expected.startsWith("浩浩  "));
    QVERIFY(expected.endsWith("  半吉"));
    QCOMPARE(copied.size(), 1);
    QCOMPARE(copied.first().first().toString(), expected);
    QCOMPARE(QApplication::clipboard()->text(), expected);
  }

  // -------------------------------------------------------- English names

  void englishNamesFollowTheSex_data() {
    QTest::addColumn<QString>("sex");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("seventh");
    QTest::addColumn<QString>("last");
    QTest::newRow("男") << "单选框选择男" << 499 << "Aaron艾伦希伯来巍然的高山；受神启示的。"
                       << "Adam亚当希伯来天下第一个男人，男性" << "Ziv日杰夫斯拉夫到处充满活力及快乐。";
    QTest::newRow("女") << "单选框选择女" << 390 << "Abigail艾比盖希伯来父亲很高兴；得意的父亲"
                       << "Agnes爱葛妮丝希腊，拉丁纯洁，高雅，贞节" << "Zora若拉斯拉夫黎明";
  }
  void englishNamesSplitIntoTheirColumns_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("one origin") << "Aaron艾伦希伯来巍然的高山；受神启示的。"
                                << QStringList{"Aaron", "艾伦", "希伯来", "巍然的高山；受神启示的。"};
    // 古英语 is taken whole, not as a shorter origin.
    QTest::newRow("古英语") << "Ada艾达古英语富足美满；快乐幸福的" << QStringList{"Ada", "艾达", "古英语", "富足美满；快乐幸福的"};
    QTest::newRow("two origins") << "Agnes爱葛妮丝希腊，拉丁纯洁，高雅，贞节"
                                 << QStringList{"Agnes", "爱葛妮丝", "希腊，拉丁", "纯洁，高雅，贞节"};
    // A one-character transliteration: the origin starts right after it.
    QTest::newRow("short") << "Ben班希伯来右手之子" << QStringList{"Ben", "班", "希伯来", "右手之子"};
    QTest::newRow("unknown origin") << "Xyz某某火星人名" << QStringList{"Xyz", "某某火星人名", "", ""};
  }
  void englishNamesSplitIntoTheirColumns() {
    QFETCH(QString, line);
    QFETCH(QStringList, parts);
    const generate::EnglishNameParts p = generate::SplitEnglishName(G(line.toUtf8().constData()));
    QCOMPARE((QStringList{gui::qs(p.name), gui::qs(p.transliteration), gui::qs(p.origin), gui::qs(p.meaning)}), parts);
  }

  void englishNamesFollowTheSex() {
    QFETCH(QString, sex);
    QFETCH(int, rows);
    QFETCH(QString, first);
    QFETCH(QString, seventh);
    QFETCH(QString, last);
    MainWindow& w = open();
    generate()->click();
    w.toolbarAction("取英文名")->trigger();
    QCOMPARE(w.tabs()->currentIndex(), int(MainWindow::PageEnglish));
    auto* view = child<QTreeView>("超级列表框取英文名");
    const QAbstractItemModel* model = view->model();
    QCOMPARE(model->rowCount(), 0);  // nothing before "生成"
    child<QRadioButton>(sex)->click();
    // A row's four columns put together give its line of the list.
    const auto line = [model](int r) {
      QString text;
      for (int c = 0; c < 4; ++c) text += cell(model, r, c);
      return text;
    };
    for (int click = 0; click < 2; ++click) {  // a second click gives the same list
      generate()->click();
      QCOMPARE(model->rowCount(), rows);
      QCOMPARE(line(0), first);
      QCOMPARE(line(6), seventh);
      QCOMPARE(line(rows - 1), last);
      QVERIFY(generate()->isEnabled());
    }
    QCOMPARE(model->columnCount(), 4);
    // Every row has its name, transliteration, origin and meaning.
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < 4; ++c) QVERIFY2(!cell(model, r, c).isEmpty(), qPrintable(line(r)));
    // A click on the header turns the list round.
    const QPoint header(view->header()->sectionViewportPosition(0) + 20, view->header()->height() / 2);
    for (int click = 0; click < 2 && view->header()->sortIndicatorOrder() != Qt::DescendingOrder; ++click)
      QTest::mouseClick(view->header()->viewport(), Qt::LeftButton, {}, header);
    QCOMPARE(view->header()->sortIndicatorSection(), 0);
    QCOMPARE(line(0), last);
    QCOMPARE(line(rows - 1), first);
    // The other sex replaces the list.
    child<QRadioButton>(sex == "单选框选择男" ? "单选框选择女" : "单选框选择男")->click();
    generate()->click();
    QCOMPARE(model->rowCount(), rows == 499 ? 390 : 499);
  }

  // ---------------------------------------------------- birth-chart window

  // ---------------------------------------------------- secondary windows

  void secondaryWindowsOpenCentredOnTheMainWindowAtAFixedSize() {
    MainWindow& w = open();
    const QRect screen = w.screen()->availableGeometry();
    // A main window small enough for the test's screen (the offscreen one
    // is smaller than a desktop) that every secondary window fits centred on
    // it: first with room around it, then pushed into the corner.
    w.resize(887, 655);
    for (const QPoint& at : {screen.topLeft(), screen.bottomRight() - QPoint(120, 90)}) {
      w.move(at);
      QApplication::processEvents();
      const QRect main = w.frameGeometry();
      const auto newWindow = [&w](auto* sample, auto trigger) -> QWidget* {
        using T = std::remove_pointer_t<decltype(sample)>;
        const auto before = w.findChildren<T*>();
        trigger();
        for (T* found : w.findChildren<T*>())
          if (!before.contains(found)) return found;
        return nullptr;
      };
      const QList<std::pair<QString, QWidget*>> windows = {
          {"birth chart", openBirthChart()},
          {"contact", newWindow(static_cast<gui::ContactWindow*>(nullptr),
                                [&w] { w.toolbarAction("联系我们")->trigger(); })},
          {"report", newWindow(static_cast<gui::ReportWindow*>(nullptr),
                               [&w] { w.nameCommands()->openReport(engine::ScoreFullName(gbk::Lit("王浩然")), false); })},
          {"lunar clock", newWindow(static_cast<gui::LunarClockWindow*>(nullptr), [this] {
             showToolPage(0);
             showToolPage(15);
           })},
      };
      for (const auto& [what, window] : windows) {
        QVERIFY2(window && window->isVisible(), qPrintable(what));
        const QRect r = window->frameGeometry();
        QVERIFY2(screen.contains(r), qPrintable(what + " leaves the screen"));
        QCOMPARE(window->minimumSize(), window->size());
        QCOMPARE(window->maximumSize(), window->size());
        // At the top left every one of them fits centred on the main window.
        if (at == screen.topLeft())
          QVERIFY2((r.center() - main.center()).manhattanLength() <= 2,
                   qPrintable(what + QString(" centred at %1,%2, main at %3,%4")
                                         .arg(r.center().x()).arg(r.center().y())
                                         .arg(main.center().x()).arg(main.center().y())));
        window->close();
      }
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  void birthChartWindow_data() {
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("analysis");
    QTest::addColumn<int>("adviceEntry");  // 0: the box keeps "*"
    QTest::addColumn<QStringList>("counts");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("label");  // empty: hidden
    QTest::newRow("2012-05-12 12:12")
        << QStringList{"2012", "05", "12", "12", "12"}
        << "\n公历日期:2012年05月12日 12时\n农历日期:2012年4月22日 12时\n\n八字四柱:壬辰 乙巳 癸酉 戊午\n"
           "八字五行:水,土,木,火,水,金,土,火,"
        << 29 << QStringList{"1", "1", "2", "2", "2"} << QList<int>{} << "";
    QTest::newRow("1984-03-01 12:30")
        << QStringList{"1984", "03", "01", "12", "30"}
        << "\n公历日期:1984年03月01日 12时\n农历日期:1984年1月29日 12时\n\n八字四柱:甲子 丙寅 甲午 庚午\n"
           "八字五行:木,水,火,木,木,火,金,火,"
        << 1 << QStringList{"1", "3", "1", "3", "0"} << QList<int>{5} << "五行缺： 土";
    QTest::newRow("before 立春 2024") << QStringList{"2024", "01", "20", "08", "00"} << QString() << 40
                                    << QStringList() << QList<int>() << QString();
    // A date that gives no pillars is said in one line; nothing is counted.
    QTest::newRow("unparsable") << QStringList{"20x2", "05", "12", "12", "12"}
                                << "\n这个日期不存在：年份只能填写数字，例如 2024。" << 0 << QStringList()
                                << QList<int>() << "-";
    QTest::newRow("outside the calendar")
        << QStringList{"2049", "01", "01", "12", "00"}
        << "\n这个日期超出了历法的范围（1901年2月19日至2048年12月31日），排不出四柱八字。" << 0 << QStringList()
        << QList<int>() << "-";
  }
  void birthChartWindow() {
    QFETCH(QStringList, boxes);
    QFETCH(QString, analysis);
    QFETCH(int, adviceEntry);
    QFETCH(QStringList, counts);
    QFETCH(QList<int>, selected);
    QFETCH(QString, label);
    MainWindow& w = open();
    setBirthBoxes(boxes);
    gui::BirthChartWindow* chart = openBirthChart();
    QVERIFY(chart);
    // Its own window, not modal, beside a main window that stays usable.
    QVERIFY(chart->isWindow() && chart->isVisible());
    QCOMPARE(chart->windowTitle(), QString("生辰八字"));
    QCOMPARE(chart->windowModality(), Qt::NonModal);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(chart->size(), QSize(430, 540));
    QTRY_VERIFY_WITH_TIMEOUT(chart->filled(), heduo::test::kEventDeadlineMs);
    // Typing in the main window now changes nothing here.
    setBirthBoxes({"1999", "01", "01", "01", "01"});
    QCoreApplication::processEvents();

    if (!analysis.isEmpty()) QCOMPARE(chart->analysisBox()->toPlainText(), analysis);
    if (adviceEntry == 0) {
      QCOMPARE(chart->adviceBox()->toPlainText(), QString("*"));
    } else {
      QCOMPARE(chart->adviceBox()->toPlainText(),
               "\n" + gui::qs(report::NamingAdvice(adviceEntry)).replace("<br>", "\n"));
    }
    if (label == "-") {
      QCOMPARE(listRows(chart->elementList()), QStringList());
      QVERIFY(!chart->missingLabel()->isVisible());
      QCOMPARE(chart->strengthBox()->toPlainText(), QString("*"));
    } else {
      // The day master's strength follows the chart, the lines heduo-cli bazi
      // prints after its own.
      calendar::DateTexts texts;
      for (int f = 0; f < calendar::kDateFieldCount; ++f)
        texts[static_cast<calendar::DateField>(f)] = gui::toGbk(boxes[f]).value_or(GbkText());
      const auto section = calendar::DayMasterStrengthSection(
          calendar::AnalyseDayMasterStrength(calendar::fourPillarsOf(calendar::BirthMomentOf(texts).moment)));
      QStringList lines;
      for (const auto& line : section) lines << gui::qs(line);
      QCOMPARE(chart->strengthBox()->toPlainText(), lines.join('\n'));
    }
    if (!counts.isEmpty()) {
      QStringList rows{"--------"};
      const char* const elements[] = {"金", "木", "水", "火", "土"};
      for (int e = 0; e < 5; ++e) rows << QString("【%1】%2").arg(elements[e], counts[e]);
      rows << "--------";
      QCOMPARE(listRows(chart->elementList()), rows);
      QCOMPARE(selectedRows(chart->elementList()), selected);
      QCOMPARE(chart->missingLabel()->isVisible(), !label.isEmpty());
      if (!label.isEmpty()) QCOMPARE(chart->missingLabel()->text(), label);
    }
    chart->close();
    w.shutdown();
  }

  void birthChartAdviceNamesTheAnimal() {
    open();
    setBirthBoxes({"2012", "05", "12", "12", "12"});
    gui::BirthChartWindow* chart = openBirthChart();
    QVERIFY(chart);
    QTRY_VERIFY_WITH_TIMEOUT(chart->filled(), heduo::test::kEventDeadlineMs);
    const QString advice = chart->adviceBox()->toPlainText();
    QVERIFY2(advice.startsWith("\n壬辰年，属相(生肖)：龙\n龙年出生的人取名偏旁部首：\n宜："), qPrintable(advice));
    QVERIFY(!advice.contains("<br>"));
  }

  void birthChartWindowsOpenSideBySideAndMayCloseAtOnce() {
    MainWindow& w = open();
    setBirthBoxes({"2012", "05", "12", "12", "12"});
    gui::BirthChartWindow* first = openBirthChart();
    setBirthBoxes({"1984", "03", "01", "12", "30"});
    gui::BirthChartWindow* second = openBirthChart();
    QVERIFY(first && second && first != second);
    // A window closed before its fill arrives goes away quietly.
    gui::BirthChartWindow* third = openBirthChart();
    QPointer<gui::BirthChartWindow> gone(third);
    third->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(gone.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(first->filled() && second->filled(), heduo::test::kEventDeadlineMs);
    QVERIFY(!first->missingLabel()->isVisible());
    QCOMPARE(second->missingLabel()->text(), QString("五行缺： 土"));
    QCOMPARE(w.findChildren<gui::BirthChartWindow*>().size(), 2);
  }

  // --------------------------------------------------------- almanac pages

  void fixedTextPages() {
    open();
    const struct {
      int row;
      const char* box;
      GbkText text;
    } pages[] = {{0, "编辑框3", services::LuckyDayList(services::LuckyDayYearFor(QDate::currentDate().year()))},
                 {1, "编辑框4", services::FestivalList()},
                 {5, "编辑框12", services::ZodiacYearTable()}};
    for (const auto& p : pages) {
      QWidget* page = showToolPage(p.row);
      auto* box = page->findChild<QPlainTextEdit*>(p.box);
      QVERIFY2(box, p.box);
      QVERIFY(box->isVisible() && box->isReadOnly());
      QCOMPARE(box->toPlainText(), shown(p.text));
    }
    const QStringList years = child<QPlainTextEdit>("编辑框12")->toPlainText().split('\n');
    QCOMPARE(years.size(), 19);
    QVERIFY(years[2].startsWith("1900 1901 "));
  }

  // Page 黄道吉日 opens on the current year; its year box chooses another
  // within the years the calendar covers, and the list and heading follow.
  void luckyDaysFollowTheYearBox() {
    open();
    QWidget* page = showToolPage(0);
    auto* year = page->findChild<QSpinBox*>("黄道吉日年份");
    auto* box = page->findChild<QPlainTextEdit*>("编辑框3");
    QVERIFY(year && box && year->isVisible());
    const int now = services::LuckyDayYearFor(QDate::currentDate().year());
    QCOMPARE(year->value(), now);
    QVERIFY(box->toPlainText().startsWith(QString("%1年黄道吉日表\n\n%1年1月").arg(now)));
    QCOMPARE(year->minimum(), services::kFirstLuckyDayYear);
    QCOMPARE(year->maximum(), services::kLastLuckyDayYear);

    // Typed as a person would: the list changes once the year is whole.
    year->selectAll();
    QTest::keyClicks(year, "2012");
    QCOMPARE(year->value(), 2012);
    QCOMPARE(box->toPlainText(), shown(services::LuckyDayList(2012)));
    QVERIFY(box->toPlainText().startsWith("2012年黄道吉日表\n\n2012年1月"));
    const auto headings = page->findChildren<QLabel*>();
    QVERIFY(std::any_of(headings.begin(), headings.end(), [](QLabel* l) { return l->text().contains("2012年黄道吉日"); }));

    year->setValue(services::kLastLuckyDayYear + 1);  // beyond the calendar: the box keeps to its range
    QCOMPARE(year->value(), services::kLastLuckyDayYear);
    QCOMPARE(box->toPlainText(), shown(services::LuckyDayList(services::kLastLuckyDayYear)));
    // The 2012 zodiac fortunes are fixed texts and keep their year.
    QCOMPARE(child<QListWidget>("卷帘式菜单1")->item(4)->text(), QString("2012年生肖运程"));
  }

  void conceptionAnswers_data() {
    QTest::addColumn<QString>("age");
    QTest::addColumn<QString>("wish");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("answer");
    QTest::newRow("18 小公主") << "18" << "小公主" << ""
                             << "亲爱的网友,你好\n您如果想生个小公主，那么建议您在农历 今年 ：一月 三月   明年：二月 四月 "
                                "五月 十一月 十二月  怀孕的话机会比较大！";
    QTest::newRow("21 小王子") << "21" << "小王子" << ""
                             << "亲爱的网友,你好\n您如果想生个小王子，那么建议您在农历 今年 ：一月   明年：二月 三月 五月 "
                                "八月  怀孕的话机会比较大！";
    QTest::newRow("45 小王子") << "45" << "小王子" << "小红"
                             << "亲爱的小红,你好\n您如果想生个小王子，那么建议您在农历 今年 ：二月 三月 七月 九月 十一月 "
                                "十二月   明年：一月 二月 三月 四月 五月 六月 七月 八月 九月 十月 十一月 十二月  "
                                "怀孕的话机会比较大！";
    QTest::newRow("leading blank") << " 22" << "小王子" << "" << "亲爱的网友,你好\n";
    QTest::newRow("unit after") << "22岁" << "小王子" << "" << "亲爱的网友,你好\n";
    QTest::newRow("age 17") << "17" << "小王子" << "" << "亲爱的网友,你好\n";
    QTest::newRow("other wish") << "22" << "男孩" << "小红" << "亲爱的小红,你好\n";
  }
  void conceptionAnswers() {
    QFETCH(QString, age);
    QFETCH(QString, wish);
    QFETCH(QString, name);
    QFETCH(QString, answer);
    open();
    QWidget* page = showToolPage(2);
    auto* result = page->findChild<QPlainTextEdit*>("编辑框生男生女查询结果");
    QVERIFY(result);
    result->setPlainText("old answer");
    page->findChild<QComboBox*>("组合框生男生女岁数1")->setEditText(age);
    page->findChild<QComboBox*>("组合框生男生女男女")->setEditText(wish);
    typeText(page->findChild<QLineEdit*>("编辑框生男生女名字1"), name);
    QTest::mouseClick(page->findChild<QPushButton*>("按钮开始想要男女推算"), Qt::LeftButton);
    QCOMPARE(result->toPlainText(), answer);
  }

  void showingTheConceptionPageAppendsItsChoices() {
    open();
    auto* ages = child<QComboBox>("组合框生男生女岁数1");
    auto* onlineAges = child<QComboBox>("组合框生男生女岁数");
    auto* months = child<QComboBox>("组合框生男生女月");
    QCOMPARE(ages->currentText(), QString("22"));
    QCOMPARE(child<QComboBox>("组合框生男生女男女")->currentText(), QString("小王子"));
    QStringList ageList, monthList;
    for (int a = 18; a <= 45; ++a) ageList << QString::number(a);
    for (int m = 1; m <= 12; ++m) monthList << QString::number(m);
    showToolPage(2);
    QCOMPARE(comboItems(ages), ageList);
    QCOMPARE(comboItems(onlineAges), ageList);
    QCOMPARE(comboItems(months), monthList);
    showToolPage(0);
    showToolPage(2);
    // Each visit appends the entries again; the shown texts stay.
    QCOMPARE(comboItems(ages), ageList + ageList);
    QCOMPARE(comboItems(onlineAges), ageList + ageList);
    QCOMPARE(comboItems(months), monthList + monthList);
    QCOMPARE(ages->currentText(), QString("22"));
    QCOMPARE(onlineAges->currentText(), QString("22"));
    QCOMPARE(months->currentText(), QString("1"));
    // Another page of the tab control appends nothing.
    showToolPage(4);
    QCOMPARE(ages->count(), 56);
  }

  void fortuneComboShowsTheChosenAnimal() {
    open();
    QWidget* page = showToolPage(4);
    auto* combo = page->findChild<QComboBox*>("组合框生肖人士运程");
    auto* text = page->findChild<QPlainTextEdit*>("编辑框龙年总体运势");
    QVERIFY(combo && text);
    const char* const animals = "鼠牛虎兔龙蛇马羊猴鸡狗猪";
    QCOMPARE(combo->count(), 12);
    for (int i = 0; i < 12; ++i)
      QCOMPARE(combo->itemText(i), QString("生肖%1的2012年的运程 ").arg(QString::fromUtf8(animals).at(i)));
    QCOMPARE(combo->currentText(), combo->itemText(0));
    QCOMPARE(text->toPlainText(), QString());

    emit combo->textActivated(combo->itemText(1));
    QVERIFY(text->toPlainText().startsWith("属牛的人2012年总体运势\n"));
    QCOMPARE(text->toPlainText(), shown(*services::ZodiacFortune(services::ZodiacFortuneKeys()[1])));
    // A typed key with its final blank shows that animal; without it,
    // nothing changes.
    combo->setEditText("生肖鼠的2012年的运程 ");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QVERIFY(text->toPlainText().startsWith("属鼠的人2012年龙年总体运势\n"));
    combo->setEditText("生肖龙的2012年的运程");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QVERIFY(text->toPlainText().startsWith("属鼠的人2012年龙年总体运势\n"));
  }

  // ------------------------------------------------ knowledge and web boxes

  void knowledgeTreeFillsOnceOnTheFirstPress() {
    MainWindow& w = open();
    auto* tree = child<QTreeView>("树型框1");
    QCOMPARE(tree->model()->rowCount(), 0);
    showPage(MainWindow::PageKnowledge);
    QCOMPARE(tree->model()->rowCount(), 0);  // showing the page fills nothing
    QAction* press = w.toolbarAction("取名知识");
    press->trigger();
    QCOMPARE(w.tabs()->currentIndex(), int(MainWindow::PageKnowledge));
    press->trigger();  // pressed again before the titles arrive
    QTRY_COMPARE_WITH_TIMEOUT(tree->model()->rowCount(), 366, heduo::test::kEventDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(!w.knowledgePage()->filling(), heduo::test::kEventDeadlineMs);
    press->trigger();
    QVERIFY(!w.knowledgePage()->filling());  // a filling would start with the press
    QCoreApplication::processEvents();
    QCOMPARE(tree->model()->rowCount(), 366);

    const QModelIndex last = tree->model()->index(365, 0);
    QCOMPARE(last.data().toString(), QString("改名要谨慎"));
    QCOMPARE(last.data(Qt::UserRole).toInt(), 366);
    QCOMPARE(tree->model()->index(5, 0).data().toString(), QString("姓名与运气"));
    QCOMPARE(tree->model()->index(7, 0).data().toString(), QString("81个数理含义详细解析"));

    // Without a knowledge site the box says so in one line.
    tree->setCurrentIndex(last);
    auto* box = child<gui::WebPageBox>("超文本浏览框3");
    QCOMPARE(box->toPlainText(), gui::qs(services::NoSiteLine()));
    QVERIFY(!box->toPlainText().contains('\n'));
    QVERIFY(!box->loading());
  }

  void knowledgeItemOpensItsPageOnTheSite() {
    test::CannedServer server;
    QVERIFY(server.Running());
    server.Serve("/P20090828/page2/2009_05_09_366.htm",
                 test::CannedServer::Page("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                          "charset=gb2312\"></head><body><h1>" +
                                          G("改名要谨慎") + "</h1><a href=\"2009_05_09_6.htm\">" + G("姓名与运气") +
                                          "</a></body></html>"));
    server.Serve("/P20090828/page2/2009_05_09_6.htm",
                 test::CannedServer::Page("<html><body><p>姓名与运气的关系</p></body></html>")
                     .WithType("text/html; charset=utf-8"));
    MainWindow& w = open(server.Base());
    w.toolbarAction("取名知识")->trigger();
    auto* tree = child<QTreeView>("树型框1");
    QTRY_COMPARE_WITH_TIMEOUT(tree->model()->rowCount(), 366, heduo::test::kEventDeadlineMs);
    auto* box = child<gui::WebPageBox>("超文本浏览框3");
    tree->setCurrentIndex(tree->model()->index(365, 0));
    QCOMPARE(box->address().path(), QString("/P20090828/page2/2009_05_09_366.htm"));
    QTRY_VERIFY_WITH_TIMEOUT(!box->loading(), heduo::test::kEventDeadlineMs);
    QVERIFY2(box->toPlainText().contains("改名要谨慎"), qPrintable(box->toPlainText()));
    QCOMPARE(QString::fromStdString(server.Last().path), QString("/P20090828/page2/2009_05_09_366.htm"));

    // A link on the page opens in the box, relative to the page.
    emit box->anchorClicked(QUrl("2009_05_09_6.htm"));
    QTRY_VERIFY_WITH_TIMEOUT(!box->loading(), heduo::test::kEventDeadlineMs);
    QCOMPARE(box->toPlainText(), QString("姓名与运气的关系"));

    // A page the site does not have says so.
    tree->setCurrentIndex(tree->model()->index(0, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!box->loading(), heduo::test::kEventDeadlineMs);
    QVERIFY2(box->toPlainText().startsWith("无法打开网页 " + QString::fromStdString(server.Base())),
             qPrintable(box->toPlainText()));
    QVERIFY(box->toPlainText().contains("404"));
  }

  void webBoxesOfTheToolPages() {
    test::CannedServer server;
    server.Serve("/P20090828/gzzs/bjx.htm", test::CannedServer::Page("<p>" + G("赵钱孙李") + "</p>"));
    open(server.Base());
    // Nothing is fetched until a box is shown (a fetch would start with the
    // box loading).
    QCoreApplication::processEvents();
    auto* box = child<gui::WebPageBox>("超文本浏览框百家姓");
    QVERIFY(!box->loading());
    QVERIFY(server.Requests().empty());
    showToolPage(13);
    QCOMPARE(box->address().toString(), QString::fromStdString(server.Url("/P20090828/gzzs/bjx.htm")));
    QTRY_VERIFY_WITH_TIMEOUT(!box->loading(), heduo::test::kEventDeadlineMs);
    QCOMPARE(box->toPlainText(), QString("赵钱孙李"));
    QCOMPARE(int(server.Requests().size()), 1);
    showToolPage(0);
    showToolPage(13);  // shown again: not fetched again
    QVERIFY(!box->loading());
    QCOMPARE(int(server.Requests().size()), 1);
  }

  void webBoxesWithoutASiteSayItInOneLine() {
    open();
    const std::pair<int, const char*> boxes[] = {
        {8, "超文本浏览框2"}, {9, "超文本浏览框4"}, {12, "超文本浏览框6"}, {13, "超文本浏览框百家姓"}};
    for (const auto& [row, name] : boxes) {
      QWidget* page = showToolPage(row);
      auto* box = page->findChild<gui::WebPageBox*>(name);
      QVERIFY2(box, name);
      QVERIFY(!box->siteConfigured());
      QCOMPARE(box->toPlainText(), gui::qs(services::NoSiteLine()));
      QVERIFY(!box->loading());
    }
    QVERIFY(!gui::qs(services::NoSiteLine()).contains('\n'));
  }

  void introductionAndContactShowTheProgramTexts() {
    MainWindow& w = open();
    const QString intro = child<QLabel>("介绍文字")->text();
    QVERIFY(intro.contains(gui::qs(services::Intro().intro).toHtmlEscaped()));
    QVERIFY(intro.contains(gui::qs(services::Intro().features).toHtmlEscaped()));
    w.toolbarAction("联系我们")->trigger();
    auto* contact = w.findChild<QWidget*>("联系我们");
    QVERIFY(contact);
    const QString shownText = static_cast<gui::ContactWindow*>(contact)->shownText();
    const QStringList lines = gui::qs(services::Intro().contact).split("\r\n");
    QVERIFY(lines.size() > 2);
    // The written lines as they stand (headings without their brackets);
    // the lines with facts of this run are checked with the defaults.
    for (QString line : lines) {
      if (line.contains('{')) continue;
      if (line.startsWith("【")) line = line.mid(1, line.size() - 2);
      QVERIFY2(shownText.contains(line), qPrintable(line));
    }
    // Reporting a problem needs no command: one click puts a report with
    // this run's facts and the questions to answer on the clipboard.
    QVERIFY(!shownText.contains("heduo-cli"));
    auto* window = static_cast<gui::ContactWindow*>(contact);
    QVERIFY(window->findChild<QPushButton*>("打开主页"));
    QApplication::clipboard()->clear();
    QTest::mouseClick(window->findChild<QPushButton*>("复制问题报告"), Qt::LeftButton);
    const QString report = QApplication::clipboard()->text();
    QCOMPARE(report, window->problemReport());
    for (const QString& part : {QString("我做了哪些操作"), QString("原本期望看到什么"),
                                "版本：" + QString::fromUtf8(app::ProgramVersion().data()), QString("数据文件夹："),
                                QString("[knowledge]")})
      QVERIFY2(report.contains(part), qPrintable(part + " in\n" + report));
    QVERIFY2(window->findChild<QLabel*>("联系我们提示")->text().startsWith("问题报告已复制"),
             qPrintable(window->findChild<QLabel*>("联系我们提示")->text()));
  }

  // ------------------------------------------------------------- pictures

  // With HEDUO_SCREENSHOTS set to a folder, saves pictures of the nickname
  // page, the English page, the birth-chart window and two almanac pages.
  void screenshots() {
    const QString folder = qEnvironmentVariable("HEDUO_SCREENSHOTS");
    if (folder.isEmpty()) QSKIP("HEDUO_SCREENSHOTS not set");
    MainWindow& w = open();
    generate()->click();  // leaves the introduction (and starts the first page's run)
    child<QPushButton>("按钮停止")->click();
    w.resultModel()->clear();
    showPage(MainWindow::PageNickname);
    generate()->click();
    QTRY_VERIFY_WITH_TIMEOUT(generate()->isEnabled(), heduo::test::kEventDeadlineMs);
    QVERIFY(w.grab().save(folder + "/nickname-page.png"));
    showPage(MainWindow::PageEnglish);
    generate()->click();
    QVERIFY(w.grab().save(folder + "/english-page.png"));
    showToolPage(0);
    QVERIFY(w.grab().save(folder + "/almanac-lucky-days.png"));
    QWidget* conception = showToolPage(2);
    conception->findChild<QComboBox*>("组合框生男生女岁数1")->setEditText("18");
    conception->findChild<QComboBox*>("组合框生男生女男女")->setEditText("小公主");
    QTest::mouseClick(conception->findChild<QPushButton*>("按钮开始想要男女推算"), Qt::LeftButton);
    QVERIFY(w.grab().save(folder + "/almanac-conception.png"));
    auto* fortune = showToolPage(4)->findChild<QComboBox*>("组合框生肖人士运程");
    fortune->setCurrentIndex(4);
    emit fortune->textActivated(fortune->itemText(4));
    QVERIFY(w.grab().save(folder + "/almanac-fortune.png"));
    setBirthBoxes({"1984", "03", "01", "12", "30"});
    gui::BirthChartWindow* chart = openBirthChart();
    QVERIFY(chart);
    QTRY_VERIFY_WITH_TIMEOUT(chart->filled(), heduo::test::kEventDeadlineMs);
    QVERIFY(chart->grab().save(folder + "/birth-chart-window.png"));
  }
};

QTEST_MAIN(NamingPagesTest)
#include "naming_pages_test.moc"
