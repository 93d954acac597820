// The lunar clock tool's window, offscreen, on a clock the test steps and a
// stand-in for the computer (nothing here sets this machine's clock or
// powers it off): the five pages, the analog clock, world clocks, the card,
// the converters, the solar-term list, the clock-setting form, the timed
// tasks with their message boxes, and opening from the main window.
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "calendar/lunar_clock_logic.h"
#include "gui/lunar_clock_calendar.h"
#include "gui/lunar_clock_dial.h"
#include "gui/lunar_clock_window.h"
#include "gui/qt_text.h"
#include "gui_test_support.h"

Q_DECLARE_METATYPE(heduo::calendar::DateTime)

namespace {

using namespace heduo;
using calendar::DateTime;

// A clock that moves only when the test says so.
class SteppedClock : public calendar::TimeSource {
 public:
  calendar::DateTime Now() const override { return t; }
  calendar::DateTime t{2024, 3, 1, 10, 0, 0};
};

// Records what the tool asks of the computer; setting the clock moves the
// stepped clock, as it would move the real one.
class FakeMachine : public calendar::Machine {
 public:
  explicit FakeMachine(SteppedClock& c) : clock(c) {}
  void SetLocalTime(const calendar::DateTime& local) override {
    clockSets.push_back(local);
    clock.t = local;
  }
  void PowerOff() override { powerOffs.push_back(clock.t); }
  SteppedClock& clock;
  std::vector<calendar::DateTime> clockSets;
  std::vector<calendar::DateTime> powerOffs;
};

QString dt(const calendar::DateTime& t) { return gui::qs(calendar::dateTimeText(t)); }

// One tool window over the fakes.
struct Rig {
  explicit Rig(DateTime start = {2024, 3, 1, 10, 0, 0}) {
    clock.t = start;
    window = new gui::LunarClockWindow({&clock, &machine, &dialogs});
    window->show();
  }
  ~Rig() { delete window; }
  template <typename T>
  T* child(const QString& name) const {
    T* found = window->findChild<T*>(name);
    if (!found) qFatal("no control named %s", qPrintable(name));
    return found;
  }
  void click(const QString& name) const { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
  // Ticks once a second until `to`; calls `after` after every tick. Gives
  // up after as many ticks as there are seconds (a frozen clock never
  // gets there).
  void runTo(const calendar::DateTime& to, const std::function<void(const calendar::DateTime&)>& after = {}) {
    for (auto n = calendar::SecondsBetween(clock.t, to); n > 0 && clock.t < to; --n) {
      clock.t = calendar::AddSeconds(clock.t, 1);
      const calendar::DateTime t = clock.t;
      window->tick();
      if (after) after(t);
    }
  }
  QString text(const QString& name) const { return child<QLabel>(name)->text(); }

  SteppedClock clock;
  FakeMachine machine{clock};
  test::RecordingDialogs dialogs;
  QPointer<gui::LunarClockWindow> window;
};

QColor textColour(QLabel* label) { return label->palette().color(QPalette::WindowText); }

}  // namespace

class LunarClockWindowTest : public QObject {
  Q_OBJECT
 private slots:
  // --------------------------------------------------------------- window

  void opensWithItsPagesDefaultsAndTimers() {
    Rig rig({2024, 3, 1, 23, 55, 7});
    auto* w = rig.window.data();
    QCOMPARE(w->windowTitle(), QString("农历时钟工具"));
    QVERIFY(w->isWindow());
    QCOMPARE(w->windowModality(), Qt::NonModal);
    QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
    QTabWidget* tabs = w->tabs();
    QCOMPARE(tabs->objectName(), QString("万年历选择夹"));
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
    QCOMPARE(texts, (QStringList{"农历", "公历", "日历牌", "时间", "事务"}));
    QCOMPARE(w->clockTimer()->interval(), 1000);
    QCOMPARE(w->cardTimer()->interval(), 60000);
    QVERIFY(w->clockTimer()->isActive() && w->cardTimer()->isActive());
    QVERIFY(w->tracking());

    // The task boxes start from now: the reminder an hour on (past
    // midnight here), the shutdown ten minutes on.
    QCOMPARE(rig.child<QLineEdit>("编辑框2")->text(), QString("2024年3月1日23时55分7秒"));
    QCOMPARE(rig.child<QLineEdit>("编辑框7")->text(), QString("2024年3月1日23时55分7秒"));
    QCOMPARE(rig.child<QLineEdit>("编辑框4")->text(), QString("2024年3月2日0时55分7秒"));
    QCOMPARE(rig.child<QLineEdit>("编辑框6")->text(), QString("2024年3月2日0时5分7秒"));
    QCOMPARE(rig.child<QLineEdit>("编辑框3")->text(), QString("50"));
    QCOMPARE(rig.child<QLineEdit>("编辑框5")->text(), QString("现在有一件重要的事情要办!"));
    for (const char* box : {"选择框1", "选择框2", "选择框3", "选择框4"}) QVERIFY(!rig.child<QCheckBox>(box)->isChecked());
    // The converters and the calendars start at now, too.
    const QStringList hms{"23", "55", "7"};
    QCOMPARE((QStringList{rig.child<QLineEdit>("公历时编辑框")->text(), rig.child<QLineEdit>("公历分编辑框")->text(),
                          rig.child<QLineEdit>("公历秒编辑框")->text()}),
             hms);
    QCOMPARE((QStringList{rig.child<QLineEdit>("公历时1")->text(), rig.child<QLineEdit>("公历分1")->text(),
                          rig.child<QLineEdit>("公历秒1")->text()}),
             hms);
    QCOMPARE(rig.child<QDateEdit>("公历日期框")->date(), QDate(2024, 3, 1));
    QCOMPARE(rig.child<QDateEdit>("公历日期框1")->date(), QDate(2024, 3, 1));
    QCOMPARE(w->lunarCalendar()->selectedDate(), QDate(2024, 3, 1));
    QCOMPARE(rig.child<QCalendarWidget>("月历1")->selectedDate(), QDate(2024, 3, 1));

    // One size on every page, with room for the largest page; the window
    // cannot be resized.
    const QSize tabSize = gui::LunarClockWindow::tabSize();
    QCOMPARE(tabSize, QSize(410, 326));
    for (int page : {3, 1, 4, 2, 0}) {
      tabs->setCurrentIndex(page);
      QVERIFY(tabSize.expandedTo(gui::LunarClockWindow::pageSize(page)) == tabSize);
      QCOMPARE(tabs->size(), tabSize);
      QCOMPARE(w->size(), tabSize + QSize(14, 14));
      QCOMPARE(w->minimumSize(), w->maximumSize());
    }
    QCOMPARE(gui::LunarClockWindow::pageSize(0), QSize(380, 326));
    QCOMPARE(gui::LunarClockWindow::pageSize(3), QSize(410, 312));
  }

