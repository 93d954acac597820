// The main window, driven as a person would drive it (offscreen).
#include <sqlite3.h>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <set>

#include "store/data_folder.h"
#include "store/settings_file.h"
#include "store/local_store.h"
#include "engine/numerology.h"
#include "engine/random.h"
#include "engine/text_ops.h"
#include "app/birth_input.h"
#include "generate/classic.h"
#include "gui/detail_row_model.h"
#include "gui/progress_splash.h"
#include "gui/qt_text.h"
#include "gui/result_list_model.h"
#include "gui_test_support.h"
#include "support/wait.h"

using namespace heduo;
using gui::MainWindow;
using Timer = MainWindow::ClassicTimer;
using Ini = store::SettingsFile;

namespace {

GbkText G(const char* utf8) { return gbk::Lit(utf8); }
QString U(const GbkText& g) { return gui::qs(g); }

// The score written in a row such as 王浩然【 95分】.
int rowScore(const QString& row) {
  const auto at = row.indexOf("【");
  return at < 0 ? -1 : row.mid(at + 1, 3).trimmed().toInt();
}
QString rowName(const QString& row) { return row.left(row.indexOf("【")); }

// Types text into a widget key by key, Chinese characters included.
void typeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QStringList rows(const gui::ResultListModel& model) {
  QStringList out;
  for (int r = 0; r < model.rowCount(); ++r) out << model.rowText(r);
  return out;
}

bool anyTimerActive(const MainWindow& w) {
  for (Timer t : {Timer::TwoMale, Timer::TwoFemale, Timer::ThreeMale, Timer::ThreeFemale})
    if (w.classicTimer(t)->isActive()) return true;
  return false;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<test::WindowRig> rig_;

  MainWindow& open() { return rig_->open(); }
  template <typename T>
  T* child(const QString& name) {
    return rig_->child<T>(name);
  }
  Ini settings() const { return Ini(store::SettingsFilePath(rig_->dataFolder)); }
  QLineEdit* surname() { return child<QLineEdit>("编辑框_姓1"); }
  QPushButton* generate() { return child<QPushButton>("按钮生成"); }
  // Types a new family name as a person would.
  void typeSurname(const QString& text) {
    surname()->clear();
    typeText(surname(), text);
  }
  // Runs n ticks of a timer and moves the rows into the list.
  void tick(Timer t, int n) {
    for (int i = 0; i < n; ++i) rig_->window->classicTick(t);
    rig_->window->resultModel()->flush();
  }
  // Stores favourites straight into table mz of the data folder.
  void storeFavourites(const std::vector<GbkText>& names) {
    store::LocalStore s;
    QVERIFY2(s.OpenStore(store::StoreFile(rig_->dataFolder)), s.LastError().c_str());
    QCOMPARE(sqlite3_exec(s.Handle(), "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    for (const auto& n : names) {
      const std::string sql = "INSERT INTO mz (name) VALUES ('" + gbk::ToUtf8(n) + "')";
      QCOMPARE(sqlite3_exec(s.Handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    QCOMPARE(sqlite3_exec(s.Handle(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    rig_ = std::make_unique<test::WindowRig>(dir_->path() + "/data-folder");
    engine::random::Seed(12345);
  }
  void cleanup() {
    rig_.reset();
    dir_.reset();
  }

  void startsOnTheIntroductionWithAllPagesAndButtons() {
    MainWindow& w = open();
    QCOMPARE(w.windowTitle(), QString("禾朵起名软件"));
    QCOMPARE(w.size(), MainWindow::kDefaultSize);
    QVERIFY2(w.minimumSizeHint().width() <= MainWindow::kDefaultSize.width(),
             "the controls need a wider window than designed");
    // At that size every toolbar button is in view: none behind ».
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* bar = child<QToolBar>("工具条1");
    for (QAction* a : bar->actions()) {
      if (a->isSeparator()) continue;
      QWidget* button = bar->widgetForAction(a);
      QVERIFY2(button && button->isVisible(), qPrintable(a->text()));
      QVERIFY2(bar->rect().contains(button->geometry()), qPrintable(a->text()));
    }
    if (auto* more = bar->findChild<QWidget*>("qt_toolbar_ext_button")) QVERIFY(!more->isVisible());
    const QStringList pages = {"宝宝取名", "生辰八字", "组合模式", "名字评分", "自选列表", "取名知识", "趣味工具",
                               "取英文名", "诗词模式", "取小名",   "古典名句", "为宝宝起名", "介绍"};
    QCOMPARE(w.tabs()->count(), pages.size());
    for (int i = 0; i < pages.size(); ++i) QCOMPARE(w.tabs()->tabText(i), pages[i]);
    QCOMPARE(w.tabs()->currentIndex(), int(MainWindow::PageIntroduction));
    QCOMPARE(w.tabs()->objectName(), QString("高级选择夹1"));

    QStringList buttons;
    for (QAction* a : child<QToolBar>("工具条1")->actions())
      if (!a->isSeparator()) buttons << a->text();
    // 为宝宝起名, the page a parent opens first, leads the page buttons.
    QCOMPARE(buttons, QStringList({"为宝宝起名", "宝宝取名", "生辰八字", "名字评分", "自选列表", "取名知识", "趣味工具",
                                   "组合模式", "诗词模式", "古典名句", "取英文名", "取小名", "生辰八字", "联系我们",
                                   "官方主页"}));

    QStringList tray;
    for (QAction* a : w.trayMenu()->actions()) tray << a->text();
    QCOMPARE(tray, QStringList({"打开主窗口", "软件更新", "退出"}));
    QCOMPARE(w.trayIcon()->toolTip(), QString("禾朵起名软件"));
    QCOMPARE(child<QGroupBox>("分组框18")->title(), QString("请设置宝宝相关信息："));

    // Finished pages carry no note saying a feature is still to come.
    for (int page : {0, 3, 4, 5, 6, 7, 9})
      QVERIFY2(w.tabs()->widget(page)->findChildren<QLabel*>("尚未完成").isEmpty(), qPrintable(pages[page]));
  }

  void controlsStartWithTheirDesignedValues() {
    const calendar::DateTexts before = calendar::DateTextsNow();
    MainWindow& w = open();
    const calendar::DateTexts after = calendar::DateTextsNow();
    QCOMPARE(surname()->text(), QString());  // first start: nothing saved yet
    QVERIFY(child<QRadioButton>("单选框选择男")->isChecked());
    QVERIFY(!child<QRadioButton>("单选框选择女")->isChecked());
    QCOMPARE(child<QComboBox>("组合框设置名字个数")->currentText(), QString("三字"));
    QCOMPARE(child<QComboBox>("组合框10_血型")->currentText(), QString("血型"));
    QCOMPARE(child<QComboBox>("组合框10_血型")->count(), 5);
    QCOMPARE(child<QComboBox>("组合框出生日1")->currentText(), QString("生日"));
    for (int g = 1; g <= 3; ++g) {
      const char* boxes[] = {"选择框第二个字", "选择框第三个字", "选择框第四个字"};
      QVERIFY(!child<QCheckBox>(boxes[g - 1])->isChecked());
      for (const char* e : {"金", "木", "水", "火", "土"}) {
        auto* radio = child<QRadioButton>(QString("单选框%1%2").arg(e).arg(g));
        QVERIFY(!radio->isEnabled());
        QCOMPARE(radio->isChecked(), g < 3 && QString(e) == "金");
      }
    }
    QVERIFY(!child<QCheckBox>("选择框自定义名字")->isChecked());
    QCOMPARE(child<QComboBox>("组合框名字限定字位数")->currentText(), QString("2"));
    QVERIFY(!child<QComboBox>("组合框名字限定字位数")->isEnabled());
    QCOMPARE(child<QLineEdit>("编辑框限定字")->text(), QString("玉"));
    QVERIFY(!child<QLineEdit>("编辑框限定字")->isEnabled());
    // The fixed character's box has its own label, 限定为.
    QCOMPARE(child<QLabel>("标签限定为")->text(), QString("限定为"));
    QCOMPARE(child<QLabel>("标签限定为")->buddy(), child<QLineEdit>("编辑框限定字"));
    QVERIFY(!child<QCheckBox>("选择框自定义分数")->isChecked());
    QCOMPARE(child<QLineEdit>("编辑框分数")->text(), QString("90"));
    QCOMPARE(child<QLineEdit>("编辑框分数")->maxLength(), 2);
    QCOMPARE(generate()->text(), QString("生成"));
    QVERIFY(!anyTimerActive(w));
    // The date boxes show the moment of start.
    const char* dateBoxes[] = {"组合框年1", "组合框月1", "组合框日1", "组合框时1", "组合框分1"};
    for (int f = 0; f < calendar::kDateFieldCount; ++f) {
      const QString shown = child<QComboBox>(dateBoxes[f])->currentText();
      const auto field = static_cast<calendar::DateField>(f);
      QVERIFY2(shown == U(before[field]) || shown == U(after[field]), qPrintable(shown));
    }
    QCOMPARE(child<QComboBox>("组合框时1")->itemText(23), QString("00"));
  }

  void theFamilyNameBoxTakesAtMostTwoChineseCharacters() {
    open();
    typeSurname("欧阳修");
    QCOMPARE(surname()->text(), QString("欧阳"));
    typeSurname("abcde");
    QCOMPARE(surname()->text(), QString("abcd"));
  }

  void checkBoxesEnableTheirControls() {
    open();
    for (int g = 1; g <= 2; ++g) {
      const char* boxes[] = {"选择框第二个字", "选择框第三个字"};
      auto* box = child<QCheckBox>(boxes[g - 1]);
      auto* radio = child<QRadioButton>(QString("单选框水%1").arg(g));
      box->click();
      QVERIFY(radio->isEnabled());
      box->click();
      QVERIFY(!radio->isEnabled());
    }
    child<QCheckBox>("选择框自定义名字")->click();
    QVERIFY(child<QComboBox>("组合框名字限定字位数")->isEnabled());
    QVERIFY(child<QLineEdit>("编辑框限定字")->isEnabled());
    child<QCheckBox>("选择框自定义名字")->click();
    QVERIFY(!child<QLineEdit>("编辑框限定字")->isEnabled());
  }

  // Controls that would do nothing are greyed out and say why when pointed
  // at: a two-character name is drawn freely (no element limit, no fixed
  // character), no name has a fourth character, and neither the blood type
  // nor the kind of date changes any result.
  void controlsWithoutEffectAreDisabledAndSayWhy() {
    open();
    auto* second = child<QCheckBox>("选择框第二个字");
    auto* fixed = child<QCheckBox>("选择框自定义名字");
    second->click();
    fixed->click();
    QVERIFY(child<QRadioButton>("单选框水1")->isEnabled());
    struct Case {
      QString name;
      bool enabledForThree;
      QString reason;  // in the tooltip while disabled
    };
    const QList<Case> cases = {
        {"选择框第二个字", true, "二字"},
        {"选择框第三个字", true, "二字"},
        {"单选框水1", true, "二字"},
        {"选择框自定义名字", true, "二字"},
        {"组合框名字限定字位数", true, "二字"},
        {"编辑框限定字", true, "二字"},
        {"选择框第四个字", false, "没有第四个字"},
        {"单选框水3", false, "没有第四个字"},
        {"组合框10_血型", false, "血型不影响"},
        {"组合框出生日1", false, "不影响结果"},
    };
    for (const QString length : {"二字", "三字"}) {
      child<QComboBox>("组合框设置名字个数")->setCurrentText(length);
      for (const Case& c : cases) {
        auto* control = rig_->window->findChild<QWidget*>(c.name);
        QVERIFY2(control, qPrintable(c.name));
        const bool enabled = length == "三字" && c.enabledForThree;
        QVERIFY2(control->isEnabled() == enabled, qPrintable(length + " " + c.name));
        if (!enabled) QVERIFY2(control->toolTip().contains(c.reason), qPrintable(c.name + ": " + control->toolTip()));
      }
    }
    // The ticks themselves stay as they were set.
    QVERIFY(second->isChecked() && fixed->isChecked());
  }

  void generatePauseResumeAndStop() {
    MainWindow& w = open();
    typeSurname("王");
    w.tabs()->setCurrentIndex(MainWindow::PageClassic);
    QTimer* male3 = w.classicTimer(Timer::ThreeMale);

    // A list holding rows of an earlier run.
    generate()->click();
    tick(Timer::ThreeMale, 20);
    child<QPushButton>("按钮停止")->click();
    const QStringList earlier = rows(*w.resultModel());
    QVERIFY(earlier.size() >= 15);

    generate()->click();  // 1: clears and starts
    QCOMPARE(generate()->text(), QString("暂停"));
    QCOMPARE(w.resultModel()->rowCount(), 0);
    QVERIFY(male3->isActive());
    QCOMPARE(male3->interval(), 30);
    QTRY_VERIFY_WITH_TIMEOUT(w.resultModel()->rowCount() >= 3, heduo::test::kEventDeadlineMs);  // the timer itself lists rows

    generate()->click();  // 2: pauses
    QCOMPARE(generate()->text(), QString("继续"));
    QVERIFY(!male3->isActive());
    w.resultModel()->flush();
    const QStringList paused = rows(*w.resultModel());
    QVERIFY(!paused.isEmpty());

    generate()->click();  // 3: resumes without clearing
    QCOMPARE(generate()->text(), QString("暂停"));
    QVERIFY(male3->isActive());
    tick(Timer::ThreeMale, 10);
    QCOMPARE(rows(*w.resultModel()).mid(0, paused.size()), paused);
    QVERIFY(generate()->isEnabled());

    // A sex change while running carries the run over to the girls' timer;
    // the caption keeps saying what a press does, and a pause stops the
    // names from arriving.
    child<QRadioButton>("单选框选择女")->click();
    auto* female3 = w.classicTimer(Timer::ThreeFemale);
    QVERIFY(!male3->isActive());
    QVERIFY(female3->isActive());
    QCOMPARE(generate()->text(), QString("暂停"));
    generate()->click();
    QCOMPARE(generate()->text(), QString("继续"));
    QVERIFY(!anyTimerActive(w));
    w.resultModel()->flush();
    const int pausedRows = w.resultModel()->rowCount();
    QCoreApplication::processEvents();  // no timer runs (above): whatever is queued comes now
    w.resultModel()->flush();
    QCOMPARE(w.resultModel()->rowCount(), pausedRows);  // nothing arrives while paused

    // A paused run stays paused across a change of length.
    child<QComboBox>("组合框设置名字个数")->setCurrentText("二字");
    QVERIFY(!anyTimerActive(w));
    QCOMPARE(generate()->text(), QString("继续"));
    generate()->click();
    QVERIFY(w.classicTimer(Timer::TwoFemale)->isActive());
    QCOMPARE(generate()->text(), QString("暂停"));
    child<QPushButton>("按钮停止")->click();
    QVERIFY(!anyTimerActive(w));
    QCOMPARE(generate()->text(), QString("生成"));
  }

  // The caption belongs to the page in view: elsewhere a press starts that
  // page's run; back on the first page it says again what the classic run
  // does next, which ran on meanwhile.
  void aTabSwitchKeepsTheRunAndItsCaption() {
    MainWindow& w = open();
    typeSurname("王");
    child<QRadioButton>("单选框选择男")->click();
    w.tabs()->setCurrentIndex(MainWindow::PageClassic);
    generate()->click();
    auto* male3 = w.classicTimer(Timer::ThreeMale);
    QVERIFY(male3->isActive());
    w.tabs()->setCurrentIndex(MainWindow::PageScore);
    QCOMPARE(generate()->text(), QString("生成"));
    QVERIFY(male3->isActive());
    w.tabs()->setCurrentIndex(MainWindow::PageClassic);
    QCOMPARE(generate()->text(), QString("暂停"));
    generate()->click();
    QCOMPARE(generate()->text(), QString("继续"));
    w.tabs()->setCurrentIndex(MainWindow::PageScore);
    w.tabs()->setCurrentIndex(MainWindow::PageClassic);
    QCOMPARE(generate()->text(), QString("继续"));
    QVERIFY(!anyTimerActive(w));
  }

  // The status line counts the rows of the page in view.
  void theCountIsThatOfThePageInView() {
    MainWindow& w = open();
    typeSurname("王");
    w.tabs()->setCurrentIndex(MainWindow::PageClassic);
    generate()->click();
    tick(Timer::ThreeMale, 12);
    child<QPushButton>("按钮停止")->click();
    w.resultModel()->flush();
    const int rows = w.resultModel()->rowCount();
    QVERIFY(rows > 0);
    auto* count = child<QLabel>("生成数量");
    QCOMPARE(count->text(), QString("本页共 %1 个名字").arg(rows));
    w.tabs()->setCurrentIndex(MainWindow::PageScore);  // a page without a list
    QCOMPARE(count->text(), QString());
    w.tabs()->setCurrentIndex(MainWindow::PageClassic);
    QCOMPARE(count->text(), QString("本页共 %1 个名字").arg(rows));
  }

  void theLengthAndSexChooseTheTimer_data() {
    QTest::addColumn<bool>("female");
    QTest::addColumn<QString>("length");
    QTest::addColumn<int>("timer");
    QTest::newRow("boy, two") << false << "二字" << int(Timer::TwoMale);
    QTest::newRow("girl, two") << true << "二字" << int(Timer::TwoFemale);
    QTest::newRow("boy, three") << false << "三字" << int(Timer::ThreeMale);
    QTest::newRow("girl, three") << true << "三字" << int(Timer::ThreeFemale);
  }
  void theLengthAndSexChooseTheTimer() {
    QFETCH(bool, female);
    QFETCH(QString, length);
    QFETCH(int, timer);
    MainWindow& w = open();
    typeSurname("张");
    child<QRadioButton>(female ? "单选框选择女" : "单选框选择男")->click();
    child<QComboBox>("组合框设置名字个数")->setCurrentText(length);
    w.tabs()->setCurrentIndex(MainWindow::PageClassic);
    generate()->click();
    for (Timer t : {Timer::TwoMale, Timer::TwoFemale, Timer::ThreeMale, Timer::ThreeFemale})
      QCOMPARE(w.classicTimer(t)->isActive(), int(t) == timer);
    tick(Timer(timer), 200);
    const GbkText& pool = generate::SexPool(female ? generate::Sex::Female : generate::Sex::Male);
    for (const QString& row : rows(*w.resultModel())) {
      const auto name = gui::toGbk(rowName(row));
      QVERIFY(name);
      QCOMPARE(int(name->size()), length == "二字" ? 4 : 6);
      for (std::size_t i = 2; i < name->size(); i += 2)
        QVERIFY2(pool.find(name->substr(i, 2)) != std::string::npos, qPrintable(row));
    }
  }

  void onlyScoresAboveTheThresholdAreListed() {
    MainWindow& w = open();
    QVERIFY(w.openStore());  // scores use the store's three-talent readings
    typeSurname("王");
    child<QCheckBox>("选择框自定义分数")->click();
    child<QLineEdit>("编辑框分数")->setText("90");
    w.tabs()->setCurrentIndex(MainWindow::PageClassic);
    generate()->click();
    tick(Timer::ThreeMale, 3000);
    const QStringList listed = rows(*w.resultModel());
    QVERIFY(listed.size() > 20);
    for (const QString& row : listed) {
      QVERIFY2(rowScore(row) > 90, qPrintable(row));
      const auto name = gui::toGbk(rowName(row));
      QCOMPARE(engine::ScoreNameValue(*name), rowScore(row));  // the label is the name's real score
    }
  }

  void aCompoundFamilyNameGivesFourCharacterNames() {
    MainWindow& w = open();
    typeSurname("欧阳");
    w.tabs()->setCurrentIndex(MainWindow::PageClassic);
    generate()->click();
    tick(Timer::ThreeMale, 100);
    const QStringList listed = rows(*w.resultModel());
    QVERIFY(listed.size() > 50);
    for (const QString& row : listed) {
      QVERIFY2(row.startsWith("欧阳"), qPrintable(row));
      QCOMPARE(rowName(row).size(), 4);
    }
  }

  void aStoredFavouriteIsNeverListedByTheThreeCharacterTimer() {
    // Every name 王X玉 a draw from the girls' pool can make is a favourite,
    // except three: only those three can ever be listed.
    const auto all = engine::SplitChars(generate::FemalePool());
    std::vector<GbkText> favourites;
    std::set<QString> spared;
    for (int i = 1; i <= 212; ++i) {
      const GbkText name = G("王") + all[std::size_t(i)] + G("玉");
      if (i == 7 || i == 77 || i == 177) {
        spared.insert(U(name));
      } else {
        favourites.push_back(name);
      }
    }
    storeFavourites(favourites);

    MainWindow& w = open();
    QVERIFY(w.openStore());
    QCOMPARE(w.favouritesModel()->rowCount(), int(favourites.size()));  // listed into the favourites page
    QCOMPARE(w.favouritesModel()->row(0)[0], QString("0"));
    QCOMPARE(w.favouritesModel()->row(0)[1], U(favourites[0]));
    QVERIFY(rig_->state.seenNames.Contains(favourites[100]));

    typeSurname("王");
    child<QRadioButton>("单选框选择女")->click();
    child<QCheckBox>("选择框自定义名字")->click();
    child<QComboBox>("组合框名字限定字位数")->setCurrentText("3");
    w.tabs()->setCurrentIndex(MainWindow::PageClassic);
    generate()->click();
    tick(Timer::ThreeFemale, 4000);
    std::set<QString> listed;
    for (const QString& row : rows(*w.resultModel())) QVERIFY2(listed.insert(rowName(row)).second, qPrintable(row));
    QCOMPARE(listed, spared);

    // A later refresh finds nothing new and lists nothing twice.
    w.refreshFavourites();
    QCOMPARE(w.favouritesModel()->rowCount(), int(favourites.size()));
  }

  void theFamilyNameSurvivesARestart() {
    open();
    typeSurname("李");
    QCOMPARE(U(settings().Read(app::FamilyNameSection(), app::FamilyNameKey())), QString("李"));
    rig_->window.reset();

    test::WindowRig again(QString::fromStdString(rig_->dataFolder.string()));
    gui::MainWindow& w = again.open();
    QCOMPARE(again.child<QLineEdit>("编辑框_姓1")->text(), QString("李"));
    QCOMPARE(U(again.state.currentSurname.Get()), QString("李"));
    // The toolbar's conditional pages open at once with a restored name.
    w.toolbarAction("组合模式")->trigger();
    QCOMPARE(w.tabs()->currentIndex(), int(MainWindow::PageCombination));
  }

  // The birth boxes belong to the baby, not to the family name: typing a
  // family name leaves them alone, what they held is saved (typed or picked
  // from a list) and comes back at the next start.
  void theBirthDateSurvivesTheFamilyNameAndARestart() {
    open();
    auto* year = child<QComboBox>("组合框年1");
    auto* month = child<QComboBox>("组合框月1");
    year->lineEdit()->clear();
    typeText(year->lineEdit(), "2025");
    QCOMPARE(U(settings().Read(app::BirthDateSection(), G("年"))), QString("2025"));
    QCOMPARE(year->currentText(), QString("2025"));

    month->showPopup();
    QAbstractItemView* popup = month->view();
    QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), heduo::test::kEventDeadlineMs);
    const QRect item = popup->visualRect(popup->model()->index(2, 0));
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, item.center());
    QTRY_COMPARE_WITH_TIMEOUT(month->currentText(), QString("03"), heduo::test::kEventDeadlineMs);
    QCOMPARE(U(settings().Read(app::BirthDateSection(), G("月"))), QString("03"));

    typeSurname("赵");
    QCOMPARE(year->currentText(), QString("2025"));
    QCOMPARE(month->currentText(), QString("03"));
    surname()->clear();
    QCOMPARE(year->currentText(), QString("2025"));
    QCOMPARE(settings().Read(app::FamilyNameSection(), app::FamilyNameKey()), "");

    rig_->window.reset();
    test::WindowRig again(QString::fromStdString(rig_->dataFolder.string()));
    again.open();
    QCOMPARE(again.child<QComboBox>("组合框年1")->currentText(), QString("2025"));
    QCOMPARE(again.child<QComboBox>("组合框月1")->currentText(), QString("03"));
  }

  void badDatesAreExplainedInTheStatusLine_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("month 13") << "组合框月1" << "13" << "月份";
    QTest::newRow("letters in the year") << "组合框年1" << "abc" << "年份";
    QTest::newRow("hour 24") << "组合框时1" << "24" << "小时";
    QTest::newRow("minute 60") << "组合框分1" << "60" << "分钟";
    QTest::newRow("empty day") << "组合框日1" << "" << "日期";
  }
  void badDatesAreExplainedInTheStatusLine() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, mentions);
    MainWindow& w = open();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* group = child<QGroupBox>("宝宝生日");
    const int groupHeight = group->height();
    QLineEdit* edit = child<QComboBox>(box)->lineEdit();
    edit->clear();
    typeText(edit, text);
    emit edit->editingFinished();
    QVERIFY2(w.problemText().contains(mentions), qPrintable(w.problemText()));
    QVERIFY(w.problemText().startsWith("宝宝生日"));
    // The same line stands under the boxes, wide enough to be read, and
    // the boxes keep their size.
    auto* beside = child<QLabel>("日期提示");
    QCOMPARE(beside->text(), w.problemText());
    QTRY_VERIFY(beside->isVisible());
    QVERIFY2(beside->width() >= beside->fontMetrics().horizontalAdvance(beside->text()),
             qPrintable(QString("%1 px for %2").arg(beside->width()).arg(beside->text())));
    QCOMPARE(group->height(), groupHeight);
    // The typed text is kept and saved as typed; a correction clears the line.
    QCOMPARE(child<QComboBox>(box)->currentText(), text);
    edit->clear();
    typeText(edit, box == "组合框年1" ? "2020" : "05");
    QCOMPARE(w.problemText(), QString());
    QCOMPARE(beside->text(), QString());
    QVERIFY(beside->isHidden());
  }

  // A bad date kept from the last run is said at the start, beside the
  // boxes, without waiting for an edit.
  void aKeptBadDateIsSaidAtTheStart() {
    {
      MainWindow& w = open();
      QLineEdit* month = child<QComboBox>("组合框月1")->lineEdit();
      month->clear();
      typeText(month, "13");
      emit month->editingFinished();
      QVERIFY(!w.problemText().isEmpty());
    }
    rig_->window.reset();
    MainWindow& w = open();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(child<QComboBox>("组合框月1")->currentText(), QString("13"));
    auto* beside = child<QLabel>("日期提示");
    QTRY_VERIFY(beside->isVisible());
    QVERIFY2(beside->text().contains("月份"), qPrintable(beside->text()));
    QVERIFY(beside->width() >= beside->fontMetrics().horizontalAdvance(beside->text()));
  }

  void badGenerationInputIsRefusedWithAMessage_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("threshold");  // empty: the threshold box stays unchecked
    QTest::addColumn<QString>("fixed");      // empty: the fixed character stays unchecked
    QTest::addColumn<QString>("mentions");
    QTest::addColumn<QString>("focus");
    QTest::newRow("empty family name") << "" << "" << "" << "姓氏" << "编辑框_姓1";
    QTest::newRow("latin family name") << "Li" << "" << "" << "汉字" << "编辑框_姓1";
    QTest::newRow("threshold abc") << "王" << "ab" << "" << "评分" << "编辑框分数";
    QTest::newRow("two fixed characters") << "王" << "" << "玉石" << "一个汉字" << "编辑框限定字";
    QTest::newRow("latin fixed character") << "王" << "" << "y" << "一个汉字" << "编辑框限定字";
  }
  void badGenerationInputIsRefusedWithAMessage() {
    QFETCH(QString, family);
    QFETCH(QString, threshold);
    QFETCH(QString, fixed);
    QFETCH(QString, mentions);
    QFETCH(QString, focus);
    MainWindow& w = open();
    w.show();
    QVERIFY(heduo::test::waitExposed(&w));
    typeSurname(family);
    if (!threshold.isEmpty()) {
      child<QCheckBox>("选择框自定义分数")->click();
      child<QLineEdit>("编辑框分数")->setText(threshold);
    }
    if (!fixed.isEmpty()) {
      child<QCheckBox>("选择框自定义名字")->click();
      child<QLineEdit>("编辑框限定字")->setText(fixed);
    }
    w.tabs()->setCurrentIndex(MainWindow::PageClassic);
    generate()->click();
    QCOMPARE(int(rig_->dialogs.messages.size()), 1);
    QCOMPARE(rig_->dialogs.messages[0].caption, QString("信息："));
    QVERIFY2(rig_->dialogs.messages[0].text.contains(mentions), qPrintable(rig_->dialogs.messages[0].text));
    QCOMPARE(generate()->text(), QString("生成"));
    QVERIFY(!anyTimerActive(w));
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(focus));
  }