  void closingEndsTheWindowAndItsTimers() {
    Rig rig;
    QPointer<QTimer> timer = rig.window->clockTimer();
    rig.window->close();
    QVERIFY(timer.isNull() || !timer->isActive());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(rig.window.isNull());
    QVERIFY(timer.isNull());
  }

  // ---------------------------------------------------------------- 时间

  void analogClockHands_data() {
    QTest::addColumn<calendar::DateTime>("now");
    QTest::addColumn<QPoint>("hourEnd");
    QTest::addColumn<QPoint>("minuteEnd");
    QTest::addColumn<QPoint>("secondEnd");
    QTest::addColumn<QPoint>("tailEnd");
    // Hands of 29, 41 and 47 pixels and a tail of 13 from (80, 80).
    QTest::newRow("12:00:00 all up") << calendar::DateTime{2024, 3, 1, 12, 0, 0} << QPoint(80, 51) << QPoint(80, 39)
                                     << QPoint(80, 33) << QPoint(80, 93);
    QTest::newRow("15:00:00 hour right") << calendar::DateTime{2024, 3, 1, 15, 0, 0} << QPoint(109, 80) << QPoint(80, 39)
                                         << QPoint(80, 33) << QPoint(80, 93);
    // 288°: 29·cos 288° = 8.96, 29·sin 288° = −27.58, cut to whole pixels.
    QTest::newRow("12:36:00 hour 18° on") << calendar::DateTime{2024, 3, 1, 12, 36, 0} << QPoint(88, 52) << QPoint(55, 113)
                                          << QPoint(80, 33) << QPoint(80, 93);
    QTest::newRow("21:45:15") << calendar::DateTime{2024, 3, 1, 21, 45, 15} << QPoint(52, 69) << QPoint(39, 80)
                              << QPoint(127, 80) << QPoint(67, 80);
  }

  void analogClockHands() {
    QFETCH(calendar::DateTime, now);
    QFETCH(QPoint, hourEnd);
    QFETCH(QPoint, minuteEnd);
    QFETCH(QPoint, secondEnd);
    QFETCH(QPoint, tailEnd);
    Rig rig({2024, 3, 1, 8, 0, 0});
    rig.window->tabs()->setCurrentIndex(gui::LunarClockWindow::PageTime);
    rig.clock.t = now;
    rig.window->tick();
    gui::ClockCanvas* canvas = rig.window->clockCanvas();
    QCOMPARE(canvas->size(), QSize(160, 160));
    QCOMPARE((QList<int>{canvas->hour(), canvas->minute(), canvas->second()}), (QList<int>{now.hour, now.minute, now.second}));
    const auto hands = canvas->hands();
    const auto point = [](const calendar::Pixel& p) { return QPoint(p.x, p.y); };
    QCOMPARE(point(hands.hour.to), hourEnd);
    QCOMPARE(point(hands.minute.to), minuteEnd);
    QCOMPARE(point(hands.second.to), secondEnd);
    QCOMPARE(point(hands.tail.to), tailEnd);

    // And that is what is painted: black hands, the orange second hand,
    // the grey hub, over the dial picture.
    const QImage image = canvas->grab().toImage();
    const auto colour = [&image](QPoint p) { return QColor(image.pixel(p)); };
    const QPoint centre(80, 80);
    // The wide black hands show beside the thin orange one where they
    // overlap it: look within one pixel of their ends.
    const auto blackNear = [&](QPoint p) {
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          if (colour(p + QPoint(dx, dy)) == QColor(Qt::black)) return true;
      return false;
    };
    QVERIFY(blackNear(hourEnd));
    QVERIFY(blackNear(minuteEnd));
    QCOMPARE(colour(secondEnd), QColor(255, 128, 0));
    QCOMPARE(colour(tailEnd), QColor(255, 128, 0));
    QCOMPARE(colour(centre), QColor(96, 96, 96));
    QCOMPARE(colour(QPoint(80, 77)), QColor(192, 192, 192));  // the hub's outline, above the centre
    // The dial: its rim is green, its corners are the page behind it.
    const QColor rim = colour(QPoint(80, 12));
    QVERIFY2(rim.green() > rim.red() + 30, qPrintable(rim.name()));
  }

  void worldClocksAndTimeZones() {
    Rig rig({2024, 3, 1, 5, 0, 0});
    rig.window->tick();
    QCOMPARE(rig.text("标签5"), QString("2024年3月1日5时 星期五"));
    QCOMPARE(rig.text("标签6"), QString("2024年2月29日21时 星期四"));
    QCOMPARE(rig.text("标签7"), QString("2024年2月29日13时 星期四"));
    QCOMPARE(rig.text("标签10"), QString("2024年2月29日16时 星期四"));
    rig.runTo({2024, 3, 1, 5, 0, 30});
    QCOMPARE(rig.text("标签6"), QString("2024年2月29日21时0分30秒 星期四"));
    auto* zones = rig.child<QComboBox>("组合框1");
    QCOMPARE(zones->count(), 78);
    QCOMPARE(zones->currentText(), QString("(GMT+08:00)北京，重庆，香港特别行政区，乌鲁木齐"));
    QCOMPARE(zones->itemText(0), QString("(GMT-12:00) 日界线西"));
    zones->setCurrentIndex(0);  // no effect on the clocks
    rig.window->tick();
    QCOMPARE(rig.text("标签5"), QString("2024年3月1日5时0分30秒 星期五"));
  }

  void settingTheClock() {
    Rig rig({2024, 3, 1, 10, 0, 0});
    rig.window->tabs()->setCurrentIndex(gui::LunarClockWindow::PageTime);
    auto* edit = rig.child<QPushButton>("按钮11");
    auto* cancel = rig.child<QPushButton>("按钮1");
    auto* confirm = rig.child<QPushButton>("按钮9");
    auto* date = rig.child<QDateEdit>("公历日期框1");
    auto* hour = rig.child<QLineEdit>("公历时编辑框1");
    auto* minute = rig.child<QLineEdit>("公历分编辑框1");
    auto* second = rig.child<QLineEdit>("公历秒编辑框1");
    const auto idle = [&] {
      return edit->isEnabled() && !cancel->isEnabled() && !confirm->isEnabled() && !date->isEnabled() &&
             hour->isReadOnly() && rig.window->tracking();
    };
    QVERIFY(idle());
    rig.runTo({2024, 3, 1, 10, 0, 5});
    QCOMPARE((QStringList{hour->text(), minute->text(), second->text()}), (QStringList{"10", "0", "5"}));

    // Editing: the boxes stop following the time and the hands show what
    // is typed.
    QTest::mouseClick(edit, Qt::LeftButton);
    QVERIFY(!rig.window->tracking());
    QVERIFY(!edit->isEnabled() && cancel->isEnabled() && confirm->isEnabled() && date->isEnabled());
    QVERIFY(!hour->isReadOnly());
    hour->selectAll();
    QTest::keyClicks(hour, "3");
    minute->selectAll();
    QTest::keyClicks(minute, "36");
    rig.runTo({2024, 3, 1, 10, 0, 8});
    QCOMPARE(hour->text(), QString("3"));
    QCOMPARE(rig.window->clockCanvas()->hour(), 3);
    QCOMPARE(rig.window->clockCanvas()->minute(), 36);
    QCOMPARE(rig.window->clockCanvas()->second(), 5);
    QCOMPARE(rig.window->clockCanvas()->hands().hour.to, calendar::HandEnd(160, 160, 3 * (30 + 6 - 30), calendar::kHourHandInset));

    // Cancelled: nothing is set, the boxes follow the time again.
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(idle());
    rig.window->tick();
    QCOMPARE(hour->text(), QString("10"));
    QVERIFY(rig.machine.clockSets.empty());

    // Confirmed: the computer's clock is set to the date and time typed.
    QTest::mouseClick(edit, Qt::LeftButton);
    date->setDate(QDate(2024, 5, 6));
    for (auto [box, value] : {std::pair{hour, "8"}, std::pair{minute, "09"}, std::pair{second, "10"}}) {
      box->selectAll();
      QTest::keyClicks(box, value);
    }
    // First a plain warning; No sets nothing and keeps the form open.
    rig.dialogs.answer = false;
    QTest::mouseClick(confirm, Qt::LeftButton);
    QCOMPARE(rig.dialogs.questions.size(), std::size_t{1});
    QVERIFY2(rig.dialogs.questions[0].text.contains("2024年5月6日8时9分10秒") &&
                 rig.dialogs.questions[0].text.contains("这台电脑的系统日期和时间"),
             qPrintable(rig.dialogs.questions[0].text));
    QCOMPARE(rig.dialogs.questions[0].icon, gui::Dialogs::Icon::Warning);
    QVERIFY(rig.machine.clockSets.empty());
    QVERIFY(confirm->isEnabled() && !rig.window->tracking());
    rig.dialogs.answer = true;
    QTest::mouseClick(confirm, Qt::LeftButton);
    QCOMPARE(rig.machine.clockSets.size(), std::size_t{1});
    QCOMPARE(dt(rig.machine.clockSets[0]), QString("2024年5月6日8时9分10秒"));
    QVERIFY(idle());
    QCOMPARE((QList<int>{rig.window->clockCanvas()->hour(), rig.window->clockCanvas()->minute(),
                         rig.window->clockCanvas()->second()}),
             (QList<int>{8, 9, 10}));

    // A time that is not one is not set.
    QTest::mouseClick(edit, Qt::LeftButton);
    minute->clear();
    QTest::mouseClick(confirm, Qt::LeftButton);
    QCOMPARE(rig.machine.clockSets.size(), std::size_t{1});

    // Leaving the page while editing: back on it, the form is idle and the
    // clock follows the time again.
    QTest::mouseClick(edit, Qt::LeftButton);
    hour->selectAll();
    QTest::keyClicks(hour, "1");
    rig.window->tabs()->setCurrentIndex(gui::LunarClockWindow::PageTasks);
    rig.window->tabs()->setCurrentIndex(gui::LunarClockWindow::PageTime);
    QVERIFY(idle());
    rig.window->tick();
    QCOMPARE(rig.window->clockCanvas()->hour(), rig.clock.t.hour);
  }