  void optionsBrokenWhileRunningPauseTheListingUntilCorrected() {
    MainWindow& w = open();
    typeSurname("王");
    w.tabs()->setCurrentIndex(MainWindow::PageClassic);
    child<QCheckBox>("选择框自定义分数")->click();
    generate()->click();
    child<QLineEdit>("编辑框分数")->setText("x");
    const int before = w.resultModel()->totalRows();
    tick(Timer::ThreeMale, 50);
    QCOMPARE(w.resultModel()->totalRows(), before);
    QVERIFY(w.problemText().contains("评分"));
    child<QLineEdit>("编辑框分数")->setText("0");
    tick(Timer::ThreeMale, 50);
    QVERIFY(w.resultModel()->totalRows() > before);
    QCOMPARE(w.problemText(), QString());
  }

  void restrictedClicksAppendToTheElementPools() {
    MainWindow& w = open();
    typeSurname("王");
    w.tabs()->setCurrentIndex(MainWindow::PageClassic);
    child<QCheckBox>("选择框第二个字")->click();
    child<QRadioButton>("单选框水1")->click();
    generate()->click();
    const GbkText once = rig_->state.elementPools.Text(engine::Element::Water);
    QVERIFY(!once.empty());
    generate()->click();  // the pause click fills again
    QCOMPARE(rig_->state.elementPools.Text(engine::Element::Water), once + once);
    generate()->click();
    tick(Timer::ThreeMale, 100);
    for (const QString& row : rows(*w.resultModel())) {
      const auto name = gui::toGbk(rowName(row));
      QCOMPARE(engine::ElementOf(name->substr(2, 2)), G("水"));
    }
  }