  // -------------------------------------------------------------- 日历牌

  void cardTextsAndWeekendColours_data() {
    QTest::addColumn<calendar::DateTime>("now");
    QTest::addColumn<QString>("yearMonth");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("weekday");
    QTest::addColumn<QString>("lunar");
    QTest::addColumn<QColor>("dayColour");
    QTest::addColumn<QColor>("weekdayColour");
    const QColor red(255, 0, 0), teal(0, 128, 128), black(0, 0, 0);
    QTest::newRow("Saturday") << calendar::DateTime{2024, 3, 2, 9, 5, 0} << "2024年3月" << "2" << "星期六"
                              << "农历:二零二四年正月廿二" << red << red;
    QTest::newRow("Sunday") << calendar::DateTime{2024, 2, 11, 9, 5, 0} << "2024年2月" << "11" << "星期日"
                            << "农历:二零二四年正月初二" << red << red;
    QTest::newRow("Wednesday") << calendar::DateTime{2024, 2, 28, 9, 5, 0} << "2024年2月" << "28" << "星期三"
                               << "农历:二零二四年正月十九" << teal << black;
    QTest::newRow("Friday") << calendar::DateTime{2024, 2, 9, 23, 59, 0} << "2024年2月" << "9" << "星期五"
                            << "农历:二零二三年腊月三十" << teal << black;
  }

  void cardTextsAndWeekendColours() {
    QFETCH(calendar::DateTime, now);
    QFETCH(QString, yearMonth);
    QFETCH(QString, day);
    QFETCH(QString, weekday);
    QFETCH(QString, lunar);
    QFETCH(QColor, dayColour);
    QFETCH(QColor, weekdayColour);
    // Opened on the day before, the card follows the clock on its refresh.
    Rig rig(calendar::AddSeconds(now, -86400));
    rig.window->tabs()->setCurrentIndex(gui::LunarClockWindow::PageCard);
    QVERIFY(rig.text("透明标签2") != day);
    rig.clock.t = now;
    rig.window->refreshCard();
    rig.window->tick();
    QCOMPARE(rig.text("透明标签1"), yearMonth);
    QCOMPARE(rig.text("透明标签2"), day);
    QCOMPARE(rig.text("透明标签3"), weekday);
    QCOMPARE(rig.text("透明标签5"), lunar);
    QVERIFY(rig.text("透明标签6").startsWith("四柱:"));
    QCOMPARE(rig.text("透明标签6"), "四柱:" + gui::qs(calendar::PillarsText(now)));
    QCOMPARE(rig.text("透明标签4"), QString("%1:%2:00").arg(now.hour, 2, 10, QChar('0')).arg(now.minute, 2, 10, QChar('0')));
    QCOMPARE(textColour(rig.child<QLabel>("透明标签2")), dayColour);
    QCOMPARE(textColour(rig.child<QLabel>("透明标签3")), weekdayColour);
  }

  void cardButtonsConvertersAndSolarTerms() {
    Rig rig({2024, 3, 1, 10, 0, 0});
    rig.window->tabs()->setCurrentIndex(gui::LunarClockWindow::PageCard);
    auto* card = rig.child<QFrame>("图片框4");
    auto* converter = rig.child<QFrame>("图片框5");
    auto* terms = rig.child<QListWidget>("选择列表框1");
    QVERIFY(card->isVisible() && !converter->isVisible() && !terms->isVisible());

    // "四柱 " switches to the converters and back.
    rig.click("按钮8");
    QVERIFY(converter->isVisible() && !card->isVisible());
    QCOMPARE(converter->geometry(), card->geometry());
    rig.click("按钮8");
    QVERIFY(!converter->isVisible() && card->isVisible());
    rig.click("按钮8");

    // Gregorian converter: the pillars change at 立春 2000, 20:40:23.
    rig.child<QDateEdit>("公历日期框")->setDate(QDate(2000, 2, 4));
    rig.child<QLineEdit>("公历时编辑框")->setText("20");
    rig.child<QLineEdit>("公历分编辑框")->setText("40");
    rig.child<QLineEdit>("公历秒编辑框")->setText("23");
    QCOMPARE(rig.child<QLineEdit>("公历柱编辑框")->text(), QString("庚辰 戊寅 壬辰 庚戌"));
    rig.child<QLineEdit>("公历秒编辑框")->setText("22");
    QCOMPARE(rig.child<QLineEdit>("公历柱编辑框")->text(), QString("己卯 丁丑 壬辰 庚戌"));
    // Lunar converter: the picker's date, with its lunar date beside it.
    auto* picker = rig.child<gui::LunarDatePicker>("农历日期框1");
    picker->setDate(QDate(2020, 5, 23));
    rig.child<QLineEdit>("公历时1")->setText("23");
    rig.child<QLineEdit>("公历分1")->setText("30");
    QCOMPARE(rig.text("透明标签11"), QString("农历日期:2020年4月1日"));
    QCOMPARE(rig.child<QLineEdit>("立春编辑框3")->text(),
             gui::qs(calendar::PillarsText({2020, 5, 24, 0, 30, 0})));  // 23:30 counts to the next day
    // The picker's drop-down is the lunar month calendar; a click there sets
    // the date.
    picker->showPopup();
    QVERIFY(picker->popup()->isVisible());
    QCOMPARE(picker->calendar()->view(), static_cast<int>(gui::LunarMonthCalendar::LunarView));
    const QDate target(2020, 6, 1);
    QTest::mouseClick(picker->calendar(), Qt::LeftButton, {}, picker->calendar()->cellRect(target).center());
    QVERIFY(!picker->popup()->isVisible());
    QCOMPARE(picker->date(), target);
    QCOMPARE(rig.text("透明标签11"), QString("农历日期:2020年4月10日"));

    // "节气 " lists the terms of the year selected in the lunar calendar.
    rig.window->lunarCalendar()->setSelectedDate(QDate(2024, 8, 8));
    rig.click("按钮7");
    QVERIFY(terms->isVisible() && !converter->isVisible());
    QCOMPARE(terms->count(), 24);
    QCOMPARE(terms->item(0)->text(), gui::qs(calendar::solarTermName(1)) + ":" + dt(calendar::solarTermMoment(2024, 1)));
    QVERIFY2(terms->item(0)->text().startsWith("立春:2024年2月4日16时2"), qPrintable(terms->item(0)->text()));
    QVERIFY(terms->item(22)->text().startsWith("小寒:2024年1月"));
    QVERIFY(terms->item(23)->text().startsWith("大寒:2024年1月"));
    rig.click("按钮7");
    QVERIFY(!terms->isVisible());
    rig.click("按钮7");
    QVERIFY(terms->isVisible());

    // "刷新 " brings the card back.
    rig.click("按钮10");
    QVERIFY(card->isVisible() && !converter->isVisible() && !terms->isVisible());
  }

  // ---------------------------------------------------------------- 农历