  void theFourthCharacterRestrictionChangesNoName() {
    // The same seed with and without the fourth restriction lists the same rows.
    QStringList runs[2];
    for (int withFourth = 0; withFourth < 2; ++withFourth) {
      test::WindowRig rig(dir_->path() + QString("/fourth%1").arg(withFourth));
      MainWindow& w = rig.open();
      rig.child<QLineEdit>("编辑框_姓1")->setText("王");
      if (withFourth) {
        rig.child<QCheckBox>("选择框第四个字")->click();
        rig.child<QRadioButton>("单选框水3")->click();
      }
      w.tabs()->setCurrentIndex(MainWindow::PageClassic);
      w.generateButton()->click();
      engine::random::Seed(99);
      for (int i = 0; i < 200; ++i) w.classicTick(Timer::ThreeMale);
      w.resultModel()->flush();
      runs[withFourth] = rows(*w.resultModel());
    }
    QVERIFY(runs[0].size() > 100);
    QCOMPARE(runs[1], runs[0]);
  }

  void aPageChangeResetsTheCaptionButKeepsTheTimer() {
    MainWindow& w = open();
    typeSurname("王");
    w.tabs()->setCurrentIndex(MainWindow::PageClassic);
    generate()->click();
    w.tabs()->setCurrentIndex(MainWindow::PageScore);
    QCOMPARE(generate()->text(), QString("生成"));
    QVERIFY(w.classicTimer(Timer::ThreeMale)->isActive());
    // A click on a page without a generation mode still saves the family name.
    Ini(settings()).Write(app::FamilyNameSection(), app::FamilyNameKey(), G("错"));
    generate()->click();
    QCOMPARE(U(settings().Read(app::FamilyNameSection(), app::FamilyNameKey())), QString("王"));
  }