  void lunarCalendarPage() {
    Rig rig({2024, 2, 10, 9, 0, 0});
    gui::LunarMonthCalendar* cal = rig.window->lunarCalendar();
    QCOMPARE(cal->objectName(), QString("农历月历1"));
    QCOMPARE(cal->view(), static_cast<int>(gui::LunarMonthCalendar::GregorianView));
    QCOMPARE(cal->title(), QString("2024年2月  甲辰龙年"));
    const auto cellOf = [cal](const QDate& d) {
      for (const auto& c : cal->cells())
        if (c.date == d) return c;
      return gui::LunarMonthCalendar::Cell{};
    };
    // Gregorian view: the day over its lunar name, terms and month starts.
    QCOMPARE(cal->cells().size(), std::size_t{42});
    QCOMPARE(cal->cells().front().date, QDate(2024, 1, 28));  // the Sunday before 1 February
    QCOMPARE(cellOf({2024, 2, 4}).detail, QString("立春"));
    QVERIFY(cellOf({2024, 2, 4}).term);
    QCOMPARE(cellOf({2024, 2, 10}).detail, QString("正月"));
    QVERIFY(cellOf({2024, 2, 10}).monthStart);
    QCOMPARE(cellOf({2024, 2, 11}).main, QString("11"));
    QCOMPARE(cellOf({2024, 2, 11}).detail, QString("初二"));
    QVERIFY(!cellOf({2024, 3, 1}).inMonth);

    // Lunar view: the lunar month 正月 2024, 10 February to 9 March.
    QTest::mouseClick(rig.child<QRadioButton>("农历视图"), Qt::LeftButton);
    QCOMPARE(cal->view(), static_cast<int>(gui::LunarMonthCalendar::LunarView));
    QVERIFY(cal->title().contains("正月(小)"));
    int inMonth = 0;
    for (const auto& c : cal->cells()) inMonth += c.inMonth;
    QCOMPARE(inMonth, 29);
    QCOMPARE(cellOf({2024, 2, 10}).main, QString("初一"));
    QCOMPARE(cellOf({2024, 3, 9}).main, QString("廿九"));
    QCOMPARE(cellOf({2024, 2, 19}).detail, QString("雨水"));
    QCOMPARE(cellOf({2024, 2, 20}).detail, QString("2/20"));
    cal->showNextMonth();
    QCOMPARE(cal->selectedDate(), QDate(2024, 3, 10));  // 二月初一
    cal->setSelectedDate(QDate(2020, 5, 23));
    QVERIFY2(cal->title().contains("闰四月"), qPrintable(cal->title()));
    QTest::mouseClick(rig.child<QRadioButton>("公历视图"), Qt::LeftButton);
    QCOMPARE(cal->view(), static_cast<int>(gui::LunarMonthCalendar::GregorianView));

    // Selecting: a click, and dates outside 1901–2049 are ignored.
    QTest::mouseClick(cal, Qt::LeftButton, {}, cal->cellRect(QDate(2020, 5, 14)).center());
    QCOMPARE(cal->selectedDate(), QDate(2020, 5, 14));
    QCOMPARE(cal->selectedLunarDate()->month, 4);
    QVERIFY(!cal->selectedLunarDate()->leap);
    cal->setSelectedDate(QDate(1900, 12, 31));
    cal->setSelectedDate(QDate(2050, 1, 1));
    QCOMPARE(cal->selectedDate(), QDate(2020, 5, 14));
    rig.click("按钮2");  // 今天
    QCOMPARE(cal->selectedDate(), QDate(2024, 2, 10));

    // The explanatory text takes the calendar's place and gives it back.
    auto* notes = rig.child<QPlainTextEdit>("编辑框农历");
    QVERIFY(!notes->isVisible());
    rig.click("按钮公历说明");
    QVERIFY(notes->isVisible() && !cal->isVisible());
    QCOMPARE(notes->geometry(), cal->geometry());
    QVERIFY(notes->toPlainText().startsWith("    中国是世界上最古老的文明国家之一，农历又称阴历、太阴历，"));
    QCOMPARE(notes->textCursor().position(), 0);
    rig.click("按钮公历说明");
    QVERIFY(!notes->isVisible() && cal->isVisible());
  }

  void gregorianPage() {
    Rig rig({2024, 2, 10, 9, 0, 0});
    rig.window->tabs()->setCurrentIndex(gui::LunarClockWindow::PageGregorian);
    auto* cal = rig.child<QCalendarWidget>("月历1");
    auto* notes = rig.child<QPlainTextEdit>("编辑框公历");
    auto* n = rig.child<QLineEdit>("编辑框1");
    auto* months = rig.child<QComboBox>("组合框2");
    QCOMPARE(n->text(), QString("N"));
    QCOMPARE(months->count(), 12);
    QCOMPARE(months->itemText(11), QString("十二月"));
    // They do nothing, and say so instead of seeming to work.
    for (QWidget* unused : std::initializer_list<QWidget*>{n, months}) {
      QVERIFY(!unused->isEnabled());
      QVERIFY(unused->toolTip().contains("不起作用"));
    }
    rig.click("按钮4");
    QVERIFY(notes->isVisible() && !n->isVisible() && !months->isVisible());
    QCOMPARE(notes->geometry(), cal->geometry());
    QVERIFY(notes->toPlainText().startsWith("    公历传自欧洲，又称阳历，公元，西元，"));
    rig.click("按钮4");
    QVERIFY(!notes->isVisible() && n->isVisible() && months->isVisible());
    cal->setSelectedDate(QDate(2001, 1, 1));
    rig.click("按钮4");
    rig.click("按钮5");  // 今天: the text goes, the calendar shows today
    QVERIFY(!notes->isVisible());
    QCOMPARE(cal->selectedDate(), QDate(2024, 2, 10));
  }

  // ---------------------------------------------------------------- 事务

  void restReminderSequence_data() {
    QTest::addColumn<QString>("changeTo");  // the interval typed after the first reminder
    QTest::addColumn<QStringList>("fired");
    QTest::addColumn<QStringList>("texts");
    const QString t50 = "你已经在电脑前面连续工作50分钟了，为了保护眼睛\n和你的身体，请注意休息！";
    const QString t30 = "你已经在电脑前面连续工作30分钟了，为了保护眼睛\n和你的身体，请注意休息！";
    QTest::newRow("every 50 minutes") << QString() << QStringList{"10:50:00", "11:40:00"} << QStringList{t50, t50};
    QTest::newRow("30 after the first") << QString("30") << QStringList{"10:50:00", "11:00:00", "11:30:00"}
                                        << QStringList{t50, t30, t30};
  }

  void restReminderSequence() {
    QFETCH(QString, changeTo);
    QFETCH(QStringList, fired);
    QFETCH(QStringList, texts);
    Rig rig({2024, 3, 1, 10, 0, 0});
    rig.window->tabs()->setCurrentIndex(gui::LunarClockWindow::PageTasks);
    QCOMPARE(rig.child<QLineEdit>("编辑框2")->text(), QString("2024年3月1日10时"));
    rig.child<QCheckBox>("选择框1")->setChecked(true);
    rig.click("按钮3");
    auto* bar = rig.child<QProgressBar>("进度条1");
    QCOMPARE(bar->maximum(), 3000);

    QStringList when;
    int barAt2500 = -1;
    std::size_t seen = 0;
    rig.runTo({2024, 3, 1, 11, 45, 0}, [&](const calendar::DateTime& t) {
      if (t == calendar::DateTime{2024, 3, 1, 10, 25, 0}) barAt2500 = bar->value();
      if (rig.dialogs.messages.size() != seen) {
        seen = rig.dialogs.messages.size();
        when << QString::asprintf("%02d:%02d:%02d", t.hour, t.minute, t.second);
        // Right after the first box the person types another interval.
        if (seen == 1 && !changeTo.isEmpty()) rig.child<QLineEdit>("编辑框3")->setText(changeTo);
      }
    });
    QCOMPARE(barAt2500, 1500);
    QCOMPARE(when, fired);
    for (std::size_t i = 0; i < rig.dialogs.messages.size(); ++i) {
      QCOMPARE(rig.dialogs.messages[i].caption, QString("休息一会吧！"));
      QCOMPARE(rig.dialogs.messages[i].text, texts[static_cast<int>(i)]);
      QCOMPARE(rig.dialogs.messages[i].icon, gui::Dialogs::Icon::Information);
    }
    QVERIFY(rig.machine.powerOffs.empty() && rig.machine.clockSets.empty());
  }

  void oneTimeReminder() {
    {  // Due in an hour: once, at its second, with the text typed.
      Rig rig({2024, 3, 1, 10, 0, 0});
      rig.child<QCheckBox>("选择框2")->setChecked(true);
      rig.child<QLineEdit>("编辑框5")->setText("给宝宝起名字");
      rig.click("按钮3");
      QCOMPARE(rig.child<QProgressBar>("进度条2")->maximum(), 3600);
      std::vector<calendar::DateTime> at;
      rig.runTo({2024, 3, 1, 12, 0, 0}, [&](const calendar::DateTime& t) {
        if (rig.dialogs.messages.size() > at.size()) at.push_back(t);
      });
      QCOMPARE(static_cast<int>(rig.dialogs.messages.size()), 1);
      QCOMPARE(dt(at.at(0)), QString("2024年3月1日11时"));
      QCOMPARE(rig.dialogs.messages[0].caption, QString("别忘了！"));
      QCOMPARE(rig.dialogs.messages[0].text, QString("给宝宝起名字"));
      QVERIFY(!rig.window->schedule().Active(calendar::Task::Once));
      QCOMPARE(rig.child<QProgressBar>("进度条2")->value(), 0);
    }
    {  // Already past: never, while its bar keeps counting.
      Rig rig({2024, 3, 1, 10, 0, 0});
      rig.child<QCheckBox>("选择框2")->setChecked(true);
      rig.child<QLineEdit>("编辑框4")->setText("2024年3月1日9时59分59秒");
      rig.click("按钮3");
      rig.runTo({2024, 3, 1, 10, 30, 0});
      QVERIFY(rig.dialogs.messages.empty());
      QVERIFY(rig.window->schedule().Active(calendar::Task::Once));
      QCOMPARE(rig.window->schedule().ProgressOf(calendar::Bar::Once).value, 1800);
    }
  }

  void shutdownAndFrozenClock() {
    {  // Warned first: No unticks the shutdown and it never comes; the
       // other tasks start all the same.
      Rig rig({2024, 3, 1, 10, 0, 0});
      rig.child<QCheckBox>("选择框1")->setChecked(true);
      rig.child<QCheckBox>("选择框3")->setChecked(true);
      rig.dialogs.answer = false;
      rig.click("按钮3");
      QCOMPARE(rig.dialogs.questions.size(), std::size_t{1});
      QVERIFY2(rig.dialogs.questions[0].text.contains("2024年3月1日10时10分") &&
                   rig.dialogs.questions[0].text.contains("立即关机"),
               qPrintable(rig.dialogs.questions[0].text));
      QVERIFY(!rig.child<QCheckBox>("选择框3")->isChecked());
      QVERIFY(rig.window->schedule().Active(calendar::Task::Rest));
      rig.runTo({2024, 3, 1, 10, 30, 0});
      QVERIFY(rig.machine.powerOffs.empty());
    }
    {  // Not cancelled: the power-off is asked for once, at its second.
      Rig rig({2024, 3, 1, 10, 0, 0});
      rig.child<QCheckBox>("选择框3")->setChecked(true);
      rig.dialogs.answer = true;
      rig.click("按钮3");
      QCOMPARE(rig.dialogs.questions.size(), std::size_t{1});
      QCOMPARE(rig.child<QProgressBar>("进度条3")->maximum(), 600);
      rig.runTo({2024, 3, 1, 10, 30, 0});
      QCOMPARE(static_cast<int>(rig.machine.powerOffs.size()), 1);
      QCOMPARE(dt(rig.machine.powerOffs[0]), QString("2024年3月1日10时10分"));
      QVERIFY(rig.dialogs.messages.empty());
    }
    {  // Cancelled five minutes before: the boxes are unticked and the
       // power-off is never asked for.
      Rig rig({2024, 3, 1, 10, 0, 0});
      rig.child<QCheckBox>("选择框1")->setChecked(true);
      rig.child<QCheckBox>("选择框3")->setChecked(true);
      rig.dialogs.answer = true;
      rig.click("按钮3");
      rig.runTo({2024, 3, 1, 10, 5, 0});
      QCOMPARE(rig.child<QProgressBar>("进度条3")->value(), 300);
      rig.click("按钮6");
      for (const char* box : {"选择框1", "选择框2", "选择框3", "选择框4"}) QVERIFY(!rig.child<QCheckBox>(box)->isChecked());
      rig.runTo({2024, 3, 1, 11, 0, 0});
      QVERIFY(rig.machine.powerOffs.empty());
      QVERIFY(rig.dialogs.messages.empty());  // the rest reminder stopped as well
      QVERIFY(!rig.window->schedule().AnyActive());
      QCOMPARE(rig.child<QProgressBar>("进度条3")->value(), 0);
    }
    {  // The frozen clock holds the time where it was typed until cancelled.
      Rig rig({2024, 3, 1, 10, 0, 0});
      rig.child<QCheckBox>("选择框4")->setChecked(true);
      rig.child<QLineEdit>("编辑框7")->setText("2024年3月1日9时");
      rig.dialogs.answer = true;
      rig.click("按钮3");
      QCOMPARE(rig.dialogs.questions.size(), std::size_t{1});
      QVERIFY(rig.dialogs.questions[0].text.contains("系统时间会每秒被改回 2024年3月1日9时"));
      for (int i = 0; i < 3; ++i) {  // no amount of ticking moves it
        rig.clock.t = calendar::AddSeconds(rig.clock.t, 1);
        rig.window->tick();
        QCOMPARE(dt(rig.clock.t), QString("2024年3月1日9时"));
      }
      QCOMPARE(static_cast<int>(rig.machine.clockSets.size()), 3);
      rig.click("按钮6");
      rig.runTo({2024, 3, 1, 9, 10, 0});
      QCOMPARE(static_cast<int>(rig.machine.clockSets.size()), 3);  // the clock runs on
      QCOMPARE(dt(rig.clock.t), QString("2024年3月1日9时10分"));
    }
  }