  void theFirstClickLeavesTheIntroductionForGood() {
    MainWindow& w = open();
    typeSurname("王");
    QCOMPARE(w.tabs()->currentIndex(), int(MainWindow::PageIntroduction));
    generate()->click();
    QCOMPARE(w.tabs()->currentIndex(), int(MainWindow::PageClassic));
    QVERIFY(!w.tabs()->isTabVisible(MainWindow::PageIntroduction));
    QCOMPARE(generate()->text(), QString("暂停"));
  }

  void toolbarPagesFollowTheirConditions() {
    MainWindow& w = open();  // no saved family name: CurrentSurname is empty
    w.tabs()->setCurrentIndex(MainWindow::PageScore);
    for (const char* b : {"组合模式", "诗词模式", "古典名句", "取英文名", "取小名"}) {
      rig_->dialogs.messages.clear();
      w.toolbarAction(b)->trigger();
      QCOMPARE(w.tabs()->currentIndex(), int(MainWindow::PageScore));
      // It says why, as "生成" does, and puts the cursor where to type.
      QCOMPARE(int(rig_->dialogs.messages.size()), 1);
      QCOMPARE(rig_->dialogs.messages[0].text, QString("请先在“姓氏”框中输入宝宝的姓氏，再打开“%1”。").arg(b));
    }
    const struct {
      const char* button;
      int page;
    } always[] = {{"宝宝取名", 0}, {"生辰八字", 1}, {"名字评分", 3}, {"自选列表", 4}, {"取名知识", 5}, {"趣味工具", 6}};
    for (const auto& a : always) {
      w.toolbarAction(a.button)->trigger();
      QCOMPARE(w.tabs()->currentIndex(), a.page);
    }
    typeSurname("王");
    w.tabs()->setCurrentIndex(MainWindow::PageClassic);
    generate()->click();  // sets CurrentSurname
    // While "生成" is disabled (another mode running) only 组合模式 opens.
    generate()->setEnabled(false);
    w.tabs()->setCurrentIndex(MainWindow::PageScore);
    for (const char* b : {"诗词模式", "古典名句", "取英文名", "取小名"}) {
      w.statusBar()->clearMessage();
      w.toolbarAction(b)->trigger();
      QCOMPARE(w.tabs()->currentIndex(), int(MainWindow::PageScore));
      QVERIFY2(w.statusBar()->currentMessage().startsWith("正在生成名字"), qPrintable(w.statusBar()->currentMessage()));
    }
    w.toolbarAction("组合模式")->trigger();
    QCOMPARE(w.tabs()->currentIndex(), int(MainWindow::PageCombination));
    generate()->setEnabled(true);
    const struct {
      const char* button;
      int page;
    } conditional[] = {{"诗词模式", 8}, {"取英文名", 7}, {"取小名", 9}, {"古典名句", 10}};
    for (const auto& c : conditional) {
      w.toolbarAction(c.button)->trigger();
      QCOMPARE(w.tabs()->currentIndex(), c.page);
    }
  }