  // ----------------------------------------------------- from the main window

  void opensFromTheFunToolsPage() {
    QTemporaryDir folder;
    test::WindowRig rig(folder.path());
    gui::MainWindow& main = rig.open();
    main.show();
    auto* menu = rig.child<QListWidget>("卷帘式菜单1");
    auto* tools = rig.child<QTabWidget>("高级选择夹2");
    const auto windows = [&main] { return main.findChildren<gui::LunarClockWindow*>(); };
    QCOMPARE(menu->item(15)->text(), QString("万年历"));
    QVERIFY(windows().isEmpty());

    menu->setCurrentRow(15);
    QCOMPARE(tools->currentIndex(), 15);
    QCOMPARE(windows().size(), 1);
    QPointer<gui::LunarClockWindow> first = windows().first();
    QVERIFY(first->isVisible() && first->isWindow());
    QCOMPARE(first->windowModality(), Qt::NonModal);
    QVERIFY(QApplication::activeModalWidget() == nullptr);

    // Chosen again while shown: still one.
    menu->setCurrentRow(15);
    menu->setCurrentRow(3);
    menu->setCurrentRow(15);
    QCOMPARE(windows().size(), 1);
    QCOMPARE(windows().first(), first.data());

    // Closed, it is gone; chosen again, a new one opens.
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    QVERIFY(windows().isEmpty());
    menu->setCurrentRow(14);
    menu->setCurrentRow(15);
    QCOMPARE(windows().size(), 1);
    main.shutdown();
  }

  // ----------------------------------------------------------- pictures

  // With HEDUO_SCREENSHOTS set to a folder, saves pictures of the pages
  // there (lunar-clock-*.png), on the morning of 2024's Spring Festival.
  void screenshots() {
    const QString folder = qEnvironmentVariable("HEDUO_SCREENSHOTS");
    if (folder.isEmpty()) QSKIP("HEDUO_SCREENSHOTS not set");
    Rig rig({2024, 2, 10, 10, 8, 36});
    rig.window->tick();
    const std::pair<int, const char*> pages[] = {{gui::LunarClockWindow::PageLunar, "lunar-clock-lunar.png"},
                                                 {gui::LunarClockWindow::PageCard, "lunar-clock-card.png"},
                                                 {gui::LunarClockWindow::PageTime, "lunar-clock-time.png"},
                                                 {gui::LunarClockWindow::PageTasks, "lunar-clock-tasks.png"},
                                                 {gui::LunarClockWindow::PageGregorian, "lunar-clock-gregorian.png"}};
    for (const auto& [page, file] : pages) {
      rig.window->tabs()->setCurrentIndex(page);
      QCoreApplication::processEvents();
      QVERIFY(rig.window->grab().save(folder + "/" + file));
    }
    // The card page's two other faces.
    rig.window->tabs()->setCurrentIndex(gui::LunarClockWindow::PageCard);
    rig.click("按钮8");
    QVERIFY(rig.window->grab().save(folder + "/lunar-clock-converter.png"));
    rig.click("按钮7");
    QVERIFY(rig.window->grab().save(folder + "/lunar-clock-terms.png"));
  }
};

QTEST_MAIN(LunarClockWindowTest)
#include "lunar_clock_window_test.moc"