  void theExitQuestionGuardsBothWaysOut() {
    MainWindow& w = open();
    QVERIFY(w.openStore());
    w.show();
    QSignalSpy exits(&w, &MainWindow::exitConfirmed);
    rig_->dialogs.answer = false;
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QVERIFY(w.storeOpen());
    w.trayMenu()->actions()[2]->trigger();  // 退出
    QVERIFY(w.isVisible());
    QCOMPARE(exits.count(), 0);
    QCOMPARE(int(rig_->dialogs.questions.size()), 2);
    for (const auto& q : rig_->dialogs.questions) {
      QCOMPARE(q.caption, QString("询问?"));
      QCOMPARE(q.text, QString("您确定要退出程序吗?"));
    }
    rig_->dialogs.answer = true;
    w.trayMenu()->actions()[2]->trigger();
    QCOMPARE(exits.count(), 1);
    QVERIFY(!w.isVisible());
    QVERIFY(!w.storeOpen());
  }

  void withoutATrayMinimisingKeepsTheWindowReachable() {
    MainWindow& w = open();
    w.show();
    QVERIFY(heduo::test::waitExposed(&w));
    w.showMinimized();
    QCoreApplication::processEvents();  // the change of state is handled
    QVERIFY(w.isVisible());  // hidden only when a tray icon can bring it back
    w.restoreFromTray();
    QVERIFY(!w.isMinimized());
  }

  void aStoreThatCannotOpenIsReportedAndTheWindowStillWorks() {
    std::filesystem::create_directories(store::StoreFile(rig_->dataFolder));  // a folder where the file should be
    MainWindow& w = open();
    QVERIFY(!w.openStore());
    QCOMPARE(int(rig_->dialogs.messages.size()), 1);
    QVERIFY(rig_->dialogs.messages[0].text.contains("data.dll"));
    typeSurname("王");
    w.tabs()->setCurrentIndex(MainWindow::PageClassic);
    generate()->click();
    tick(Timer::ThreeMale, 20);
    QVERIFY(w.resultModel()->rowCount() > 0);
  }

  void theProgressSplashCountsPastAHundredAndClosesItself() {
    auto* splash = new gui::ProgressSplash;
    QCOMPARE(splash->size(), QSize(109, 73));
    QCOMPARE(splash->labelText(), QString("000%"));
    QCOMPARE(splash->timer().interval(), 10);
    QVERIFY(splash->timer().isActive());
    splash->show();
    QSignalSpy gone(splash, &QObject::destroyed);
    for (int i = 0; i < 150; ++i) splash->tick();
    QCOMPARE(splash->labelText(), QString("150%"));
    for (int i = 150; i < gui::ProgressSplash::kLastTick; ++i) splash->tick();
    QCOMPARE(splash->labelText(), QString("2000%"));
    QTRY_COMPARE_WITH_TIMEOUT(gone.count(), 1, heduo::test::kEventDeadlineMs);
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
